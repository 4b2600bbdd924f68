// The triangles a renderer draws: an item with a clip rectangle is cut to it,
// with its texture and colour where they were, and leaves nothing outside.
#include "platform/render/QuadBatch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteView.h"

namespace gf {
namespace {

// The screen's pixels are the target's, the target's y from the top.
constexpr Vec2 kScreen{1000, 2000};

class QuadBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine.camera.screenSize = kScreen;
    engine.camera.orthographicSize = 10;  // 100 pixels a unit, origin mid-screen
    SpriteAtlas atlas = PackSprites({{"tile", 8, 8, std::vector<uint8_t>(8 * 8 * 4, 255)}}, 64, 16);
    tile = *atlas.Find("tile");
    atlasSize = {static_cast<float>(atlas.width), static_cast<float>(atlas.height)};
    std::string error;
    ASSERT_TRUE(batch.Init(atlas, GRAINFALL_DEFAULT_FONT, error)) << error;
  }

  // A 2 x 2 unit tile at the world's origin: 200 pixels square mid-screen.
  SceneNode& Tile(float turn = 0) {
    SceneNode& node = engine.scene.CreateNode("tile");
    node.AddComponent<SpriteView>("tile").SetSize({2, 2});
    node.SetLocalRotation(turn);
    return node;
  }

  void Build() {
    list.Build(engine.scene, engine.camera);
    batch.Build(list, kScreen, {0, 0, static_cast<int>(kScreen.x), static_cast<int>(kScreen.y)});
  }

  // The triangles' summed area in target pixels, and whether every corner
  // lies within `box` (target pixels from the top left).
  float Area() const {
    float area = 0;
    const auto& v = batch.Vertices();
    const auto& i = batch.Indices();
    for (size_t k = 0; k + 2 < i.size(); k += 3) {
      const QuadVertex &a = v[static_cast<size_t>(i[k])], &b = v[static_cast<size_t>(i[k + 1])],
                       &c = v[static_cast<size_t>(i[k + 2])];
      area += std::abs((b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y)) * 0.5f;
    }
    return area;
  }
  bool AllWithin(float left, float top, float right, float bottom) const {
    for (int k : batch.Indices()) {
      const QuadVertex& p = batch.Vertices()[static_cast<size_t>(k)];
      if (p.x < left - 1e-3f || p.x > right + 1e-3f || p.y < top - 1e-3f || p.y > bottom + 1e-3f) return false;
    }
    return true;
  }

  Engine engine;
  RenderList list;
  QuadBatch batch;
  AtlasSprite tile;
  Vec2 atlasSize;
};

TEST_F(QuadBatchTest, AClippedTileKeepsOnlyItsPartInsideTheRectangle) {
  SceneNode& board = engine.scene.CreateNode("board");
  Tile().SetParent(&board, true);
  Build();
  EXPECT_NEAR(Area(), 200 * 200, 1);

  // Screen x 300 to 550, y 1000 to 1100: of the tile (x and y 900 to 1100),
  // the part from x 400 to 550 in its top half.
  board.SetClipRect(Rect{{425, 1050}, {250, 100}});
  Build();
  EXPECT_NEAR(Area(), 150 * 100, 1);
  EXPECT_TRUE(AllWithin(400, 900, 550, 1000));
  // The cut runs through the texture where it runs through the tile: the
  // corner at the screen's (550, 1000) is three quarters across and half up.
  bool found = false;
  for (const QuadVertex& p : batch.Vertices()) {
    if (std::abs(p.x - 550) > 1e-3f || std::abs(p.y - 1000) > 1e-3f) continue;
    EXPECT_NEAR(p.u * atlasSize.x, tile.x + tile.w * 0.75f, 1e-3f);
    EXPECT_NEAR(p.v * atlasSize.y, tile.y + tile.h * 0.5f, 1e-3f);
    found = true;
  }
  EXPECT_TRUE(found);

  board.SetClipRect(Rect{{100, 100}, {50, 50}});  // nowhere near
  Build();
  EXPECT_TRUE(batch.Indices().empty());
}

TEST_F(QuadBatchTest, ATurnedTileIsCutToTheRectangleToo) {
  SceneNode& board = engine.scene.CreateNode("board");
  Tile(30).SetParent(&board, true);
  board.SetClipRect(Rect{{500, 1000}, {60, 2000}});  // a band down the middle
  Build();
  EXPECT_TRUE(AllWithin(470, 0, 530, 2000));
  // Every upright line so near the middle of a square turned 30 degrees
  // crosses its top and bottom sides, which stand 200 / cos 30 apart there.
  EXPECT_NEAR(Area(), 60 * 200 / std::cos(30 * kPi / 180), 2);
}

}  // namespace
}  // namespace gf
