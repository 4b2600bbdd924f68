#include "board/StopTest.h"

#include <algorithm>
#include <cmath>

#include "board/Cell.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float FrameTime() { return Engine::Get().clock.deltaTime; }

// A signed number as an unsigned one that keeps its order.
uint64_t Ordered(int v) { return static_cast<uint32_t>(v) ^ 0x80000000u; }

}  // namespace

void StopTest::Begin(const MovementSession& move) {
  move_ = &move;
  plannedSize_ = kUnplanned;
  firstRead_ = nullptr;
  members_.clear();
  readCells_.clear();
}

namespace {

// Enough for the moves of a big board at once; more are let go.
constexpr size_t kKeptTests = 256;

std::vector<std::unique_ptr<StopTest>>& KeptTests() {
  static std::vector<std::unique_ptr<StopTest>> kept;
  return kept;
}

}  // namespace

std::unique_ptr<StopTest> StopTest::Take() {
  std::vector<std::unique_ptr<StopTest>>& kept = KeptTests();
  if (kept.empty()) return std::make_unique<StopTest>();
  std::unique_ptr<StopTest> test = std::move(kept.back());
  kept.pop_back();
  return test;
}

void StopTest::Recycle(std::unique_ptr<StopTest> test) {
  if (!test) return;
  test->End();
  if (std::vector<std::unique_ptr<StopTest>>& kept = KeptTests(); kept.size() < kKeptTests)
    kept.push_back(std::move(test));
}

Cell* StopTest::FirstBlockedPlain(const MovementSession& move) {
  for (Cell* member : move.Group)
    if (member->IsBlockedAhead()) return member;
  return nullptr;
}

Cell* StopTest::FirstBlocked(const MovementSession& move) {
  Spare(move);
  for (size_t i = 0; i < move.Group.size(); ++i)
    if (!spared_[i] && move.Group[i]->IsBlockedAhead()) return move.Group[i];
  return nullptr;
}

// A member's look-ahead reports its first hit, and a member of its own move
// as the first hit means a clear way. So when nothing but the move's own
// colliders lies near the area that a lane's trailing members sweep, each
// of their casts would come out clear, and they need not be made; the
// lane's leader still casts, as it alone can meet anything. The answer is
// the casts' own, obstacles, overlaps, squashes and odd frame times
// included: whatever lies near the area only costs the spared casts.
//
// Hitting a member's collider reads as the way clear to every other member
// when the member still belongs to the move (its session, and colour,
// direction and GroupId as the first member's) and the collider still
// names it its owner. What that takes is read once per move and kept (see
// MemberOf): a tile's fields that it reads change only where the clock of
// the move it is in moves on (MovementSession::memberClock), and a
// collider's owner and place change, and a collider dies, only where
// BoxCollider::ColliderClock() moves on. A member whose move is another
// reads as no fellow whatever its fields, until it comes back, which this
// move's clock sees; only the first member's fields count for the others,
// so the first member is checked each frame to be in this move, and is
// read afresh while it is not. A member and its Group index are checked
// each frame too. So the kept values are the ones a fresh read would give.
void StopTest::Spare(const MovementSession& move) {
  const std::vector<Cell*>& group = move.Group;
  spared_.assign(group.size(), 0);
  if (group.size() < 2) return;
  PlanLanes(move);
  if (trailing_.empty()) return;
  const Cell& first = *group.front();
  ReadMembers(move, first);
  // The physics world is asked for all the trailing members' bounds at once,
  // and the lanes' areas are then worked out without a call in between.
  Physics& physics = Engine::Get().physics;
  physics.ClearPassable();
  physics.AddPassable(fellowSlots_);
  trailingBounds_.resize(trailingSlots_.size());
  physics.CurrentBounds(trailingSlots_, trailingColliders_, trailingBounds_);
  const float frameTime = FrameTime();
  const Vec2 d = Cell::DirectionToVector(first.MoveDirection());
  size_t begin = 0;
  for (const uint32_t end : fellowLaneEnds_) {
    if (begin == end) continue;
    // Plain locals, not an Area, keep the sums in registers.
    float minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (size_t k = begin; k < end; ++k) {
      Member& own = members_[trailingFellows_[k]];
      const Bounds& seen = trailingBounds_[k];
      const Bounds box{seen.center, {seen.size.x - Cell::kCastShrink, seen.size.y - Cell::kCastShrink}};
      const float reach = seen.size.x == own.reachWidth && frameTime == own.reachFrameTime
                              ? own.reach
                              : Reach(own, frameTime, seen.size.x);
      const Area swept = Physics::SweptArea(box.center, box.size, d, reach);
      minX = std::min(minX, swept.min.x);
      minY = std::min(minY, swept.min.y);
      maxX = std::max(maxX, swept.max.x);
      maxY = std::max(maxY, swept.max.y);
    }
    if (!physics.AnyOtherNear(Area{{minX, minY}, {maxX, maxY}}))
      for (size_t k = begin; k < end; ++k) spared_[trailingFellows_[k]] = 1;
    begin = end;
  }
}

// Brings what the test keeps of the members up to date (see Spare), and with
// it the lists of the fellows' physics slots: all of them, and the trailing
// ones' with their colliders.
void StopTest::ReadMembers(const MovementSession& move, const Cell& first) {
  const std::vector<Cell*>& group = move.Group;
  bool changed = false;
  if (collidersRead_ != BoxCollider::ColliderClock() || cellsRead_ != move.memberClock || firstRead_ != &first ||
      first.Session().get() != &move || members_.size() != group.size()) {
    members_.assign(group.size(), {});
    collidersRead_ = BoxCollider::ColliderClock();
    cellsRead_ = move.memberClock;
    firstRead_ = &first;
    changed = true;
  }
  // Not std::ranges::equal, which the browser build's library lacks.
  if (changed || !std::equal(group.begin(), group.end(), readCells_.begin(), readCells_.end())) {
    readCells_.assign(group.begin(), group.end());
    for (size_t k = 0; k < group.size(); ++k)
      if (Member& own = members_[k]; own.cell != group[k]) {
        own = MemberOf(*group[k], move, first);
        changed = true;
      }
  }
  // Lanes are planned again only when the group's size changes, which
  // reads every member afresh too.
  if (changed) ListFellows();
}

// The fellows' lists, from what was read of the members and the lanes.
void StopTest::ListFellows() {
  fellowSlots_.clear();
  for (const Member& own : members_)
    if (own.fellow) fellowSlots_.push_back(own.slot);
  trailingFellows_.clear();
  fellowLaneEnds_.clear();
  trailingSlots_.clear();
  trailingColliders_.clear();
  // Lanes index the group as it was planned: at() makes a plan that has
  // outlived its group fail loudly rather than read past it.
  size_t begin = 0;
  for (const uint32_t end : laneEnds_) {
    for (size_t k = begin; k < end; ++k)
      if (const Member& own = members_.at(trailing_[k]); own.fellow) {
        trailingFellows_.push_back(trailing_[k]);
        trailingSlots_.push_back(own.slot);
        trailingColliders_.push_back(own.collider);
      }
    fellowLaneEnds_.push_back(static_cast<uint32_t>(trailingFellows_.size()));
    begin = end;
  }
}

// A member's look-ahead reach, worked out again and kept for the world
// width and frame time it was worked out for (the test reuses it while they
// stay); a width the reach cannot be worked out from alone is never kept.
float StopTest::Reach(Member& own, float frameTime, float worldWidth) {
  own.reach = LookAheadReach(*own.cell, own.speed, frameTime, worldWidth, own.width);
  own.reachWidth = PlainWidths(worldWidth, own.width) ? worldWidth : kNeverKept;
  own.reachFrameTime = frameTime;
  return own.reach;
}

// What the test keeps of a member: its collider as the physics world holds
// it, its speed, and whether its collider, when hit, reads as this move's
// own (see Spare).
StopTest::Member StopTest::MemberOf(const Cell& c, const MovementSession& move, const Cell& first) {
  const BoxCollider* own = c.Collider().Get();
  if (!own) return {&c, nullptr, -1, 0, c.Speed(), false};
  const bool fellow = own->Owner() == &c && c.Session().get() == &move && first.IsSameGroup(c);
  return {&c, own, Physics::SlotOf(*own), own->Size().x, c.Speed(), fellow};
}

// Lanes run along the move: a member trails when the grid position straight
// ahead of it holds a member too. Only which casts are tried depends on
// this; the clearance test decides.
void StopTest::PlanLanes(const MovementSession& move) {
  const std::vector<Cell*>& group = move.Group;
  if (plannedSize_ == group.size()) return;
  plannedSize_ = group.size();
  step_ = Cell::DirectionToOffset(group.front()->MoveDirection());
  // Each member's place is read once, into keys that sort without a visit
  // to the members.
  order_.resize(group.size());
  if (step_.x != 0 || step_.y != 0)
    for (uint32_t i = 0; i < order_.size(); ++i) order_[i] = {PlaceOf(*group[i]), i};
  LanesFromPlaces();
}

// A member's lane, then its place along the lane, as one key.
uint64_t StopTest::PlaceOf(const Cell& c) const {
  const int lane = step_.x != 0 ? c.Index.y : c.Index.x;
  const int along = c.Index.x * step_.x + c.Index.y * step_.y;
  return Ordered(lane) << 32 | Ordered(along);
}

void StopTest::LanesFromPlaces() {
  trailing_.clear();
  laneEnds_.clear();
  if (step_.x == 0 && step_.y == 0) return;
  // A group found from its tail lists its members in order along the move
  // already, so the sort has often nothing to do.
  const auto before = [](const LanePlace& a, const LanePlace& b) {
    return a.key != b.key ? a.key < b.key : a.index < b.index;
  };
  if (!std::is_sorted(order_.begin(), order_.end(), before)) std::sort(order_.begin(), order_.end(), before);
  for (size_t k = 0; k < order_.size(); ++k) {
    const bool next = k + 1 < order_.size();
    // The next place in the same lane, one step along, is key + 1.
    if (next && order_[k + 1].key == order_[k].key + 1 &&
        (order_[k].key & 0xffffffffu) != 0xffffffffu) {
      trailing_.push_back(order_[k].index);
    } else if (trailing_.size() > (laneEnds_.empty() ? 0 : laneEnds_.back())) {
      laneEnds_.push_back(static_cast<uint32_t>(trailing_.size()));
    }
  }
}

// Begin's pass: the lanes' keys and the members' reads start afresh for the
// group as it stands, as PlanLanes and ReadMembers would find them due.
// False when the test spares nothing for so small a group, which Spare
// never plans.
bool StopTest::StartReading(const MovementSession& move) {
  const std::vector<Cell*>& group = move.Group;
  if (group.size() < 2) return false;
  plannedSize_ = group.size();
  step_ = Cell::DirectionToOffset(group.front()->MoveDirection());
  order_.resize(group.size());
  members_.resize(group.size());  // ReadMember writes every one
  readCells_.assign(group.begin(), group.end());
  collidersRead_ = BoxCollider::ColliderClock();
  cellsRead_ = move.memberClock;
  firstRead_ = group.front();
  return true;
}

void StopTest::ReadMember(const MovementSession& move, size_t k) {
  const Cell& c = *move.Group[k];
  members_[k] = MemberOf(c, move, *move.Group.front());
  if (step_.x != 0 || step_.y != 0) order_[k] = {PlaceOf(c), static_cast<uint32_t>(k)};
}

// A member's reads are a chain (the tile, its collider's token, the
// collider), and the members lie apart in memory: asking for each link
// some members ahead lets the chains of several overlap.
void StopTest::LoadAhead(const std::vector<Cell*>& group, size_t k) const {
  constexpr size_t kTile = 24, kToken = 16, kCollider = 8;
  if (k + kTile < group.size()) {
    const char* tile = reinterpret_cast<const char*>(group[k + kTile]);
    __builtin_prefetch(tile);
    __builtin_prefetch(tile + 64);
    __builtin_prefetch(tile + 128);
  }
  if (k + kToken < group.size())
    if (const RefToken* token = group[k + kToken]->Collider().Slot()) __builtin_prefetch(token);
  if (k + kCollider < group.size())
    if (const RefToken* token = group[k + kCollider]->Collider().Slot(); token && token->object) {
      __builtin_prefetch(token->object);
      __builtin_prefetch(reinterpret_cast<const char*>(token->object) + 64);
    }
}

bool StopTest::PlainWidths(float worldWidth, float width) {
  const float w = std::fabs(width);
  return worldWidth >= 1e-15f && worldWidth <= 1e15f && w >= 1e-15f && w <= 1e15f;
}

float StopTest::LookAheadReach(const Cell& c, float speed, float frameTime, float worldWidth, float width) {
  if (!PlainWidths(worldWidth, width)) return c.LookAheadDistance();
  const float scale = worldWidth / std::fabs(width) * kScaleHair;
  return scale * std::fabs(speed * Cell::kLookAheadFactor * frameTime);
}

}  // namespace gf
