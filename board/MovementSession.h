// The shared state of one group move: every member points at the same
// session, and the first member to reach its late update runs the group's
// stop test for the frame (and holds that test's own keeping, see StopTest).
#pragma once

#include <cstdint>
#include <vector>

namespace gf {

class Cell;

struct MovementSession {
  bool IsStopped = false;
  // Some member moved this frame and the group's stop test is still due.
  bool OnaceLateUpdate = false;
  // The members still on the board, in group-search order. A member takes
  // itself out when it leaves the board or is destroyed, so the pointers
  // never dangle.
  std::vector<Cell*> Group;
  // Moves on whenever a tile of this move has a field set that the stop
  // test reads of it, joins or leaves the move, or goes (see Cell's
  // setters): what the test read of its members at one count holds at the
  // same, however many other moves start meanwhile.
  uint64_t memberClock = 0;
};

}  // namespace gf
