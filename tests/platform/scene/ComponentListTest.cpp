#include "platform/scene/ComponentList.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace gf {
namespace {

class Plain : public Component {};

std::vector<Component*> Contents(const ComponentList& list) {
  std::vector<Component*> out;
  for (const auto& c : list) out.push_back(c.get());
  return out;
}

// The list keeps its one component inline and moves to the heap on the
// second; order and removal must read the same either way.
TEST(ComponentListTest, KeepsOrderThroughGrowthAndRemoval) {
  ComponentList list;
  EXPECT_TRUE(list.empty());
  auto a = std::make_unique<Plain>(), b = std::make_unique<Plain>(), c = std::make_unique<Plain>();
  Component *pa = a.get(), *pb = b.get(), *pc = c.get();

  list.push_back(std::move(a));
  EXPECT_EQ(Contents(list), (std::vector<Component*>{pa}));
  list.push_back(std::move(b));
  list.push_back(std::move(c));
  EXPECT_EQ(Contents(list), (std::vector<Component*>{pa, pb, pc}));

  list.erase(list.begin() + 1);
  EXPECT_EQ(Contents(list), (std::vector<Component*>{pa, pc}));
  list.erase(list.begin());
  list.erase(list.begin());
  EXPECT_TRUE(list.empty());

  // Emptied after growing, it fills again from the start.
  auto d = std::make_unique<Plain>(), e = std::make_unique<Plain>();
  Component *pd = d.get(), *pe = e.get();
  list.push_back(std::move(d));
  list.push_back(std::move(e));
  EXPECT_EQ(Contents(list), (std::vector<Component*>{pd, pe}));
}

TEST(ComponentListTest, OneInlineComponentCanBeRemovedAndReplaced) {
  ComponentList list;
  list.reserve(1);
  list.push_back(std::make_unique<Plain>());
  list.erase(list.begin());
  EXPECT_EQ(list.size(), 0u);
  auto next = std::make_unique<Plain>();
  Component* p = next.get();
  list.push_back(std::move(next));
  EXPECT_EQ(list[0].get(), p);
}

}  // namespace
}  // namespace gf
