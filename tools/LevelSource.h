// What the designer's tool works on: a board file or a level list, with the
// levels it picks, and the way each level's board is written back.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelList.h"

namespace gf {

// One level as the tool sees it: its data, where it came from, and where
// its board goes when a command rewrites it.
struct SourceLevel {
  int index = 0;              // in the list; 0 for a lone board file
  std::string listFile;       // the level list, or "" for a lone board
  std::string place;          // "levels[3]", or "" for a lone board
  std::string boardFile;      // the file that holds the board
  std::string boardPlace;     // where in that file: "" or "levels[3].board"
  LevelData data;
};

class LevelSource final {
 public:
  // Reads `file` strictly: a board file, or a level list (a JSON object with
  // "levels"). `level` picks one level of a list by its 0-based index.
  // Throws LevelFileError with the file, the place and what was expected.
  static LevelSource Load(const std::filesystem::path& file, std::optional<int> level);

  bool IsList() const { return isList_; }
  const std::string& File() const { return file_; }
  std::vector<SourceLevel>& Levels() { return levels_; }
  const std::vector<SourceLevel>& Levels() const { return levels_; }
  // The whole list as read (every level, whatever was picked), for the solver's
  // in-process game.
  const LevelList& List() const { return list_; }

  // Writes a level's board back where it came from, atomically: a board file
  // is replaced whole; an inline board is replaced inside its list. Throws
  // LevelFileError naming the file when it cannot be written.
  void SaveBoard(const SourceLevel& level) const;

 private:
  std::string file_;
  bool isList_ = false;
  std::vector<SourceLevel> levels_;
  LevelList list_;
};

// Replaces `file` by `text` through a temporary beside it, so that a failed
// write leaves the old file as it was. Throws LevelFileError.
void WriteFileAtomically(const std::filesystem::path& file, const std::string& text);

}  // namespace gf
