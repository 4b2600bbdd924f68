// A landscape screen drawn offscreen: the portrait game in the middle and the
// background, not black, at its sides, windows and all.
#if GRAINFALL_HAVE_SDL

#include <gtest/gtest.h>

#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/SpriteArt.h"
#include "platform/Engine.h"
#include "platform/sdl/SdlOffscreen.h"
#include "platform/sdl/SdlRenderer.h"

namespace gf {
namespace {

// Wide enough that SDL's software renderer once faulted on the pause
// window's dim stretched over it.
constexpr Vec2i kScreen{1500, 1080};

TEST(LandscapeRenderTest, SidesShowTheBackgroundUnderEveryWindow) {
  std::string error;
  GameOptions options;
  options.screen = kScreen;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  // Sprites as fine as the driver's --render draws them on this screen.
  const float pixelsPerUnit = game->ScreenLayout().PixelsPerUnit() * 1.3f;
  std::unique_ptr<SdlOffscreen> renderer = SdlOffscreen::Open(
      kScreen, BuildSpriteAtlas(pixelsPerUnit, SdlRenderer::kGlyphRows), GRAINFALL_DEFAULT_FONT, error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  renderer->Renderer().SetBackdrop("background");
  Driver driver(*game, {1.0f / 60, renderer.get()});
  Engine& engine = game->GetEngine();
  const Rect frame = game->ScreenLayout().frame;
  ASSERT_LT(frame.size.x, kScreen.x * 0.6f) << "a portrait column";

  for (const char* step : {"wait 3", "press pause"}) {
    SCOPED_TRACE(step);
    std::ostringstream out;
    ASSERT_TRUE(driver.Execute(step, out, error)) << error;
    ASSERT_TRUE(driver.Execute("frames 2", out, error)) << error;
    renderer->Render(engine.scene, engine.camera);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer->ReadPixels(rgba, error)) << error;
    // Left and right of the column, from top to bottom, against the same
    // row just inside the column's edge, where nothing else is drawn.
    for (int y = 40; y < kScreen.y - 40; y += 100) {
      const size_t row = static_cast<size_t>(y) * kScreen.x;
      for (int x : {5, kScreen.x - 6}) {
        const size_t side = (row + static_cast<size_t>(x)) * 4;
        const size_t inside = (row + static_cast<size_t>(frame.Min().x + 2)) * 4;
        const int sum = rgba[side] + rgba[side + 1] + rgba[side + 2];
        EXPECT_GT(sum, 150) << "black at " << x << ", " << y;
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(rgba[side + k], rgba[inside + k], 3) << x << ", " << y;
      }
    }
  }
}

}  // namespace
}  // namespace gf

#endif
