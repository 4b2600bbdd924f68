// The colour of a cell or a form slot. The numbers are stored in level and
// form files, so they never change.
#pragma once

#include <cstdint>
#include <string_view>

namespace gf {

enum class ColorId : std::int32_t {
  None = 0,
  Blue = 1,
  Red = 2,
  Yellow = 3,
  Green = 4,
  Purple = 5,
  Pink = 6,
  Orange = 7,
  Grey = 8,
  White = 9,
  Black = 10,
  Brown = 11,
  Nude = 12,
  // Not a play colour: its library entry carries the common cell body sprite.
  // It sits apart from the play colours so new colours can follow Nude.
  Cell = 1000,
};

constexpr int kFirstPlayColor = 1;
constexpr int kLastPlayColor = 12;

// Blue to Nude: the colours a cell may have.
constexpr bool IsPlayColor(int value) {
  return value >= kFirstPlayColor && value <= kLastPlayColor;
}

// Any declared value, None and Cell included.
constexpr bool IsDeclaredColorId(int value) {
  return value == 0 || IsPlayColor(value) || value == static_cast<int>(ColorId::Cell);
}

// The declared name ("Blue", "Cell"...); "?" for an undeclared value.
std::string_view ColorIdName(ColorId id);

}  // namespace gf
