// A calendar date in UTC, as the daily level is named by: read from and
// written as YYYY-MM-DD, and counted in days so that dates in a row are told.
#pragma once

#include <optional>
#include <string>

namespace gf {

struct DailyDate {
  int year = 2000;
  int month = 1;
  int day = 1;

  // The date YYYY-MM-DD names (years 2000 to 9999), or nothing with what is
  // wrong with it in `error`.
  static std::optional<DailyDate> Parse(const std::string& text, std::string& error);
  // The date of a day counted from 1970-01-01.
  static DailyDate FromDays(long long days);
  // Today in UTC, by the system's clock.
  static DailyDate Today();

  std::string Text() const;
  // Days since 1970-01-01: consecutive dates differ by one.
  long long Days() const;

  bool operator==(const DailyDate&) const = default;
};

}  // namespace gf
