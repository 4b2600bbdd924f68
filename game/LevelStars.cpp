/*
 * Counts a win's stars and keeps one integer per level in the store, which Keep only raises. Reads
 * are clamped, so a missing key counts as no stars.
 */
#include "game/LevelStars.h"

#include <algorithm>

#include "platform/storage/KeyValueStore.h"

namespace gf {

int LevelStars::ForAids(int aids) {
  if (aids <= 0) return 3;
  return aids == 1 ? 2 : 1;
}

std::string LevelStars::Key(int levelIndex) { return "STARS_" + std::to_string(levelIndex); }

int LevelStars::Best(const KeyValueStore& store, int levelIndex) {
  // A hand-edited store may hold anything; the picker shows at most three.
  return std::clamp(store.GetInt(Key(levelIndex), 0), 0, kMost);
}

bool LevelStars::Keep(KeyValueStore& store, int levelIndex, int stars) {
  // A tie writes nothing, and a stored 7 reads as 3, so it blocks a new 3 too.
  if (stars <= Best(store, levelIndex)) return false;
  store.SetInt(Key(levelIndex), stars);
  return true;
}

int LevelStars::Total(const KeyValueStore& store, int levelCount) {
  int total = 0;
  for (int i = 0; i < levelCount; ++i) total += Best(store, i);
  return total;
}

std::string LevelStars::Glyphs(int stars) {
  if (stars <= 0) return {};
  std::string text;
  // Two stars fill places 0 and 1 and leave 2 hollow.
  for (int i = 0; i < kMost; ++i) text += i < stars ? "★" : "☆";
  return text;
}

}  // namespace gf
