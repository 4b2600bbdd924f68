// What a win is worth: three stars with no help, two with one hint, undo or
// restart, one otherwise; and each level's best, kept in the store.
#pragma once

#include <string>

namespace gf {

class KeyValueStore;

struct LevelStars {
  static constexpr int kMost = 3;

  // The stars a win earns after `aids` hints, undos and restarts.
  static int ForAids(int aids);
  // "STARS_<index>", the 0-based level's best; absent until it is won.
  static std::string Key(int levelIndex);
  static int Best(const KeyValueStore& store, int levelIndex);
  // Keeps `stars` when they beat the level's best; true when they did.
  static bool Keep(KeyValueStore& store, int levelIndex, int stars);
  // Every level's best added up, over the first `levelCount` levels.
  static int Total(const KeyValueStore& store, int levelCount);
  // "★★☆": earned stars filled, the rest hollow; empty for none.
  static std::string Glyphs(int stars);
};

}  // namespace gf
