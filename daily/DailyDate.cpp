/*
 * Turns dates into day counts and back, and reads and writes them as text. Parse checks the shape,
 * then the digits, then the calendar before it returns a date. Days and FromDays undo each other
 * by counting years from March, which puts the leap day last.
 */
#include "daily/DailyDate.h"

#include <cstdio>
#include <ctime>

namespace gf {
namespace {

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// `month` must be 1 to 12, as it indexes the table unchecked; Parse tests it first.
int DaysIn(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

}  // namespace

std::optional<DailyDate> DailyDate::Parse(const std::string& text, std::string& error) {
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
  bool digits = shaped;
  for (size_t i = 0; digits && i < text.size(); ++i)
    if (i != 4 && i != 7 && (text[i] < '0' || text[i] > '9')) digits = false;
  if (!digits) {
    error = "'" + text + "' is not a date of the form YYYY-MM-DD";
    return std::nullopt;
  }
  // The pieces hold digits alone by now, so std::stoi cannot throw.
  DailyDate d;
  d.year = std::stoi(text.substr(0, 4));
  d.month = std::stoi(text.substr(5, 2));
  d.day = std::stoi(text.substr(8, 2));
  if (d.year < 2000) {
    error = "'" + text + "': the daily levels start in the year 2000";
    return std::nullopt;
  }
  if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > DaysIn(d.year, d.month)) {
    error = "'" + text + "' is no day of the calendar";
    return std::nullopt;
  }
  return d;
}

// Days from the civil date and back, in integers alone (the proleptic
// Gregorian calendar, eras of 400 years).
long long DailyDate::Days() const {
  // 1970-01-01 gives y 1969, era 4, yoe 369, doy 306 and doe 135080: 584388 + 135080 - 719468 = 0.
  const long long y = year - (month <= 2);
  const long long era = (y >= 0 ? y : y - 399) / 400;
  const long long yoe = y - era * 400;
  const long long doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

DailyDate DailyDate::FromDays(long long z) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  // Takes the leap days out before dividing: the era's last day, 146096, gives 145999 / 365 = 399,
  // not 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  DailyDate d;
  d.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  d.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  d.year = static_cast<int>(yoe + era * 400 + (d.month <= 2));
  return d;
}

DailyDate DailyDate::Today() {
  const std::time_t now = std::time(nullptr);
  // Division truncates toward zero, so times before 1970 need one day less: -1 second gives day
  // -1.
  const long long days = static_cast<long long>(now) / 86400 - (now < 0 && now % 86400 != 0);
  return FromDays(days);
}

std::string DailyDate::Text() const {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
  return text;
}

}  // namespace gf
