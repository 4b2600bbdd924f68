/*
 * Gathers what is wrong or doubtful in one level as a list of diagnostics. Four passes run over
 * the same board and append to that one list, so its order is the order of the passes. Only the
 * playability pass adds errors; the others give warnings, which HasErrors passes over. The grid
 * and group checks rely on each cell's cached index, and the first pass warns where that index
 * disagrees with the cell's position.
 */
#include "tools/LevelValidator.h"

#include <cmath>
#include <map>
#include <set>

#include "level/BoardCheck.h"
#include "level/LevelLoader.h"

namespace gf {
namespace {

std::string IndexText(Vec2i i) { return "(" + std::to_string(i.x) + ", " + std::to_string(i.y) + ")"; }

// Holds a reference to the level, which must outlive it, and serves for one Run, which moves the
// list out.
class Checker {
 public:
  Checker(const SourceLevel& level, bool inList) : level_(level), inList_(inList) {
    // For an inline board the places read "list.json: levels[3].board.cells[2]"; for a board file,
    // "a.json: cells[2]".
    prefix_ = level.boardFile + ": " + (level.boardPlace.empty() ? "" : level.boardPlace + ".");
  }

  std::vector<Diagnostic> Run() {
    CheckCells();
    CheckGroups();
    CheckPlayable();
    CheckLevelSettings();
    return std::move(out_);
  }

 private:
  const BoardData& Board() const { return level_.data.levelTemplate; }

  void Error(const std::string& place, const std::string& message) { Add(true, place, message); }
  void Warning(const std::string& place, const std::string& message) { Add(false, place, message); }
  void Add(bool error, const std::string& place, const std::string& message) {
    out_.push_back({error, prefix_ + place, message});
  }
  std::string CellPlace(size_t i) const { return "cells[" + std::to_string(i) + "]"; }

  void CheckCells() {
    const BoardData& b = Board();
    for (size_t i = 0; i < b.cells.size(); ++i) {
      const CellData& c = b.cells[i];
      const Vec2i derived = LevelLoader::CacheIndex(c.position, b.width, b.height);
      // The grid is centred on the origin: with width 5, x = -2 is column 0 and x = 2 is column 4;
      // with width 4, column 0 lies at x = -1.5. An x of 0.25 on width 5 gives 2.25, which is no
      // whole column and is warned about.
      const float col = c.position.x + (b.width - 1) * 0.5f;
      const float row = c.position.y + (b.height - 1) * 0.5f;
      if (std::fabs(col - std::round(col)) > 1e-3f || std::fabs(row - std::round(row)) > 1e-3f)
        Warning(CellPlace(i) + ".position", "not on a cell's place of the grid; the cell will stop off the lattice");
      if (derived != c.index)
        Warning(CellPlace(i) + ".index", "cached index " + IndexText(c.index) + " differs from " +
                                             IndexText(derived) + " of its position; run cache-cells");
      if (!LevelLoader::InGrid(c.index, b.width, b.height)) {
        Warning(CellPlace(i), LevelLoader::OutOfGridWarning(c.name, c.index));
        continue;
      }
      if (c.speed > LevelValidator::kMaxExactSpeed)
        Warning(CellPlace(i) + ".speed", "faster than " + std::to_string(int(LevelValidator::kMaxExactSpeed)) +
                                             " cells per second may stop half a cell short of its obstacle");
    }
  }

  // What the game itself refuses to play.
  void CheckPlayable() {
    for (const BoardError& e : BoardCheck::Errors(Board())) Error(e.place, e.message);
  }

  // Group members must share a speed to move as one.
  void CheckGroups() {
    const BoardData& b = Board();
    std::map<std::pair<int, int>, size_t> at;
    // Where two cells share an index, the later one takes the entry and is the one its neighbours
    // are compared with.
    for (size_t i = 0; i < b.cells.size(); ++i) at[{b.cells[i].index.x, b.cells[i].index.y}] = i;
    const Vec2i steps[] = {{0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    std::set<std::pair<size_t, size_t>> reported;
    for (size_t i = 0; i < b.cells.size(); ++i) {
      const CellData& c = b.cells[i];
      for (Vec2i s : steps) {
        auto it = at.find({c.index.x + s.x, c.index.y + s.y});
        if (it == at.end()) continue;
        const CellData& n = b.cells[it->second];
        const bool sameGroup = n.colorId == c.colorId && n.direction == c.direction && n.groupId == c.groupId;
        // Each pair is met from both sides, so it is stored with the smaller index first: cells 2
        // and 7 give {2, 7} both times, and the second insert fails. The insert stands last so
        // that only mismatched pairs enter the set. Only side-by-side cells are compared: speeds
        // 3, 3, 4 in a row give one warning, between the second and the third.
        if (sameGroup && n.speed != c.speed && reported.insert({std::min(i, it->second), std::max(i, it->second)}).second)
          Warning(CellPlace(i) + ".speed", "moves at a different speed from its group's " + CellPlace(it->second) +
                                               "; the group will come apart");
      }
    }
  }

  void CheckLevelSettings() {
    // This setting belongs to the list's entry and not to the board, so its place is built without
    // `prefix_`.
    if (level_.data.bufferSlotsCount == 0)
      out_.push_back({false, SettingsPlace("bufferSlotsCount"),
                      "no buffer slots: the first cell that fits no form loses the level"});
    // A lone board has index 0 as well, and would otherwise be taken for the first tutorial level.
    if (!inList_) return;
    if (level_.index != LevelValidator::kTapCellLevel && level_.index != LevelValidator::kBufferLessonLevel)
      return;
    bool hasTutorialCell = false;
    for (const CellData& c : Board().cells) hasTutorialCell = hasTutorialCell || c.isTutorialCell;
    if (!hasTutorialCell)
      Warning("cells", "level " + std::to_string(level_.index + 1) +
                           " runs a tutorial that points at a tutorial cell, and has none");
  }

  std::string SettingsPlace(const std::string& key) const {
    return level_.listFile + ": " + level_.place + "." + key;
  }

  const SourceLevel& level_;
  bool inList_;
  std::string prefix_;
  std::vector<Diagnostic> out_;
};

}  // namespace

std::string Diagnostic::Text() const { return place + ": " + (error ? "error: " : "warning: ") + message; }

std::vector<Diagnostic> LevelValidator::Check(const SourceLevel& level, bool inList) {
  return Checker(level, inList).Run();
}

bool LevelValidator::HasErrors(const std::vector<Diagnostic>& diagnostics) {
  for (const Diagnostic& d : diagnostics)
    if (d.error) return true;
  return false;
}

}  // namespace gf
