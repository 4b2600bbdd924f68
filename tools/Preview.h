// `preview`: a picture of a level's board as the game draws it, taken by the
// game itself (its headless driver with the real renderer, offscreen) once
// the level's intro has finished.
#pragma once

#include <string>

#include "platform/core/Math.h"

namespace gf {

class Preview final {
 public:
  // Runs `gameBinary` on the level and writes the PNG to `pngFile`. False,
  // with `error`, when the game cannot be run or draws nothing.
  static bool Take(const std::string& gameBinary, const std::string& levelsPath, int levelIndex,
                   const std::string& pngFile, std::string& error, Vec2i screen = {1080, 1920});
  // The game binary built beside this tool.
  static std::string GameBinaryBesideTool();
};

}  // namespace gf
