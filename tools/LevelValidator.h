// The consistency of a level beyond its file format: whether its forms can
// be filled by its cells at all, and the slips a designer makes (overlapping
// or stale cells, groups that would come apart, a tutorial level without its
// tutorial cell).
#pragma once

#include <string>
#include <vector>

#include "tools/LevelSource.h"

namespace gf {

struct Diagnostic {
  bool error = false;  // an error makes the level unplayable as designed
  std::string place;   // "file: place" as the loader names places
  std::string message;

  std::string Text() const;
};

class LevelValidator final {
 public:
  // `inList` says whether the level's index is its place in play order, so
  // that the tutorial levels can be checked.
  static std::vector<Diagnostic> Check(const SourceLevel& level, bool inList);
  static bool HasErrors(const std::vector<Diagnostic>& diagnostics);

  // The tutorial cell steps run on these 0-based levels.
  static constexpr int kTapCellLevel = 0;
  static constexpr int kBufferLessonLevel = 5;
  // The fastest a cell can go and still stop flush against its obstacle at
  // the game's frame time: one frame's look-ahead must stay under half a cell.
  static constexpr float kMaxExactSpeed = 15;
};

}  // namespace gf
