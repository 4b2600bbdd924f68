// Reads the designer's level files (the level list, board files and the
// colour library) strictly: anything unexpected is refused with one message
// naming the file, the place in it and what was expected.
#pragma once

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "records/CellLibrary.h"
#include "level/LevelList.h"
#include "platform/core/Math.h"

namespace gf {

// A refused level file. The message is ready to print as it stands.
class LevelFileError final : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class LevelLoader final {
 public:
  // No board may hold more cells than this, so that a typo in a size
  // cannot make the game allocate without bound.
  static constexpr long long kMaxGridCells = 1'000'000;
  static constexpr int kMaxGridSide = 10'000;
  // Cached cell indexes: beyond any index a cell position can round to, and
  // far from the int limits.
  static constexpr int kMaxCellIndex = 2'000'000;
  // The buffer is one row of slots under the board; far more than fits.
  static constexpr int kMaxBufferSlots = 1000;
  // Cell positions are kept within this range, which leaves every grid index
  // well inside 32 bits even on the largest board.
  static constexpr double kMaxCellCoordinate = 1'000'000;
  // The board's and the tray's positions too: far beyond any screen, and far
  // from where a position times a scale leaves the float range.
  static constexpr double kMaxPosition = kMaxCellCoordinate;
  static constexpr float kMinScale = 0.001f;
  static constexpr float kMaxScale = 1000;
  // Cells per second: a tenth of a minute a cell at the slowest; at the
  // fastest a cell crosses the largest board in seconds.
  static constexpr float kMinSpeed = 0.01f;
  static constexpr float kMaxSpeed = 1000;
  // Every cell is a scene object with its sprites and collider, so their
  // number is bounded whatever the grid's size.
  static constexpr int kMaxCells = 65'536;
  // Each shown form builds a slot object per slot: the forms, their size and
  // how many are shown at once are bounded so that no file builds millions.
  static constexpr int kMaxForms = 1000;
  static constexpr int kMaxFormSide = 16;  // rows in a form, slots in a row
  static constexpr int kMaxFormsShown = 16;
  static constexpr int kMaxTrayWidth = 100;

  // Whether each board read is also held to what play needs (BoardCheck):
  // the game refuses a board that the designer's validate calls wrong; the
  // tools read such a board to list its errors or mend it.
  enum class Check { File, Play };
  explicit LevelLoader(Check check = Check::File) : check_(check) {}

  // When a list's board files are read: all with the list, or each when its
  // level is first loaded (a start that waits on one board, not on the whole
  // pack; the files are still checked to be there with the list).
  enum class Boards { WithList, OnLoad };

  // Each reader throws LevelFileError. `fileName` is the name used in
  // messages; board paths in a list resolve against `folder`, and without a
  // folder only inline boards are accepted (text from nowhere reads no files).
  LevelList LoadLevelList(const std::filesystem::path& file, Boards boards = Boards::WithList);
  LevelList ParseLevelList(std::string_view text, const std::string& fileName,
                           const std::optional<std::filesystem::path>& folder,
                           Boards boards = Boards::WithList);
  // Reads a level's board left for its load; does nothing once it is read.
  void ReadPendingBoard(LevelData& level);
  BoardData LoadBoard(const std::filesystem::path& file);
  BoardData ParseBoard(std::string_view text, const std::string& fileName);
  CellLibrary LoadCellLibrary(const std::filesystem::path& file);
  CellLibrary ParseCellLibrary(std::string_view text, const std::string& fileName);

  // Authoring warnings of everything read so far ("Cell {0} out of grid: {1}"),
  // for the caller to write to the log.
  const std::vector<std::string>& Warnings() const { return warnings; }

  // The grid index of a cell at a local position: nearest integer to
  // (size - 1) / 2 + position, halves going to the even integer.
  static Vec2i CacheIndex(Vec3 position, int width, int height);
  static bool InGrid(Vec2i index, int width, int height);
  static std::string OutOfGridWarning(const std::string& cellName, Vec2i index);

 private:
  // Throws the first of the board's errors, when play is checked.
  void CheckPlayable(const BoardData& board, const std::string& fileName,
                     const std::string& boardPlace) const;

  Check check_;
  std::vector<std::string> warnings;
};

}  // namespace gf
