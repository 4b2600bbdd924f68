/*
 * Stores daily results as plain integers: one star entry per date, plus a streak count and the
 * last date won. Win moves the streak and its date together; Streak only reads, so a broken streak
 * keeps its old count in the store until the next win.
 */
#include "daily/DailyScore.h"

#include <algorithm>
#include <cstdio>
#include <optional>

#include "platform/storage/KeyValueStore.h"

namespace gf {
namespace {

int Stamp(const DailyDate& d) { return d.year * 10000 + d.month * 100 + d.day; }

// The date a stored stamp names; nothing for a stamp no calendar has, as a
// hand-edited store may hold.
std::optional<DailyDate> FromStamp(int stamp) {
  if (stamp <= 0) return std::nullopt;
  char text[16];
  // 20240305 splits into 2024, 3 and 5; Parse then decides whether that is a real date.
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", stamp / 10000 % 10000, stamp / 100 % 100, stamp % 100);
  std::string error;
  return DailyDate::Parse(text, error);
}

}  // namespace

std::string DailyScore::StarsKey(const DailyDate& date) { return "DAILY_STARS_" + std::to_string(Stamp(date)); }

int DailyScore::Best(const KeyValueStore& store, const DailyDate& date) {
  return std::clamp(store.GetInt(StarsKey(date), 0), 0, 3);
}

void DailyScore::Win(KeyValueStore& store, const DailyDate& date, int stars) {
  if (stars > Best(store, date)) store.SetInt(StarsKey(date), stars);
  const std::optional<DailyDate> last = FromStamp(store.GetInt(kLastKey, 0));
  const int streak = std::max(store.GetInt(kStreakKey, 0), 0);
  // With no count stored, an earlier or equal date falls through and starts the streak at one.
  if (last && date.Days() <= last->Days() && streak > 0) return;
  // Compared in days, not stamps: 20240331 and 20240401 are 70 apart as stamps but one day apart.
  const bool next = last && date.Days() == last->Days() + 1;
  store.SetInt(kStreakKey, next ? streak + 1 : 1);
  store.SetInt(kLastKey, Stamp(date));
}

int DailyScore::Streak(const KeyValueStore& store, const DailyDate& today) {
  const std::optional<DailyDate> last = FromStamp(store.GetInt(kLastKey, 0));
  if (!last || today.Days() - last->Days() > 1) return 0;
  return std::max(store.GetInt(kStreakKey, 0), 0);
}

}  // namespace gf
