// Sections, each opening with a "// ---- " line:
//   State and set-up    a state's key, the model read from the level, the start
//   Groups              a cell's group and the groups that can be tapped
//   A tap               a group's slide, its stop or its exit, cell by cell
//   The tray            the tray's rule on the model: placement, refills, full forms
//   Bounds and mirrors  the lower bound on taps, and mirror-image states

#include "solver/SolverModel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <numeric>
#include <type_traits>

#include "records/ColorId.h"
#include "level/LevelLoader.h"
#include "tray/TrayPlacement.h"

namespace gf {
namespace {

constexpr int kNoObstacle = std::numeric_limits<int>::max();

MoveDirection MirrorX(MoveDirection d) {
  if (d == MoveDirection::Left) return MoveDirection::Right;
  if (d == MoveDirection::Right) return MoveDirection::Left;
  return d;
}

MoveDirection MirrorY(MoveDirection d) {
  if (d == MoveDirection::Up) return MoveDirection::Down;
  if (d == MoveDirection::Down) return MoveDirection::Up;
  return d;
}

std::string ColorName(int color) { return std::string(ColorIdName(static_cast<ColorId>(color))); }

}  // namespace

// ---- State and set-up -----------------------------------------------

std::string ModelState::Key() const {
  std::string key;
  key.reserve(position.size() * 2 + shown.size() * 16 + buffer.size() + 4);
  for (size_t i = 0; i < position.size(); ++i) {
    // A cell resting past the edge stands at -1 or the grid's size.
    key.push_back(onBoard[i] ? static_cast<char>(position[i].x + 2) : 0);
    key.push_back(onBoard[i] ? static_cast<char>(position[i].y + 2) : 0);
  }
  key.push_back(static_cast<char>(nextForm));
  key.push_back(static_cast<char>(outcome));
  for (const ModelForm& f : shown) {
    key.push_back(static_cast<char>(f.spec));
    key.push_back(static_cast<char>(f.slot));
    key.append(reinterpret_cast<const char*>(f.free.data()), f.free.size());
  }
  key.push_back('|');
  for (std::int8_t b : buffer) key.push_back(static_cast<char>(b));
  return key;
}

SolverModel::SolverModel(const LevelData& level) {
  const BoardData& board = level.levelTemplate;
  width_ = board.width;
  height_ = board.height;
  formsCount_ = board.tray.formsCount;
  bufferSlots_ = level.bufferSlotsCount;
  if (width_ > 120 || height_ > 120)
    throw LevelFileError("the solver follows boards of at most 120 x 120 cells");
  grid_.assign(static_cast<size_t>(width_ * height_), -1);
  for (size_t i = 0; i < board.cells.size(); ++i) {
    const CellData& data = board.cells[i];
    const std::string place = "cells[" + std::to_string(i) + "]";
    Cell cell;
    cell.color = static_cast<int>(data.colorId);
    cell.direction = data.direction;
    cell.groupId = data.groupId;
    cell.speed = data.speed;
    cell.index = data.index;
    cell.tutorial = data.isTutorialCell;
    cell.inGrid = LevelLoader::InGrid(data.index, width_, height_);
    if (!cell.inGrid) throw LevelFileError(place + ": out of the grid; the solver follows cells on the grid only");
    if (LevelLoader::CacheIndex(data.position, width_, height_) != data.index ||
        std::fabs(data.position.x + (width_ - 1) * 0.5f - data.index.x) > 1e-3f ||
        std::fabs(data.position.y + (height_ - 1) * 0.5f - data.index.y) > 1e-3f)
      throw LevelFileError(place + ": does not stand on the place of its index; run cache-cells");
    if (grid_[static_cast<size_t>(data.index.y * width_ + data.index.x)] >= 0)
      throw LevelFileError(place + ": shares its place with another cell");
    grid_[static_cast<size_t>(data.index.y * width_ + data.index.x)] = static_cast<int>(i);
    cells_.push_back(cell);
    colors_.push_back(static_cast<std::uint8_t>(cell.color));
  }
  LinkGroups();
  // Members of a group must move as one.
  const ModelState start = Start();
  for (int rep : Groups(start))
    for (int member : Group(start, rep))
      if (cells_[static_cast<size_t>(member)].speed != cells_[static_cast<size_t>(rep)].speed)
        throw LevelFileError("cells[" + std::to_string(member) +
                             "]: its group's cells differ in speed, so it would come apart");
  for (const SlotsForm& form : board.tray.forms) {
    ColorCounts counts{};
    int total = 0;
    for (const SlotsRow& row : form.rows)
      for (const SlotData& slot : row.slots) {
        const int id = static_cast<int>(slot.colorId);
        if (id == 0) continue;
        // A slot no cell can fill keeps its form open for ever; it counts
        // toward the form's size but under no play colour.
        if (IsPlayColor(id)) ++counts[static_cast<size_t>(id)];
        ++total;
      }
    forms_.push_back(counts);
    formTotals_.push_back(total);
  }
  FindSymmetries();
}

int SolverModel::At(Vec2i index) const {
  if (index.x < 0 || index.y < 0 || index.x >= width_ || index.y >= height_) return -1;
  return grid_[static_cast<size_t>(index.y * width_ + index.x)];
}

int SolverModel::TutorialCell() const {
  for (size_t i = 0; i < cells_.size(); ++i)
    if (cells_[i].tutorial) return static_cast<int>(i);
  return -1;
}

ModelState SolverModel::Start() const {
  ModelState s;
  for (const Cell& c : cells_) s.position.push_back(c.index);
  s.onBoard.assign(cells_.size(), 1);
  const int shown = std::min(formsCount_, static_cast<int>(forms_.size()));
  for (int i = 0; i < shown; ++i) {
    ModelForm f;
    f.spec = i;
    f.slot = i;
    f.free = forms_[static_cast<size_t>(i)];
    f.freeTotal = formTotals_[static_cast<size_t>(i)];
    s.shown.push_back(f);
  }
  s.nextForm = shown;
  s.buffer.assign(static_cast<size_t>(std::max(0, bufferSlots_)), 0);
  return s;
}

// ---- Groups ---------------------------------------------------------

void SolverModel::LinkGroups() {
  links_.assign(cells_.size(), {-1, -1, -1, -1});
  for (size_t i = 0; i < cells_.size(); ++i) {
    const Cell& c = cells_[i];
    size_t k = 0;
    for (MoveDirection d : kMoveDirections) {
      const int n = At(c.index + GridStep(d));
      if (n < 0) continue;
      const Cell& other = cells_[static_cast<size_t>(n)];
      if (other.color == c.color && other.direction == c.direction && other.groupId == c.groupId)
        links_[i][k++] = n;
    }
  }
}

// Breadth first from `start` over the cells still on the board, appending
// to `out`; `visited` marks what any earlier call has taken.
void SolverModel::Collect(const ModelState& state, int start, std::vector<char>& visited,
                          std::vector<int>& out) const {
  size_t head = out.size();
  out.push_back(start);
  visited[static_cast<size_t>(start)] = 1;
  while (head < out.size()) {
    const int current = out[head++];
    for (int n : links_[static_cast<size_t>(current)]) {
      if (n < 0 || visited[static_cast<size_t>(n)] || !state.onBoard[static_cast<size_t>(n)]) continue;
      visited[static_cast<size_t>(n)] = 1;
      out.push_back(n);
    }
  }
}

std::vector<int> SolverModel::Group(const ModelState& state, int start) const {
  thread_local std::vector<char> visited;  // scratch kept between calls, left all clear
  visited.resize(cells_.size(), 0);
  std::vector<int> result;
  Collect(state, start, visited, result);
  for (int m : result) visited[static_cast<size_t>(m)] = 0;
  return result;
}

std::vector<int> SolverModel::Groups(const ModelState& state, std::vector<int>* sizes,
                                     std::vector<int>* allMembers) const {
  std::vector<int> reps;
  thread_local std::vector<char> visited;  // scratch kept between calls
  visited.assign(cells_.size(), 0);
  thread_local std::vector<int> own;
  std::vector<int>& members = allMembers ? *allMembers : own;
  members.clear();
  members.reserve(cells_.size());
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!state.onBoard[i] || visited[i]) continue;
    reps.push_back(static_cast<int>(i));
    const size_t before = members.size();
    Collect(state, static_cast<int>(i), visited, members);
    if (sizes) sizes->push_back(static_cast<int>(members.size() - before));
  }
  return reps;
}

// ---- A tap ----------------------------------------------------------

// How far a cell travels before its centre is a full unit past the board's
// edge, which is when the board lets it go.
float SolverModel::ExitDistance(const Cell& cell, Vec2i p) const {
  switch (cell.direction) {
    case MoveDirection::Up: return static_cast<float>(height_) + 0.5f - static_cast<float>(p.y);
    case MoveDirection::Down: return static_cast<float>(p.y) + 0.5f;
    case MoveDirection::Left: return static_cast<float>(p.x) + 0.5f;
    case MoveDirection::Right: return static_cast<float>(width_) + 0.5f - static_cast<float>(p.x);
  }
  return 0;
}

void SolverModel::Lose(ModelState& state, std::string why) const {
  if (state.outcome != ModelState::Outcome::Playing) return;
  state.outcome = ModelState::Outcome::Lost;
  state.why = std::move(why);
}

// Who stands where in the lanes, for the last state taps were weighed from:
// a player or the search tries every group of one state in turn, and the
// map is the same for all of them. It is kept beside a copy of what it was
// built from, so a state that merely lives at the same address never
// passes for another.
struct SolverModel::LaneMap {
  int width = -1;
  int height = -1;
  std::vector<Vec2i> position;
  std::vector<std::uint8_t> onBoard;
  std::vector<int> occupant;  // lane place -> the cell standing there, -1 for none
  bool shared = false;        // two cells on one place: the map cannot tell them apart
};

// Positions are compared as bytes: two ints a place, nothing between them.
static_assert(std::is_trivially_copyable_v<Vec2i> && sizeof(Vec2i) == 2 * sizeof(int));

const SolverModel::LaneMap& SolverModel::Lanes(const ModelState& state) const {
  thread_local LaneMap map;
  const size_t cells = state.position.size();
  if (map.width == width_ && map.height == height_ && map.position.size() == cells && map.onBoard.size() == cells &&
      state.onBoard.size() == cells &&
      (cells == 0 || (std::memcmp(map.onBoard.data(), state.onBoard.data(), cells) == 0 &&
                      std::memcmp(map.position.data(), state.position.data(), cells * sizeof(Vec2i)) == 0)))
    return map;
  map.width = width_;
  map.height = height_;
  map.position = state.position;
  map.onBoard = state.onBoard;
  map.occupant.assign(static_cast<size_t>(LaneArea()), -1);
  map.shared = false;
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!state.onBoard[i]) continue;
    int& at = map.occupant[static_cast<size_t>(LanePlace(state.position[i]))];
    map.shared = map.shared || at >= 0;
    at = static_cast<int>(i);
  }
  return map;
}

// How far the group slides before one of its cells meets another cell;
// kNoObstacle when nothing stands in its way.
int SolverModel::Travel(const ModelState& state, const std::vector<int>& group, int start) const {
  thread_local std::vector<char> member;  // scratch kept between taps, left all clear
  member.resize(cells_.size(), 0);
  for (int m : group) member[static_cast<size_t>(m)] = 1;

  // Cells stand on whole grid steps (they stop flush and snap), and a box a
  // little under one cell wide meets only what stands in its own lane. A
  // cell may come to rest one step past the edge, its centre not yet far
  // enough out to leave, and it still stands in its lane there.
  const LaneMap& lanes = Lanes(state);
  thread_local std::vector<int> others;  // scratch kept between taps
  const std::vector<int>* occupant = &lanes.occupant;
  if (lanes.shared) {
    // Where cells share a place, only the other groups' cells may show there.
    others.assign(static_cast<size_t>(LaneArea()), -1);
    for (size_t i = 0; i < cells_.size(); ++i)
      if (state.onBoard[i] && !member[i]) others[static_cast<size_t>(LanePlace(state.position[i]))] = static_cast<int>(i);
    occupant = &others;
  }

  const int travel = WalkLanes(state, group, start, *occupant, [](int other) { return !member[static_cast<size_t>(other)]; });
  for (int m : group) member[static_cast<size_t>(m)] = 0;
  return travel;
}

// The free steps ahead of the group's cells along their lanes, up to the
// first cell that `foreign` says is not the group's own.
template <class Foreign>
int SolverModel::WalkLanes(const ModelState& state, const std::vector<int>& group, int start,
                           const std::vector<int>& occupant, Foreign foreign) const {
  const Vec2i step = GridStep(cells_[static_cast<size_t>(start)].direction);
  int travel = kNoObstacle;
  for (int m : group) {
    Vec2i p = state.position[static_cast<size_t>(m)];
    for (int free = 0;; ++free) {
      p = p + step;
      if (!InLanes(p)) break;
      const int other = occupant[static_cast<size_t>(LanePlace(p))];
      if (other >= 0 && foreign(other)) {
        travel = std::min(travel, free);
        break;
      }
    }
  }
  return travel;
}

// What a slide of the group by `travel` steps does: whether it moves, and
// how many of its cells leave the board.
SlidePreview SolverModel::PreviewOf(const ModelState& state, const std::vector<int>& group, int travel) const {
  SlidePreview preview;
  preview.groupSize = static_cast<int>(group.size());
  preview.moved = travel != 0;
  if (!preview.moved) return preview;
  for (int m : group)
    if (travel == kNoObstacle ||
        ExitDistance(cells_[static_cast<size_t>(m)], state.position[static_cast<size_t>(m)]) < static_cast<float>(travel))
      ++preview.exits;
  return preview;
}

SlidePreview SolverModel::Preview(const ModelState& state, int start) const {
  const std::vector<int> group = Group(state, start);
  return PreviewOf(state, group, Travel(state, group, start));
}

std::vector<SlidePreview> SolverModel::Previews(const ModelState& state, const std::vector<int>& starts) const {
  // One map of the lanes for every group: each walk ahead skips its own cells.
  const std::vector<int>& occupant = Lanes(state).occupant;
  thread_local std::vector<int> groupOf;  // scratch kept between calls
  groupOf.assign(cells_.size(), -1);
  std::vector<SlidePreview> previews;
  previews.reserve(starts.size());
  for (size_t g = 0; g < starts.size(); ++g) {
    const std::vector<int> group = Group(state, starts[g]);
    const int own = static_cast<int>(g);
    for (int m : group) groupOf[static_cast<size_t>(m)] = own;
    const int travel =
        WalkLanes(state, group, starts[g], occupant, [own](int other) { return groupOf[static_cast<size_t>(other)] != own; });
    previews.push_back(PreviewOf(state, group, travel));
  }
  return previews;
}

TapOutcome SolverModel::Tap(const ModelState& state, int start) const {
  TapOutcome out;
  Tap(state, start, out);
  return out;
}

void SolverModel::Tap(const ModelState& state, int start, TapOutcome& out) const {
  out.moved = false;
  out.distance = 0;
  out.exits.clear();
  out.exitTimes.clear();
  out.restTime = 0;
  out.after = state;
  ModelState& s = out.after;
  // Scratch kept between taps: a rollout or a search makes millions of them.
  thread_local std::vector<int> group;
  thread_local std::vector<char> visited;  // left all clear
  thread_local std::vector<std::pair<float, int>> leaving;  // (time, cell)
  thread_local std::vector<std::pair<float, int>> filled;   // (time of the filling claim, form slot)
  group.clear();
  visited.resize(cells_.size(), 0);
  Collect(state, start, visited, group);
  for (int m : group) visited[static_cast<size_t>(m)] = 0;
  out.groupSize = static_cast<int>(group.size());
  const Vec2i step = GridStep(cells_[static_cast<size_t>(start)].direction);
  const int travel = Travel(state, group, start);
  if (travel == 0) return;  // blocked at the tap: the group bounces
  out.moved = true;

  leaving.clear();
  for (int m : group) {
    const Cell& c = cells_[static_cast<size_t>(m)];
    Vec2i& p = s.position[static_cast<size_t>(m)];
    const float exit = ExitDistance(c, p);
    if (travel == kNoObstacle || exit < static_cast<float>(travel)) {
      leaving.push_back({exit / c.speed, m});
      out.restTime = std::max(out.restTime, exit / c.speed);
    } else {
      p = p + Vec2i{step.x * travel, step.y * travel};
      out.restTime = std::max(out.restTime, static_cast<float>(travel) / c.speed);
    }
  }
  out.distance = travel == kNoObstacle ? -1 : travel;
  // Cells leave in the order of their travel; in one frame, in creation order.
  std::sort(leaving.begin(), leaving.end());

  filled.clear();
  out.exits.reserve(leaving.size());
  out.exitTimes.reserve(leaving.size());
  for (const auto& [time, cell] : leaving) {
    s.onBoard[static_cast<size_t>(cell)] = 0;
    out.exits.push_back(cell);
    out.exitTimes.push_back(time);
    PlaceRemoved(s, cells_[static_cast<size_t>(cell)].color, time, filled);
  }
  if (!leaving.empty() && s.outcome == ModelState::Outcome::Playing &&
      s.nextForm < static_cast<int>(forms_.size()))
    for (const auto& fill : filled)
      if (leaving.back().first - fill.first > kEarliestReplacement)
        Lose(s, "timing: a new form could arrive while the group is still leaving");
  SettleTray(s, filled);
}

// ---- The tray -------------------------------------------------------

TrayPlacement::Placement SolverModel::Place(const ModelState& s, int color) {
  std::vector<TrayPlacement::FormOffer> offers(s.shown.size());
  for (size_t i = 0; i < s.shown.size(); ++i)
    offers[i] = {s.shown[i].free[static_cast<size_t>(color)] > 0, s.shown[i].freeTotal};
  return TrayPlacement::Place(offers, s.buffer);
}

// The tray as TrayPlacement's step sees it: the model's state, with the
// colour of a removed cell to place (none for a refill alone), and where the
// forms that fill up are noted with the time of their filling claim.
struct SolverModel::Picture {
  ModelState& s;
  std::vector<std::pair<float, int>>* filled;
  float time;
  int color = 0;

  TrayPlacement::Placement Place() const { return SolverModel::Place(s, color); }
  int BufferSize() const { return static_cast<int>(s.buffer.size()); }
  int FormCount() const { return static_cast<int>(s.shown.size()); }
  bool BufferOccupied(int slot) const { return s.buffer[static_cast<size_t>(slot)] != 0; }
  bool MoveToForm(int slot, int form) const {
    std::int8_t& from = s.buffer[static_cast<size_t>(slot)];
    ModelForm& f = s.shown[static_cast<size_t>(form)];
    if (f.free[static_cast<size_t>(from)] == 0) return false;
    --f.free[static_cast<size_t>(from)];
    if (--f.freeTotal == 0 && filled) filled->push_back({time, f.slot});
    from = 0;
    return true;
  }
  void AfterBufferSlot(int) const {}
  void Refill() const { TrayPlacement::Refill(*this); }
};

void SolverModel::PlaceRemoved(ModelState& s, int color, float time,
                               std::vector<std::pair<float, int>>& filled) const {
  if (s.outcome != ModelState::Outcome::Playing) return;
  const Picture picture{s, &filled, time, color};
  const TrayPlacement::Placement place = TrayPlacement::PlaceRemoved(picture);
  if (place.where == TrayPlacement::Where::Nowhere) {
    Lose(s, "a " + ColorName(color) + " cell found no room in the forms or the buffer");
    return;
  }
  const auto at = static_cast<size_t>(place.index);
  if (place.where == TrayPlacement::Where::Buffer) {
    s.buffer[at] = static_cast<std::int8_t>(color);
    return;
  }
  ModelForm& f = s.shown[at];
  --f.free[static_cast<size_t>(color)];
  if (--f.freeTotal == 0) filled.push_back({time, f.slot});
}

// Buffered cells, in buffer order, go to the first shown form that takes them.
void SolverModel::Refill(ModelState& s, std::vector<std::pair<float, int>>* filled, float time) const {
  if (s.outcome != ModelState::Outcome::Playing) return;
  const Picture picture{s, filled, time};
  TrayPlacement::Refill(picture);
}

// Full forms complete in the order they filled; each is replaced from the
// queue in its own place, and the new form takes what the buffer holds.
void SolverModel::SettleTray(ModelState& s, std::vector<std::pair<float, int>>& filled) const {
  if (s.outcome != ModelState::Outcome::Playing) return;
  const bool bufferWasFull = !s.buffer.empty() && std::find(s.buffer.begin(), s.buffer.end(), 0) == s.buffer.end();
  bool replaced = false;
  std::stable_sort(filled.begin(), filled.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  // A queue read from its head: most taps fill no form, and a deque would
  // take memory for one all the same.
  thread_local std::vector<std::pair<float, int>> pending, more;  // scratch kept between taps
  pending.assign(filled.begin(), filled.end());
  for (size_t head = 0; head < pending.size() && s.outcome == ModelState::Outcome::Playing;) {
    const auto [time, slot] = pending[head++];
    auto it = std::find_if(s.shown.begin(), s.shown.end(), [slot = slot](const ModelForm& f) { return f.slot == slot; });
    if (it == s.shown.end() || it->freeTotal != 0) continue;
    s.shown.erase(it);
    const bool queueEmpty = s.nextForm >= static_cast<int>(forms_.size());
    if (queueEmpty) {
      if (s.shown.empty()) s.outcome = ModelState::Outcome::Won;
      continue;
    }
    ModelForm next;
    next.spec = s.nextForm++;
    next.slot = slot;
    next.free = forms_[static_cast<size_t>(next.spec)];
    next.freeTotal = formTotals_[static_cast<size_t>(next.spec)];
    s.shown.push_back(next);
    replaced = true;
    more.clear();
    Refill(s, &more, time);
    for (const auto& m : more) pending.push_back(m);
    std::stable_sort(s.shown.begin(), s.shown.end(),
                     [](const ModelForm& a, const ModelForm& b) { return a.slot < b.slot; });
  }
  if (s.outcome != ModelState::Outcome::Playing) return;
  if (bufferWasFull && replaced) {
    Lose(s, "timing: the buffer filled up, and whether a new form empties it before the loss check "
            "depends on the sand's flight");
    return;
  }
  if (!s.buffer.empty() && std::find(s.buffer.begin(), s.buffer.end(), 0) == s.buffer.end())
    Lose(s, "the buffer stayed full with nothing able to move on");
}

// ---- Bounds and mirrors ---------------------------------------------

// What the tray still wants of each colour, the queue's forms in full and
// what the buffer holds taken off; false when a shown form holds a slot no
// cell can fill, which keeps it open for ever.
bool SolverModel::Demand(const ModelState& s, std::array<int, kModelColors>& demand) const {
  demand = {};
  int openSlots = 0;
  int playDemand = 0;
  for (const ModelForm& f : s.shown) {
    for (int c = 1; c < kModelColors; ++c) demand[static_cast<size_t>(c)] += f.free[static_cast<size_t>(c)];
    openSlots += f.freeTotal;
  }
  playDemand = std::accumulate(demand.begin(), demand.end(), 0);
  for (size_t q = static_cast<size_t>(s.nextForm); q < forms_.size(); ++q)
    for (int c = 1; c < kModelColors; ++c) demand[static_cast<size_t>(c)] += forms_[q][static_cast<size_t>(c)];
  for (std::int8_t b : s.buffer)
    if (b > 0) --demand[static_cast<size_t>(b)];
  return playDemand >= openSlots;
}

bool SolverModel::OutOfReach(const ModelState& s) const {
  if (s.outcome == ModelState::Outcome::Won) return false;
  if (s.outcome == ModelState::Outcome::Lost) return true;
  std::array<int, kModelColors> demand;
  if (!Demand(s, demand)) return true;
  // Every cell on the board is in some group, so the groups of a colour
  // cover its demand exactly when its cells do.
  for (size_t i = 0; i < colors_.size(); ++i) demand[colors_[i]] -= s.onBoard[i] != 0;
  for (int c = 1; c < kModelColors; ++c)
    if (demand[static_cast<size_t>(c)] > 0) return true;
  return false;
}

int SolverModel::TapsStillNeeded(const ModelState& s) const {
  if (s.outcome == ModelState::Outcome::Won) return 0;
  if (OutOfReach(s)) return -1;
  std::array<int, kModelColors> demand;
  Demand(s, demand);

  // The groups by colour, largest first. Scratch kept between calls: this
  // runs for every state the search makes.
  thread_local std::vector<char> visited;
  thread_local std::vector<int> members;
  thread_local std::array<std::vector<int>, kModelColors> sizes;  // per colour
  visited.assign(cells_.size(), 0);
  members.clear();
  for (std::vector<int>& bucket : sizes) bucket.clear();
  for (size_t i = 0; i < cells_.size(); ++i) {
    if (!s.onBoard[i] || visited[i]) continue;
    const size_t before = members.size();
    Collect(s, static_cast<int>(i), visited, members);
    sizes[static_cast<size_t>(cells_[i].color)].push_back(static_cast<int>(members.size() - before));
  }
  int taps = 0;
  for (int c = 1; c < kModelColors; ++c) {
    int need = demand[static_cast<size_t>(c)];
    std::vector<int>& bucket = sizes[static_cast<size_t>(c)];
    std::sort(bucket.begin(), bucket.end(), std::greater<int>());
    for (size_t g = 0; g < bucket.size() && need > 0; ++g) {
      need -= bucket[g];
      ++taps;
    }
  }
  return taps;
}

void SolverModel::FindSymmetries() {
  mirrors_.clear();
  for (int axes = 1; axes <= 3; ++axes) {
    std::vector<int> map(cells_.size(), -1);
    bool symmetric = true;
    for (size_t i = 0; i < cells_.size() && symmetric; ++i) {
      const Cell& c = cells_[i];
      Vec2i m = c.index;
      MoveDirection d = c.direction;
      if (axes & 1) { m.x = width_ - 1 - m.x; d = MirrorX(d); }
      if (axes & 2) { m.y = height_ - 1 - m.y; d = MirrorY(d); }
      const int j = At(m);
      symmetric = j >= 0 && cells_[static_cast<size_t>(j)].color == c.color &&
                  cells_[static_cast<size_t>(j)].direction == d &&
                  cells_[static_cast<size_t>(j)].groupId == c.groupId &&
                  cells_[static_cast<size_t>(j)].speed == c.speed;
      if (symmetric) map[i] = j;
    }
    if (symmetric) mirrors_.push_back({axes, map});
  }
}

std::string SolverModel::CanonicalKey(const ModelState& state) const {
  std::string best = state.Key();
  for (const Mirror& mirror : mirrors_) {
    ModelState mirrored = state;
    for (size_t i = 0; i < mirror.map.size(); ++i) {
      const size_t j = static_cast<size_t>(mirror.map[i]);
      mirrored.onBoard[j] = state.onBoard[i];
      Vec2i p = state.position[i];
      if (mirror.axes & 1) p.x = width_ - 1 - p.x;
      if (mirror.axes & 2) p.y = height_ - 1 - p.y;
      mirrored.position[j] = p;
    }
    best = std::min(best, mirrored.Key());
  }
  return best;
}

}  // namespace gf
