#include "platform/core/SlotPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "platform/engine/Engine.h"

namespace gf {
namespace {

// Whatever was freed before, and in whatever order, the slot handed out is
// the first free one: a board built again lies in memory as it was built.
TEST(SlotPoolTest, FreedSlotsComeBackFirstPlaceFirst) {
  for (const size_t size : {size_t{24}, size_t{208}, size_t{1000}}) {
    std::vector<std::byte*> slots;
    for (int i = 0; i < 600; ++i) slots.push_back(static_cast<std::byte*>(SlotPool::Take(size)));
    const size_t live = SlotPool::LiveSlots();
    // Given back out of order, across blocks: taken again in the first order.
    for (size_t i = slots.size(); i-- > 0;)
      if (i % 3 != 1) SlotPool::Give(slots[i], size);
    for (size_t i = 0; i < slots.size(); i += 3) SlotPool::Give(slots[i + 1], size);
    EXPECT_EQ(SlotPool::LiveSlots(), live - slots.size());
    for (std::byte* expected : slots) EXPECT_EQ(SlotPool::Take(size), expected) << size;
    for (std::byte* slot : slots) SlotPool::Give(slot, size);
  }
  void* big = SlotPool::Take(5000);  // beyond the slots: the heap's
  SlotPool::Give(big, 5000);
}

class Ticker : public Component {
 public:
  Ref<SceneNode> watched;  // a Ref kept by a component, as the game's do
};

// A subtree destroyed while the scene runs, its objects referred to from
// outside and from within: every slot comes back once the last Ref goes.
TEST(SlotPoolTest, DestroyedSubtreeGivesBackEverySlot) {
  Engine engine;
  engine.RunFrame(1 / 60.f);
  const size_t before = SlotPool::LiveSlots();
  Ref<SceneNode> outside;
  {
    SceneNode& top = engine.scene.CreateNode("top");
    for (int i = 0; i < 50; ++i) {
      SceneNode& child = top.CreateChild("child");
      child.CreateChild("grandchild").AddComponent<Ticker>().watched = top;
      child.AddComponent<Ticker>().watched = child;
    }
    outside = top.Child(7);
    engine.RunFrame(1 / 60.f);
    engine.scene.Destroy(top);
    engine.RunFrame(1 / 60.f);
  }
  EXPECT_FALSE(outside);
  EXPECT_EQ(SlotPool::LiveSlots(), before + 1) << "the outside Ref's token is all that is left";
  outside.Reset();
  EXPECT_EQ(SlotPool::LiveSlots(), before);
}

}  // namespace
}  // namespace gf
