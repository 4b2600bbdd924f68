// Memory for the scene's many small objects (nodes, components, Ref tokens):
// slots of one size carved from large blocks, the free slot that comes first
// in its pool always handed out first. A board built after another then lies
// in memory in the order it was built, tile after tile, and the frame's
// walks over its tiles stream through memory instead of missing on each
// object. The game's one thread owns the pools.
#pragma once

#include <cstddef>

namespace gf::SlotPool {

// Memory for an object of `size` bytes, aligned for any ordinary type;
// sizes too big for a slot come from the global heap.
void* Take(size_t size);
// Gives back what Take(size) returned, with the same size.
void Give(void* slot, size_t size) noexcept;
// Slots taken and not yet given back, over every size.
size_t LiveSlots();

// While one lives, what is taken comes from pools of its own, apart from
// everything else: a builder puts there the few objects of each tile that a
// frame walks over, so that those lie tile after tile with nothing between.
class Apart {
 public:
  Apart();
  ~Apart();
  Apart(const Apart&) = delete;
  Apart& operator=(const Apart&) = delete;

 private:
  bool wasApart_;
};

}  // namespace gf::SlotPool
