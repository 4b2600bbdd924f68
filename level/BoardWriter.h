// Writes a board back to its file, in the format the level loader reads,
// with every cell's grid index cached. Used by the authoring tool.
#pragma once

#include <filesystem>
#include <string>

#include "level/LevelList.h"

namespace gf {

class BoardWriter final {
 public:
  // The board as pretty JSON: one cell per line, one form row per line.
  static std::string Text(const BoardData& board);

  // Replaces `file` atomically (a temporary beside it, flushed, then renamed),
  // so an interrupted save never leaves half a board. Throws LevelFileError.
  static void SaveBoard(const std::filesystem::path& file, const BoardData& board);
};

}  // namespace gf
