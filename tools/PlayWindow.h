// `play`: the game's own window on a designer's level list, restarting the
// level whenever its files are saved, with a save file of its own so that
// the player's progress is left alone.
#pragma once

#include <string>

namespace gf {

class PlayWindow final {
 public:
  // Runs `gameBinary` on the 0-based level until its window is closed; the
  // game's exit status, or -1 with `error` when it cannot be run.
  static int Run(const std::string& gameBinary, const std::string& levelsPath, int levelIndex, std::string& error);
};

}  // namespace gf
