// Sections, each opening with a "// ---- " line:
//   What is drawn      order, layers, corners, text and particles
//   Culling            cells off screen and cull tests made again
//   Kept and fresh     a kept list against one built from nothing

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/core/Ref.h"
#include "platform/render/RenderList.h"
#include "platform/scene/Scene.h"
#include "platform/render/SpriteView.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "tests/platform/render/SameDrawing.h"

namespace gf {
namespace {

class RenderListTest : public ::testing::Test {
 protected:
  RenderListTest() {
    // 100 pixels a unit, world origin at the screen's centre.
    engine.camera.screenSize = {1000, 2000};
    engine.camera.orthographicSize = 10;
  }

  std::vector<std::string> Drawn() {
    list.Build(engine.scene, engine.camera);
    std::vector<std::string> out;
    for (const DrawItem& item : list.Items())
      out.push_back(item.kind == DrawKind::Text ? "text:" + item.text : item.sprite);
    return out;
  }

  Engine engine;
  RenderList list;
};

// ---- What is drawn ----

TEST_F(RenderListTest, SortingOrderFirstThenTreeOrderThenUiOnTop) {
  SceneNode& ui = engine.scene.CreateNode("ui");
  ui.CreateChild("panel").AddComponent<UiImage>(UiLayout::FullScreen(), "panel");
  ui.CreateChild("title").AddComponent<UiLabel>(UiLayout::FullScreen(), "Level 3");
  SceneNode& board = engine.scene.CreateNode("board");
  SceneNode& a = board.CreateChild("a");
  a.AddComponent<SpriteView>("a").SetSortingOrder(2);
  a.CreateChild("a.child").AddComponent<SpriteView>("a.child").SetSortingOrder(1);
  board.CreateChild("b").AddComponent<SpriteView>("b").SetSortingOrder(1);
  board.CreateChild("c").AddComponent<SpriteView>("c").SetSortingOrder(-5);
  engine.scene.KeepAcrossScenes(engine.scene.CreateNode("kept"));
  engine.scene.PersistentRoot().Child(0).AddComponent<SpriteView>("kept").SetSortingOrder(1);

  EXPECT_EQ(Drawn(),
            (std::vector<std::string>{"c", "a.child", "b", "kept", "a", "panel", "text:Level 3"}));
}

TEST_F(RenderListTest, InactiveNodesAndDisabledSpritesAreLeftOut) {
  SceneNode& hidden = engine.scene.CreateNode("hidden");
  hidden.AddComponent<SpriteView>("hidden");
  hidden.CreateChild("under hidden").AddComponent<SpriteView>("under hidden");
  hidden.SetActive(false);
  engine.scene.CreateNode("off").AddComponent<SpriteView>("off").SetEnabled(false);
  SceneNode& window = engine.scene.CreateNode("window");
  window.AddComponent<UiImage>(UiLayout::FullScreen(), "window");
  window.SetActive(false);
  engine.scene.CreateNode("shown").AddComponent<SpriteView>("shown");
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"shown"}));
}

// The node tells which of its components are drawn without the list
// reading them; that note must follow components placed among others and
// hold past the note's width.
TEST_F(RenderListTest, SpritesAmongOtherComponentsAreDrawnWhereverTheyWereAdded) {
  struct Plain : Component {};
  SceneNode& node = engine.scene.CreateNode("node");
  node.AddComponent<Plain>();
  node.AddComponent<SpriteView>("second");
  node.AddComponent<Plain>();
  node.AddComponentAt<SpriteView>(0, "first");   // moves the others up
  node.AddComponentAt<Plain>(1);
  node.AddComponentAt<SpriteView>(3, "middle");
  while (node.ComponentCount() < 40) node.AddComponent<Plain>();
  node.AddComponent<SpriteView>("past the note");
  node.AddComponentAt<SpriteView>(35, "beyond the note");
  node.AddComponentAt<SpriteView>(31, "at the note's edge");
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"first", "middle", "second", "at the note's edge",
                                               "beyond the note", "past the note"}));
}

// A list built again keeps a still sprite's corners; every change that
// moves them must reach it, however high up the chain it happens.
TEST_F(RenderListTest, KeptCornersFollowEveryChangeOfChainSizeAndCamera) {
  SceneNode& grand = engine.scene.CreateNode("grand");
  SceneNode& parent = grand.CreateChild("parent");
  SceneNode& other = engine.scene.CreateNode("other");
  other.SetLocalPosition({-3, 1, 0});
  SpriteView& sprite = parent.CreateChild("cell").AddComponent<SpriteView>("tile");
  // Worked out afresh, the way a list with nothing kept does.
  const auto expectedCorners = [&](const Camera& camera) {
    const Vec2 h = sprite.Size() * 0.5f;
    const Vec2 o = sprite.Offset();
    std::array<Vec3, 4> world{Vec3(Vec2{-h.x, -h.y} + o), Vec3(Vec2{h.x, -h.y} + o), Vec3(Vec2{h.x, h.y} + o),
                              Vec3(Vec2{-h.x, h.y} + o)};
    sprite.Node().TransformPoints(world);
    std::array<Vec2, 4> out;
    for (int i = 0; i < 4; ++i) out[i] = camera.WorldToScreenPoint(world[i]);
    return out;
  };
  // A second list, of another camera, draws the same sprite between builds.
  RenderList otherList;
  Camera otherCamera = engine.camera;
  otherCamera.orthographicSize = 3;
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"grandparent moves", [&] { grand.SetLocalPosition({2, -1, 0}); }},
      {"grandparent turns", [&] { grand.SetLocalRotation(30); }},
      {"parent scales", [&] { parent.SetLocalScale({2, 0.5f, 1}); }},
      {"sprite resized", [&] { sprite.SetSize({0.5f, 2}); }},
      {"sprite set off its node", [&] { sprite.SetOffset({0.3f, -0.7f}); }},
      {"grandparent turns, sprite set off", [&] { grand.SetLocalRotation(-45); }},
      {"camera moves", [&] { engine.camera.position = {1, 1}; }},
      {"camera zooms", [&] { engine.camera.orthographicSize = 5; }},
      {"parent changes parent", [&] { parent.SetParent(&other, false); }},
      {"new parent moves", [&] { other.SetLocalPosition({4, 4, 0}); }},
  };
  const auto check = [&](RenderList& l, const Camera& camera, const std::string& what) {
    l.Build(engine.scene, camera);
    const auto kept = l.Items()[0].corners, expected = expectedCorners(camera);
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(kept[i].x, expected[i].x) << what << ", corner " << i;
      EXPECT_EQ(kept[i].y, expected[i].y) << what << ", corner " << i;
    }
  };
  for (const auto& [name, change] : changes) {
    change();
    check(list, engine.camera, name);
  }
  for (const char* round : {"first", "again", "moved"}) {
    if (std::string(round) == "moved") grand.SetLocalPosition({-2, 3, 0});
    check(list, engine.camera, std::string(round) + ", one list");
    check(otherList, otherCamera, std::string(round) + ", the other list");
  }
}

TEST_F(RenderListTest, QuadCornersFollowTheWorldTransformThroughTheCamera) {
  SceneNode& parent = engine.scene.CreateNode("parent");
  parent.SetLocalPosition({1, 2, 0});
  parent.SetLocalScale({2, 2, 1});
  SceneNode& cell = parent.CreateChild("cell");
  cell.SetLocalRotation(90);
  SpriteView& sprite = cell.AddComponent<SpriteView>("tile");
  sprite.SetSize({1, 0.5f});
  sprite.SetColor({1, 0, 0, 0.5f});
  sprite.SetFloat("_FadeAmount", 0.25f);
  list.Build(engine.scene, engine.camera);
  ASSERT_EQ(list.Size(), 1u);
  const DrawItem& quad = list.Items()[0];
  // Centre (1, 2) → pixel (600, 1200); half extents 1 × 0.5 units doubled,
  // turned a quarter: bottom left (-1, -0.5) lands at (+0.5, -1) units.
  const Vec2 expected[4] = {{650, 1100}, {650, 1300}, {550, 1300}, {550, 1100}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_NEAR(quad.corners[i].x, expected[i].x, 1e-3) << i;
    EXPECT_NEAR(quad.corners[i].y, expected[i].y, 1e-3) << i;
  }
  EXPECT_EQ(quad.color, (Rgba{1, 0, 0, 0.5f}));
  EXPECT_EQ(quad.layer, DrawLayer::World);
  ASSERT_EQ(quad.floats.size(), 1u);
  EXPECT_EQ(quad.floats[0], (std::pair<std::string, float>{"_FadeAmount", 0.25f}));
}

TEST_F(RenderListTest, TextKeepsItsRectAndParticlesSitBetweenWorldAndUi) {
  engine.scene.CreateNode("label").AddComponent<UiLabel>(
      UiLayout::At({0.5f, 1}, {0, -100}, {600, 120}), "Level 1", 64, Rgba::White(),
      TextAlign::Left);
  engine.scene.CreateNode("cell").AddComponent<SpriteView>("cell");
  ParticleSettings settings;
  settings.burstCount = 1;
  settings.startSpeed = 0;
  settings.startSize = 0.5f;
  settings.sprite = "grain";
  SceneNode& sand = engine.scene.CreateNode("sand");  // drawn over the later cell
  sand.SetLocalPosition({1, -1, 0});
  sand.AddComponent<ParticleEmitter>(settings).Play();
  engine.scene.CreateNode("late cell").AddComponent<SpriteView>("late cell").SetSortingOrder(50);

  EXPECT_EQ(Drawn(), (std::vector<std::string>{"cell", "late cell", "grain", "text:Level 1"}));
  const DrawItem& grain = list.Items()[2];
  EXPECT_EQ(grain.layer, DrawLayer::Particles);
  EXPECT_NEAR(grain.corners[0].x, 600 - 25, 1e-3);
  EXPECT_NEAR(grain.corners[0].y, 900 - 25, 1e-3);
  const DrawItem& text = list.Items()[3];
  EXPECT_EQ(text.layer, DrawLayer::Ui);
  EXPECT_EQ(text.rect.center, (Vec2{500, 1900}));
  EXPECT_EQ(text.rect.size, (Vec2{600, 120}));
  EXPECT_EQ(text.fontSize, 64);
  EXPECT_EQ(text.align, TextAlign::Left);
  // A second build reuses the storage and leaves nothing stale behind.
  engine.scene.DestroyNow(sand);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"cell", "late cell", "text:Level 1"}));
}

// One list may draw one scene, then another (a game made anew), then the
// first again: nothing of one holds for the other.
TEST_F(RenderListTest, AListDrawsWhicheverSceneItIsGiven) {
  for (const char* name : {"a", "b", "c"})
    engine.scene.CreateNode(name).AddComponent<SpriteView>(name);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "c"}));
  Scene other;
  other.CreateNode("d").AddComponent<SpriteView>("d");
  for (int round = 0; round < 2; ++round) {
    list.Build(other, engine.camera);
    ASSERT_EQ(list.Size(), 1u) << round;
    EXPECT_EQ(list.Items()[0].sprite, "d");
    EXPECT_EQ(Drawn(), (std::vector<std::string>{"a", "b", "c"})) << round;
  }
}

// ---- Culling ----

// The screen spans x in [-5, 5] and y in [-10, 10]. A node that promises
// its sprites lie within its cull radius is passed by when that circle is
// wholly off screen (a pixel or two to spare), its particles never.
TEST_F(RenderListTest, OffScreenCullNodesLeaveOutTheirSpritesButNotTheirGrains) {
  struct Case {
    const char* name;
    Vec3 at;
    float scale;
  };
  const std::vector<Case> cases{
      {"inside", {0, 0, 0}, 1},
      {"reaching in", {5.9f, 0, 0}, 1},   // its circle reaches x = 4.9
      {"scaled in", {-7, 9, 0}, 2.5f},    // radius 2.5 reaches x = -4.5
      {"beyond", {6.1f, 0, 0}, 1},
      {"below", {0, -11.5f, 0}, 1},
      {"shrunk", {-5.4f, 0, 0}, 0.3f},
  };
  for (const Case& c : cases) {
    SceneNode& node = engine.scene.CreateNode(c.name);
    node.SetLocalPosition(c.at);
    node.SetLocalScale(Vec3::One() * c.scale);
    node.SetCullRadius(1);
    node.CreateChild("piece").AddComponent<SpriteView>(c.name);
  }
  ParticleSettings settings;
  settings.burstCount = 1;
  settings.startSpeed = 0;
  settings.sprite = "grain";
  SceneNode& far = engine.scene.Root().Child(3).CreateChild("tap");
  far.AddComponent<ParticleEmitter>(settings);  // idle: nothing to draw
  SceneNode& sand = engine.scene.Root().Child(4).CreateChild("sand");
  sand.SetWorldPosition({0, 0, 0});  // its grains fly on screen
  sand.AddComponent<ParticleEmitter>(settings).Play();

  EXPECT_EQ(Drawn(), (std::vector<std::string>{"inside", "reaching in", "scaled in", "grain"}));
  engine.scene.Root().Child(4).SetLocalPosition({0, 0, 0});
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"inside", "reaching in", "scaled in", "below", "grain"}))
      << "back on screen";
}

// A cull test holds only for the circle and the place it was made for,
// even when the same frame changes the cell's tree: then the cell is
// worked out again while its pieces are kept as they were.
TEST_F(RenderListTest, ACellIsCulledAfreshWhenItsCircleChangesWithItsTree) {
  struct Case {
    const char* name;
    Vec3 from;
    float radius;
    std::function<void(SceneNode&)> change;
    bool shown;
  };
  const std::vector<Case> cases{
      // At x = 6 a circle of 1.5 reaches x = 4.5 on screen, one of 0.5 does not.
      {"circle shrinks off screen", {6, 0, 0}, 1.5f, [](SceneNode& c) { c.SetCullRadius(0.5f); }, false},
      {"circle grows on screen", {6, 0, 0}, 0.5f, [](SceneNode& c) { c.SetCullRadius(1.5f); }, true},
      {"moves off as an effect comes", {0, 0, 0}, 1, [](SceneNode& c) {
         c.SetLocalPosition({8, 0, 0});
         c.CreateChild("sand");
       }, false},
      {"moves on as a piece goes", {8, 0, 0}, 1, [](SceneNode& c) {
         c.SetLocalPosition({0, 0, 0});
         c.Child(1).SetActive(false);
       }, true},
  };
  for (const Case& c : cases) {
    engine.scene.Clear();
    SceneNode& cell = engine.scene.CreateNode("cell");
    cell.SetLocalPosition(c.from);
    cell.SetCullRadius(c.radius);
    cell.CreateChild("piece").AddComponent<SpriteView>("piece");
    cell.CreateChild("other piece").AddComponent<SpriteView>("other piece");
    Drawn();
    c.change(cell);
    EXPECT_EQ(!Drawn().empty(), c.shown) << c.name;
    RenderList fresh;
    fresh.Build(engine.scene, engine.camera);
    ExpectSameItems(list, fresh, c.name);
  }
}

// ---- Kept and fresh ----

// A list kept from build to build reuses what it worked out before; after
// any mix of changes to the tree, the sprites and the camera it must draw
// exactly what a list built from nothing draws. Boards of a few sizes, as
// each falls into other patterns of reused memory and places, each with a
// few sequences of changes: rare mixes (a cell reshaped in the frame it
// moves) show up only in some.
class KeptRenderListTest : public RenderListTest,
                           public ::testing::WithParamInterface<std::tuple<int, uint32_t>> {};

TEST_P(KeptRenderListTest, DrawsWhatAFreshListDraws) {
  std::vector<Ref<SceneNode>> nodes;
  std::vector<Ref<SpriteView>> sprites;
  const auto addSprite = [&](SceneNode& node, int order) {
    SpriteView& sprite = node.AddComponent<SpriteView>("s" + std::to_string(sprites.size()));
    sprite.SetSortingOrder(order);
    sprite.SetFloat("_FadeAmount", 0);
    sprites.emplace_back(&sprite);
  };
  std::vector<Ref<ParticleEmitter>> emitters;
  ParticleSettings sand;
  sand.burstCount = 3;
  sand.sprite = "grain";
  // Grains in a node with no sprite, as a cell's sand and tap effects are.
  const auto addEmitter = [&](SceneNode& parent, size_t at) {
    SceneNode& node = parent.CreateChild("sand", at);
    nodes.emplace_back(&node);
    emitters.emplace_back(&node.AddComponent<ParticleEmitter>(sand));
  };
  // A cell that promises a cull radius, with pieces, as a board has.
  const auto addCell = [&](SceneNode& parent, Vec3 at) {
    SceneNode& cell = parent.CreateChild("cell");
    cell.SetLocalPosition(at);
    cell.SetCullRadius(1.5f);
    nodes.emplace_back(&cell);
    addSprite(cell, static_cast<int>(sprites.size() % 3));
    for (int j = 0; j < 3; ++j) {
      SceneNode& piece = cell.CreateChild("piece");
      piece.SetLocalPosition({0.3f * static_cast<float>(j), 0, 0});
      nodes.emplace_back(&piece);
      addSprite(piece, j - 1);
    }
    addEmitter(cell, cell.ChildCount());
    return &cell;
  };
  // Cells on the root and many more in a board, whose changes are mostly
  // deep in one cell.
  for (int i = 0; i < 6; ++i)
    addCell(engine.scene.Root(), {static_cast<float>(i * 2 - 5), static_cast<float>(i * 3 - 8), 0});
  SceneNode& board = engine.scene.CreateNode("board");
  nodes.emplace_back(&board);
  const auto [cells, seed] = GetParam();
  for (int i = 0; i < cells; ++i)
    addCell(board, {static_cast<float>(i % 6) * 1.5f - 4, static_cast<float>(i / 6) * 2.5f - 6, 0});
  engine.scene.CreateNode("label").AddComponent<UiLabel>(UiLayout::FullScreen(), "Level 9");
  emitters[2]->Play();

  std::mt19937 random(seed);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  const auto coin = [&](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(random() % 1000) / 1000.0f;
  };
  // Among those still alive.
  const auto anyOf = [&](auto& refs) -> decltype(refs[0].Get()) {
    std::erase_if(refs, [](const auto& ref) { return !ref; });
    return refs.empty() ? nullptr : refs[pick(refs.size())].Get();
  };
  const auto anyNode = [&] { return anyOf(nodes); };
  const auto anySprite = [&] { return anyOf(sprites); };
  const auto anyEmitter = [&] { return anyOf(emitters); };
  const auto restyle = [&] {
    SpriteView* s = anySprite();
    if (!s) return;
    switch (pick(4)) {
      case 0: s->SetColor({coin(0, 1), 1, 1, 1}); break;
      case 1: s->SetSize({coin(0.5f, 2), 1}); break;
      case 2: s->SetFloat("_FadeAmount", coin(0, 1)); break;
      default: s->SetSprite("other"); break;
    }
  };
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"nothing", [] {}},
      {"a node moves", [&] { if (SceneNode* n = anyNode()) n->SetLocalPosition({coin(-6, 6), coin(-11, 11), 0}); }},
      {"a node turns", [&] { if (SceneNode* n = anyNode()) n->SetLocalRotation(coin(-180, 180)); }},
      // Every frame of a drag: the kept corners and cull circles only go
      // through the camera again, and cells near the edge come and go.
      {"the camera pans a little", [&] {
         engine.camera.position = engine.camera.position + Vec2{coin(-0.5f, 0.5f), coin(-0.5f, 0.5f)};
       }},
      {"a node scales", [&] { if (SceneNode* n = anyNode()) n->SetLocalScale(Vec3::One() * coin(0.5f, 1.5f)); }},
      {"a node turns on or off", [&] { if (SceneNode* n = anyNode()) n->SetActive(!n->ActiveSelf()); }},
      {"a sprite turns on or off", [&] { if (SpriteView* s = anySprite()) s->SetEnabled(!s->Enabled()); }},
      {"a sprite's order changes", [&] { if (SpriteView* s = anySprite()) s->SetSortingOrder(static_cast<int>(pick(4))); }},
      // In one frame, as cells leave a board: their sprites lifted over the
      // rest, one of them put out; the list edits its items in place.
      {"a few cells leave", [&] {
         for (size_t cell = pick(4); cell > 0; --cell) {
           SceneNode* n = anyNode();
           if (!n) return;
           const std::vector<SpriteView*> own = n->GetComponentsInChildren<SpriteView>();
           for (SpriteView* s : own) s->SetSortingOrder(s->SortingOrder() + 3);
           if (!own.empty()) own.back()->SetEnabled(false);
         }
       }},
      {"a sprite's look changes", restyle},
      // More than the record of changes holds.
      {"a great many looks change", [&] { for (int i = 0; i < 5000; ++i) restyle(); }},
      {"a node changes parent", [&] {
         SceneNode* n = anyNode();
         SceneNode* to = anyNode();
         if (n && to && to != n && !to->IsDescendantOf(*n)) n->SetParent(to, pick(2) == 0);
       }},
      {"a node changes place among its siblings", [&] {
         if (SceneNode* n = anyNode()) n->SetSiblingIndex(static_cast<int>(pick(4)));
       }},
      {"a cull radius changes", [&] { if (SceneNode* n = anyNode()) n->SetCullRadius(coin(-1, 2)); }},
      {"a cell comes", [&] {
         SceneNode* parent = pick(3) == 0 ? anyNode() : nullptr;
         addCell(parent ? *parent : engine.scene.Root(), {coin(-6, 6), coin(-11, 11), 0});
       }},
      {"an effect comes among a node's children", [&] {
         if (SceneNode* n = anyNode()) addEmitter(*n, pick(n->ChildCount() + 1));
       }},
      {"an emitter plays", [&] { if (ParticleEmitter* e = anyEmitter()) e->Play(); }},
      {"a node goes", [&] { if (SceneNode* n = anyNode()) engine.scene.DestroyNow(*n); }},
      {"a sprite goes", [&] { if (SpriteView* s = anySprite()) engine.scene.DestroyNow(*s); }},
      {"the camera moves", [&] { engine.camera.position = {coin(-3, 3), coin(-3, 3)}; }},
      {"the camera zooms", [&] { engine.camera.orthographicSize = coin(3, 12); }},
  };
  // A fresh list takes the sprites' places in its own keeping, which makes
  // the kept one start over; it is built only every few steps, so that the
  // kept one mostly builds on itself.
  for (int step = 0; step < 3000; ++step) {
    // Often nothing but motion, and looks change in about half the frames;
    // at times several changes come in one frame (a node gone and another
    // made may take its memory).
    const auto& [name, change] = changes[pick(3) == 0 ? pick(changes.size()) : pick(4)];
    change();
    if (pick(8) == 0)
      for (size_t more = 1 + pick(4); more > 0; --more) changes[pick(changes.size())].second();
    if (pick(2) == 0) restyle();
    list.Build(engine.scene, engine.camera);
    if (step % 4 != 3) continue;
    RenderList fresh;
    fresh.Build(engine.scene, engine.camera);
    ASSERT_NO_FATAL_FAILURE(ExpectSameItems(list, fresh, "step " + std::to_string(step) + ", " + name));
  }
}

INSTANTIATE_TEST_SUITE_P(BoardCells, KeptRenderListTest,
                         ::testing::Combine(::testing::Values(12, 30),
                                            ::testing::Values(15u, 102u, 106u, 112u, 121u)),
                         [](const auto& info) {
                           return std::to_string(std::get<0>(info.param)) + "CellsSeed" +
                                  std::to_string(std::get<1>(info.param));
                         });

}  // namespace
}  // namespace gf
