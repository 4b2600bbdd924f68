#include <gtest/gtest.h>

#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/SpriteView.h"
#include "platform/scene/Scene.h"

namespace gf {
namespace {

// A render list reads the record of look changes after its tree changed,
// so the record must name each changed sprite once, at its latest change,
// and never one that is gone.
TEST(SpriteViewTest, TheRecordOfLookChangesHoldsEachLiveSpriteOnceAtItsLatestChange) {
  Engine engine;
  SpriteView& a = engine.scene.CreateNode("a").AddComponent<SpriteView>("a");
  SpriteView& b = engine.scene.CreateNode("b").AddComponent<SpriteView>("b");
  SceneNode& goes = engine.scene.CreateNode("goes");
  SpriteView& c = goes.AddComponent<SpriteView>("c");
  const uint64_t from = SpriteView::LookClock();
  a.SetColor({1, 0, 0, 1});
  c.SetSize({2, 2});
  b.SetFloat("_FadeAmount", 0.5f);
  a.SetSprite("a2");
  const uint64_t between = SpriteView::LookClock();
  engine.scene.DestroyNow(goes);

  const auto live = [](uint64_t clock) {
    std::span<const SpriteView* const> changed;
    EXPECT_TRUE(SpriteView::ChangedSince(clock, changed));
    std::vector<const SpriteView*> out;
    for (const SpriteView* sprite : changed)
      if (sprite) out.push_back(sprite);
    return out;
  };
  EXPECT_EQ(live(from), (std::vector<const SpriteView*>{&b, &a}));
  EXPECT_TRUE(live(between).empty());
  b.SetColor({0, 1, 0, 1});
  EXPECT_EQ(live(from), (std::vector<const SpriteView*>{&a, &b}));
  EXPECT_EQ(live(between), (std::vector<const SpriteView*>{&b}));
}

}  // namespace
}  // namespace gf
