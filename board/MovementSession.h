// The shared state of one group move: every member points at the same
// session, and the first member to reach its late update runs the group's
// stop test for the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace gf {

class BoxCollider;
class Cell;

struct MovementSession {
  bool IsStopped = false;
  // Some member moved this frame and the group's stop test is still due.
  bool OnaceLateUpdate = false;
  // The members still on the board, in group-search order. A member takes
  // itself out when it leaves the board or is destroyed, so the pointers
  // never dangle.
  std::vector<Cell*> Group;
  // The member that ran the stop test last. The test falls each frame to
  // the first member to reach its late update, so the members after this
  // one in the update order sleep theirs; it wakes them when it can no
  // longer run the test (see Cell::HandOverStopTest).
  Cell* stopTester = nullptr;

  // The stop test's own bookkeeping. Lanes: the members with a member
  // straight ahead, lane by lane, as indices into Group (each lane's list
  // ends at a laneEnds entry), worked out again whenever Group's size
  // changes. Spared: this frame's members whose way is shown clear.
  static constexpr size_t kUnplanned = SIZE_MAX;
  size_t plannedSize = kUnplanned;
  std::vector<uint32_t> trailing;
  std::vector<uint32_t> laneEnds;
  std::vector<uint8_t> spared;

  // What the stop test read of each member, by Group index: the member, its
  // collider, the collider's place in the physics world, its width, the
  // member's speed, and whether the member is a fellow: its collider, when
  // hit, reads as this move's own. Read afresh when BoxCollider::Changes()
  // or Cell::Changes() has moved on, or Group or its first member changed.
  struct MemberCollider {
    const Cell* cell = nullptr;
    const BoxCollider* collider = nullptr;
    int slot = -1;
    float width = 0;
    float speed = 0;
    bool fellow = false;
    // Its look-ahead reach, for the world width and frame time beside it.
    float reach = 0;
    float reachWidth = std::numeric_limits<float>::quiet_NaN();
    float reachFrameTime = 0;
  };
  std::vector<MemberCollider> colliders;
  // The fellows' physics slots; the trailing fellows lane by lane, as
  // Group indices (each lane's list ends at a fellowLaneEnds entry), with
  // their slots and colliders. Listed again whenever colliders or the lanes
  // change.
  std::vector<int> fellowSlots;
  std::vector<uint32_t> trailingFellows;
  std::vector<uint32_t> fellowLaneEnds;
  std::vector<int> trailingSlots;
  std::vector<const BoxCollider*> trailingColliders;
  uint64_t collidersRead = 0;  // BoxCollider::Changes() when they were read
  uint64_t cellsRead = 0;      // Cell::Changes() when they were read
  const Cell* firstRead = nullptr;
};

}  // namespace gf
