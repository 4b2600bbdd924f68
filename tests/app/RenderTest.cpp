// Real frames from the SDL renderer, drawn offscreen: the first level after
// its intro shows each tile's colour where the driver says the tile is.
#if GRAINFALL_HAVE_SDL

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/SpriteArt.h"
#include "level/LevelLoader.h"
#include "platform/Engine.h"
#include "platform/SpriteView.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"

namespace gf {
namespace {

constexpr Vec2i kScreen{540, 960};

std::unique_ptr<SdlOffscreen> OpenRenderer(std::string& error) {
  return SdlOffscreen::Open(kScreen, BuildSpriteAtlas(64, SdlRenderer::kGlyphRows),
                            GRAINFALL_DEFAULT_FONT, error);
}

struct Rgb8 {
  int r, g, b;
};

Rgb8 PixelAt(const std::vector<uint8_t>& rgba, Vec2 screen) {
  const int x = static_cast<int>(screen.x), y = kScreen.y - 1 - static_cast<int>(screen.y);
  const size_t i = static_cast<size_t>((y * kScreen.x + x) * 4);
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TEST(RenderTest, TheFirstLevelShowsEachTileInItsColourWhereTheDumpPutsIt) {
  std::string error;
  GameOptions options;
  options.screen = kScreen;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;

  Driver driver(*game, {1.0f / 60, renderer.get()});
  std::ostringstream out;
  ASSERT_TRUE(driver.Execute("wait 3", out, error)) << error;
  const nlohmann::json dump = driver.Dump();
  Engine& engine = game->GetEngine();
  renderer->Render(engine.scene, engine.camera);
  std::vector<uint8_t> rgba;
  ASSERT_TRUE(renderer->ReadPixels(rgba, error)) << error;

  const CellLibrary library = LevelLoader().LoadCellLibrary(Game::ShippedColorsPath());
  // A third of a cell down and left of the centre: off any group's arrow.
  const float offset = engine.camera.PixelsPerUnit() * dump["map"]["scale"].get<float>() / 3;
  int checked = 0;
  for (const nlohmann::json& cell : dump["cells"]) {
    if (cell["state"] != "idle") continue;
    const Vec2 at{cell["screen"][0].get<float>() - offset, cell["screen"][1].get<float>() - offset};
    const Rgba want = library.Get(static_cast<ColorId>(cell["colorId"].get<int>())).color;
    const Rgb8 got = PixelAt(rgba, at);
    // The body is its colour, shaded by a tenth at its rim.
    for (auto [channel, wanted] : {std::pair{got.r, want.r}, {got.g, want.g}, {got.b, want.b}})
      EXPECT_NEAR(channel, wanted * 255 * 0.9, 0.06 * 255) << cell["name"];
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(renderer->Renderer().DrawCalls(), 1);
}

// At 0.59 the tile's sand look is on: paler and grainy; at 0 the plain tile.
TEST(RenderTest, FadeAmountTurnsATileToSand) {
  std::string error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  Engine engine;
  engine.camera.screenSize = {static_cast<float>(kScreen.x), static_cast<float>(kScreen.y)};
  SpriteView& tile = engine.scene.CreateNode("Tile").AddComponent<SpriteView>("tile");
  tile.SetSize({6, 6});  // 300 pixels on this screen, in its middle
  tile.SetColor({0.2f, 0.4f, 0.9f, 1});
  auto draw = [&](float fade) {
    tile.SetFloat("_FadeAmount", fade);
    renderer->Render(engine.scene, engine.camera);
    std::vector<uint8_t> rgba;
    EXPECT_TRUE(renderer->ReadPixels(rgba, error)) << error;
    return rgba;
  };
  const std::vector<uint8_t> plain = draw(0), sand = draw(0.59f);
  // Over the tile's middle: the sand is lighter on the whole, and speckled.
  double plainSum = 0, sandSum = 0;
  int sandMin = 255, sandMax = 0;
  for (int y = 400; y < 560; ++y)
    for (int x = 190; x < 350; ++x) {
      const size_t i = static_cast<size_t>((y * kScreen.x + x) * 4);
      plainSum += plain[i];
      sandSum += sand[i];
      sandMin = std::min<int>(sandMin, sand[i]);
      sandMax = std::max<int>(sandMax, sand[i]);
    }
  EXPECT_GT(sandSum, plainSum * 1.3);
  EXPECT_GT(sandMax - sandMin, 40);
}

}  // namespace
}  // namespace gf

#endif
