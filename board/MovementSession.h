// The shared state of one group move: every member points at the same
// session, and the first member to reach its late update runs the group's
// stop test for the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace gf {

class BoxCollider;
class Cell;
struct RefToken;

struct MovementSession {
  bool IsStopped = false;
  // Some member moved this frame and the group's stop test is still due.
  bool OnaceLateUpdate = false;
  // The members still on the board, in group-search order. A member takes
  // itself out when it leaves the board or is destroyed, so the pointers
  // never dangle.
  std::vector<Cell*> Group;

  // The stop test's own bookkeeping. Lanes: the members with a member
  // straight ahead, lane by lane, as indices into Group (each lane's list
  // ends at a laneEnds entry), worked out again whenever Group's size
  // changes. Spared: this frame's members whose way is shown clear; fellows:
  // those whose collider, when hit, reads as this move's own.
  static constexpr size_t kUnplanned = SIZE_MAX;
  size_t plannedSize = kUnplanned;
  std::vector<uint32_t> trailing;
  std::vector<uint32_t> laneEnds;
  std::vector<uint8_t> spared;
  std::vector<uint8_t> fellows;

  // What the stop test read from each member's collider, by Group index:
  // the member's Ref to it, the collider, its place in the physics world,
  // its width, and whether it named the member its owner. Colliders are read afresh only when
  // BoxCollider::Changes() has moved on or Group has changed.
  struct MemberCollider {
    const Cell* cell = nullptr;
    const RefToken* ref = nullptr;
    const BoxCollider* collider = nullptr;
    int slot = -1;
    float width = 0;
    bool owned = false;
  };
  std::vector<MemberCollider> colliders;
  uint64_t collidersRead = 0;  // BoxCollider::Changes() when they were read
};

}  // namespace gf
