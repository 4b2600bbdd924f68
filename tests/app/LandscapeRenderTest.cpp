// A landscape screen drawn offscreen: the board on the left, the tray on the
// right, and the background, not black, at the screen's sides, windows and
// all.
#if GRAINFALL_HAVE_SDL

#include <gtest/gtest.h>

#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/SpriteArt.h"
#include "platform/engine/Engine.h"
#include "platform/backends/sdl/SdlOffscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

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
  const Layout& layout = game->ScreenLayout();
  ASSERT_TRUE(layout.landscape);
  ASSERT_LE(layout.board.Max().x, layout.tray.Min().x) << "side by side";

  for (const char* step : {"wait 3", "press pause"}) {
    SCOPED_TRACE(step);
    std::ostringstream out;
    ASSERT_TRUE(driver.Execute(step, out, error)) << error;
    ASSERT_TRUE(driver.Execute("frames 2", out, error)) << error;
    renderer->Render(engine.scene, engine.camera);
    std::vector<uint8_t> rgba;
    ASSERT_TRUE(renderer->ReadPixels(rgba, error)) << error;
    // Down the screen's right edge, beside the tray, where only the
    // background (dimmed, under a window) is drawn: never black.
    for (int y = 40; y < kScreen.y - 40; y += 100) {
      const size_t at = (static_cast<size_t>(y) * kScreen.x + static_cast<size_t>(kScreen.x - 6)) * 4;
      EXPECT_GT(rgba[at] + rgba[at + 1] + rgba[at + 2], 150) << "black at the right edge, " << y;
    }
  }
}

}  // namespace
}  // namespace gf

#endif
