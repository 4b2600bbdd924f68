// A moving group's stop test for a frame, and what it keeps of the move from
// frame to frame so as to spare the casts that can only meet the move's own
// members. The member that runs the test holds it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <vector>

#include "board/MovementSession.h"
#include "platform/core/Math.h"
#include "platform/physics/Physics.h"

namespace gf {

class BoxCollider;
class Cell;

class StopTest {
 public:
  // A kept reach's width while it holds for none: no width compares equal.
  static constexpr float kNeverKept = std::numeric_limits<float>::quiet_NaN();
  // A collider's world width is |width x scale.x| rounded once, so |scale.x|
  // is at most their quotient and a hair more for that rounding and the
  // division's (each half a unit in the last place; the hair is a hundred
  // times that).
  static constexpr float kScaleHair = 1.00001f;

  // Whether this test is the one of `move`.
  bool Runs(const MovementSession& move) const { return move_ == &move; }
  // Begins keeping for `move`, forgetting what was kept for any other.
  void Begin(const MovementSession& move);
  // The same, reading the members and planning the lanes at once, in one
  // pass over the members that also hands each to `each` (the tester puts
  // the later ones' late updates to sleep there): a move's first frame then
  // visits each member once, and what FirstBlocked would read afresh is
  // read here, in the same frame, with nothing in between.
  template <class EachMember>
  void Begin(const MovementSession& move, EachMember each);
  // The same with nothing more to do for each member: what a tap does for
  // the move it starts (see Cell::PrepareStopTest).
  void Prepare(const MovementSession& move) {
    Begin(move, [](const Cell&) {});
  }

  // Tests kept for their room: a move's start then makes none.
  static std::unique_ptr<StopTest> Take();
  static void Recycle(std::unique_ptr<StopTest> test);
  // Runs for no move any more.
  void End() { move_ = nullptr; }

  // The first member of the move, in group order, whose way is blocked this
  // frame, or null: the plain test's answer, with the casts spared that the
  // clearance of their lane shows clear.
  Cell* FirstBlocked(const MovementSession& move);
  // The plain test: every member cast in turn until one is blocked.
  static Cell* FirstBlockedPlain(const MovementSession& move);

  // A member's look-ahead reach: at least Cell::LookAheadDistance(), worked
  // out from the collider's width and its world width instead of the node,
  // so that a lane's clearance area may be larger than its members' sweeps,
  // never smaller. The member's speed and the frame time are passed in, as
  // the test keeps the one and reads the other once a frame.
  static float LookAheadReach(const Cell& c, float speed, float frameTime, float worldWidth, float width);
  // Widths LookAheadReach can work the reach out from alone: so small, big
  // or odd that rounding could lose more fall back to the node's scale.
  static bool PlainWidths(float worldWidth, float width);

 private:
  // What the test read of a member, by Group index: the member, its
  // collider, the collider's place in the physics world, its width, the
  // member's speed, and whether the member is a fellow: its collider, when
  // hit, reads as this move's own. Read afresh when BoxCollider::ColliderClock()
  // or the move's memberClock has moved on, or Group or its first member
  // changed, or the first member is in another move.
  struct Member {
    const Cell* cell = nullptr;
    const BoxCollider* collider = nullptr;
    int slot = -1;
    float width = 0;
    float speed = 0;
    bool fellow = false;
    // Its look-ahead reach, for the world width and frame time beside it.
    float reach = 0;
    float reachWidth = kNeverKept;
    float reachFrameTime = 0;
  };

  void Spare(const MovementSession& move);
  void PlanLanes(const MovementSession& move);
  void ReadMembers(const MovementSession& move, const Cell& first);
  // The pieces of the two above, which Begin's one pass shares: keeping
  // starts afresh for the group as it stands; each member's place along its
  // lane, and what the test keeps of it; then the lanes from the places,
  // and the fellows' lists from the lanes.
  bool StartReading(const MovementSession& move);
  void LoadAhead(const std::vector<Cell*>& group, size_t k) const;
  void ReadMember(const MovementSession& move, size_t k);
  void LanesFromPlaces();
  void ListFellows();
  uint64_t PlaceOf(const Cell& c) const;
  float Reach(Member& own, float frameTime, float worldWidth);
  static Member MemberOf(const Cell& c, const MovementSession& move, const Cell& first);

  const MovementSession* move_ = nullptr;
  // Lanes: the members with a member straight ahead, lane by lane, as
  // indices into Group (each lane's list ends at a laneEnds entry), worked
  // out again whenever Group's size changes or the test begins anew.
  static constexpr size_t kUnplanned = SIZE_MAX;
  size_t plannedSize_ = kUnplanned;
  std::vector<uint32_t> trailing_;
  std::vector<uint32_t> laneEnds_;
  struct LanePlace {
    uint64_t key;  // lane, then place along it
    uint32_t index;
  };
  std::vector<LanePlace> order_;  // the planning's, kept for its room
  Vec2i step_;                    // the planned lanes' step along the move
  // This frame's members whose way is shown clear.
  std::vector<uint8_t> spared_;

  std::vector<Member> members_;
  std::vector<const Cell*> readCells_;  // members_' cells, side by side, to check at a glance
  // The fellows' physics slots; the trailing fellows lane by lane, as
  // Group indices (each lane's list ends at a fellowLaneEnds entry), with
  // their slots and colliders. Listed again whenever members_ or the lanes
  // change.
  std::vector<int> fellowSlots_;
  std::vector<uint32_t> trailingFellows_;
  std::vector<uint32_t> fellowLaneEnds_;
  std::vector<int> trailingSlots_;
  std::vector<const BoxCollider*> trailingColliders_;
  std::vector<Bounds> trailingBounds_;
  uint64_t collidersRead_ = 0;  // BoxCollider::ColliderClock() when they were read
  uint64_t cellsRead_ = 0;      // the move's memberClock when they were read
  const Cell* firstRead_ = nullptr;
};

template <class EachMember>
void StopTest::Begin(const MovementSession& move, EachMember each) {
  Begin(move);
  const std::vector<Cell*>& group = move.Group;
  if (!StartReading(move)) {
    for (Cell* member : group) each(*member);
    return;
  }
  for (size_t k = 0; k < group.size(); ++k) {
    LoadAhead(group, k);
    each(*group[k]);
    ReadMember(move, k);
  }
  LanesFromPlaces();
  ListFellows();
}

}  // namespace gf
