/*
 * Translates between key names, characters and key presses. One table serves both directions, so a
 * named key survives the round trip.
 */
#include "platform/input/Input.h"

#include <array>

namespace gf {
namespace {

struct NamedKey {
  std::string_view name;
  Key key;
};

constexpr std::array<NamedKey, 10> kNamedKeys{{
    {"Left", Key::Left},
    {"Right", Key::Right},
    {"Up", Key::Up},
    {"Down", Key::Down},
    {"Return", Key::Return},
    {"Space", Key::Space},
    {"Escape", Key::Escape},
    {"Tab", Key::Tab},
    {"plus", Key::Plus},
    {"minus", Key::Minus},
}};

}  // namespace

std::optional<KeyPress> LetterKey(char c) {
  // Upper case folds to lower, so 'Q' and 'q' give the same press; digits and signs give none.
  if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  if (c < 'a' || c > 'z') return std::nullopt;
  return KeyPress{Key::Letter, c};
}

std::optional<KeyPress> KeyFromName(std::string_view name) {
  for (const NamedKey& named : kNamedKeys)
    if (named.name == name) return KeyPress{named.key, 0};
  // Table names match case exactly, so "left" is no key, while a lone letter may have either case.
  if (name.size() == 1) return LetterKey(name[0]);
  return std::nullopt;
}

std::string KeyName(KeyPress key) {
  if (key.key == Key::Letter) return std::string(1, key.letter);
  for (const NamedKey& named : kNamedKeys)
    if (named.key == key.key) return std::string(named.name);
  return "?";
}

}  // namespace gf
