// What the player has made of the daily levels, kept in the store: the best
// stars of each date and the count of days in a row won.
#pragma once

#include <string>

#include "daily/DailyDate.h"

namespace gf {

class KeyValueStore;

struct DailyScore {
  // "DAILY_STARS_YYYYMMDD": the date's best, 1 to 3; absent until won.
  static std::string StarsKey(const DailyDate& date);
  static constexpr const char* kStreakKey = "DAILY_STREAK";
  // The latest date won, as YYYYMMDD: the day the streak ends on.
  static constexpr const char* kLastKey = "DAILY_LAST";

  static int Best(const KeyValueStore& store, const DailyDate& date);
  // Keeps a win of `date`: its best stars, and the streak, which grows by
  // one on the day after the last won, starts at one after a gap, and is
  // left as it is by a date won again or one before the last.
  static void Win(KeyValueStore& store, const DailyDate& date, int stars);
  // The days in a row as they stand on `today`: a streak whose last win is
  // older than yesterday is over.
  static int Streak(const KeyValueStore& store, const DailyDate& today);
};

}  // namespace gf
