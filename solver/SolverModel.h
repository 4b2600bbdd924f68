// The solver's fast picture of a level between two taps: where every cell
// stands, which have left, and what the tray holds. A tap is played out by
// the board's and the tray's rules for a player who lets everything settle
// before the next tap; moments whose outcome hangs on the sand's flight time
// are refused rather than guessed. The game itself checks every solution the
// solver gives (GameCheck), so this picture cannot drift unnoticed.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "records/MoveDirection.h"
#include "level/LevelList.h"
#include "platform/core/Math.h"
#include "tray/TrayPlacement.h"

namespace gf {

constexpr int kModelColors = 13;  // None and the twelve play colours
using ColorCounts = std::array<std::uint8_t, kModelColors>;

struct ModelForm {
  int spec = 0;  // which of the level's forms
  int slot = 0;  // its place in the row of shown forms, left to right
  ColorCounts free{};
  int freeTotal = 0;
};

struct ModelState {
  enum class Outcome : std::uint8_t { Playing, Won, Lost };

  std::vector<Vec2i> position;  // per cell, in grid steps (column, row)
  std::vector<std::uint8_t> onBoard;
  std::vector<ModelForm> shown;  // the tray's list order
  int nextForm = 0;              // the head of the form queue
  std::vector<std::int8_t> buffer;  // a colour per buffer slot, 0 when free
  Outcome outcome = Outcome::Playing;
  std::string why;  // what lost the level, for the solver's report

  // Everything that decides the future, as bytes.
  std::string Key() const;
};

// The result of one tap.
struct TapOutcome {
  bool moved = false;  // false: the group was blocked and bounced
  int distance = 0;    // grid steps the group went before it stopped
  int groupSize = 0;   // the tapped group's cells
  std::vector<int> exits;  // the cells that left, in the order they left
  std::vector<float> exitTimes;  // when each left, in seconds after the tap
  float restTime = 0;            // when the last of the group came to rest or left
  ModelState after;
};

// What a tap would do to the board, without playing it out.
struct SlidePreview {
  bool moved = false;
  int exits = 0;  // the cells that would leave
  int groupSize = 0;
};

class SolverModel final {
 public:
  // Throws LevelFileError when the level holds what the model cannot follow
  // (cells off the lattice, groups whose members differ in speed).
  explicit SolverModel(const LevelData& level);

  ModelState Start() const;
  // The cell's connected group on the authored grid, start first.
  std::vector<int> Group(const ModelState& state, int cell) const;
  // One representative cell per group that is still on the board and can be
  // tapped through the grid; with `sizes`, each group's cell count too, and
  // with `members` every group's cells, one group after another.
  std::vector<int> Groups(const ModelState& state, std::vector<int>* sizes = nullptr,
                          std::vector<int>* members = nullptr) const;
  TapOutcome Tap(const ModelState& state, int cell) const;
  // The same into `out`, whose storage is reused: for taps weighed and let go.
  void Tap(const ModelState& state, int cell, TapOutcome& out) const;
  // Whether the tap would move the group and how many of its cells would
  // leave: a tap's first part, at a fraction of its cost.
  SlidePreview Preview(const ModelState& state, int cell) const;
  // The same for the groups of several cells, each of a different group.
  std::vector<SlidePreview> Previews(const ModelState& state, const std::vector<int>& cells) const;

  // A lower bound on the taps still needed: for every colour, the fewest
  // groups whose cells cover what the tray still wants; -1 when the board
  // can no longer give it.
  int TapsStillNeeded(const ModelState& state) const;
  // Whether TapsStillNeeded would say -1, without walking the groups.
  bool OutOfReach(const ModelState& state) const;

  // The mirrors under which the level looks the same (the board flipped
  // left to right, top to bottom, or both), so that mirror-image states are
  // searched once.
  int MirrorCount() const { return static_cast<int>(mirrors_.size()); }
  std::string CanonicalKey(const ModelState& state) const;

  int CellCount() const { return static_cast<int>(cells_.size()); }
  Vec2i IndexOf(int cell) const { return cells_[static_cast<size_t>(cell)].index; }
  int ColorOf(int cell) const { return cells_[static_cast<size_t>(cell)].color; }
  MoveDirection DirectionOf(int cell) const { return cells_[static_cast<size_t>(cell)].direction; }
  int Width() const { return width_; }
  int Height() const { return height_; }
  bool IsTutorialCell(int cell) const { return cells_[static_cast<size_t>(cell)].tutorial; }
  int TutorialCell() const;  // the first tutorial cell in file order, or -1
  // The cell authored at a grid index, or -1.
  int CellAt(Vec2i index) const { return At(index); }
  int FormCount() const { return static_cast<int>(forms_.size()); }
  // The slots of the level's form `spec`, in queue order.
  int FormSlots(int spec) const { return formTotals_[static_cast<size_t>(spec)]; }
  const ColorCounts& FormColors(int spec) const { return forms_[static_cast<size_t>(spec)]; }

  // A replacement form can reach the tray this long after the claim that
  // filled the form before it; exits later than that are not predicted.
  static constexpr float kEarliestReplacement = 1.8f;

 private:
  struct Cell {
    int color = 0;
    MoveDirection direction = MoveDirection::Up;
    int groupId = -1;
    float speed = 4;
    Vec2i index;
    bool inGrid = false;
    bool tutorial = false;
  };

  int At(Vec2i index) const;

 public:
  // The places a cell can rest on: the grid and a ring of one step around it.
  bool InLanes(Vec2i p) const { return p.x >= -1 && p.y >= -1 && p.x <= width_ && p.y <= height_; }
  int LanePlace(Vec2i p) const { return (p.y + 1) * (width_ + 2) + (p.x + 1); }
  int LaneArea() const { return (width_ + 2) * (height_ + 2); }

 private:
  float ExitDistance(const Cell& cell, Vec2i position) const;
  struct LaneMap;
  const LaneMap& Lanes(const ModelState& state) const;
  int Travel(const ModelState& state, const std::vector<int>& group, int start) const;
  template <class Foreign>
  int WalkLanes(const ModelState& state, const std::vector<int>& group, int start, const std::vector<int>& occupant,
                Foreign foreign) const;
  SlidePreview PreviewOf(const ModelState& state, const std::vector<int>& group, int travel) const;
  // The tray's placement rule applied to the model's tray.
  struct Picture;
  static TrayPlacement::Placement Place(const ModelState& state, int color);
  void PlaceRemoved(ModelState& state, int color, float time, std::vector<std::pair<float, int>>& filled) const;
  void Refill(ModelState& state, std::vector<std::pair<float, int>>* filled, float time) const;
  void SettleTray(ModelState& state, std::vector<std::pair<float, int>>& filled) const;
  void Lose(ModelState& state, std::string why) const;
  bool Demand(const ModelState& state, std::array<int, kModelColors>& demand) const;
  void FindSymmetries();
  void LinkGroups();
  void Collect(const ModelState& state, int start, std::vector<char>& visited, std::vector<int>& out) const;

  int width_ = 0;
  int height_ = 0;
  int formsCount_ = 3;
  int bufferSlots_ = 6;
  std::vector<Cell> cells_;
  std::vector<std::uint8_t> colors_;  // per cell, flat: the bound reads them for every state
  std::vector<int> grid_;  // authored index -> cell, -1 where empty
  // Per cell, its authored neighbours of the same group, -1 for none.
  std::vector<std::array<int, 4>> links_;
  std::vector<ColorCounts> forms_;
  std::vector<int> formTotals_;
  struct Mirror {
    int axes = 0;          // 1: left to right, 2: top to bottom
    std::vector<int> map;  // cell -> its mirror image
  };
  std::vector<Mirror> mirrors_;
};

}  // namespace gf
