// Real frames from the SDL renderer, drawn offscreen: the first level after
// its intro shows each tile's colour where the driver says the tile is.
#if GRAINFALL_HAVE_SDL

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>
#include <sstream>

#include "app/Driver.h"
#include "app/Game.h"
#include "app/SpriteArt.h"
#include "board/CellTemplate.h"
#include "input/LevelTouchController.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/render/SpriteView.h"
#include "platform/backends/sdl/SdlOffscreen.h"
#include "platform/backends/sdl/SdlRenderer.h"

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

// A frame drawn offscreen once the driver has run `script` on a game with
// `options` on the test screen, and the dump that goes with it.
struct Shot {
  nlohmann::json dump;
  std::vector<uint8_t> rgba;
  float unit = 0;  // a board cell's size in pixels
};

void Take(SdlOffscreen& renderer, GameOptions options, const std::string& script, Shot& shot) {
  std::string error;
  options.screen = kScreen;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {1.0f / 60, &renderer});
  std::ostringstream out;
  ASSERT_TRUE(driver.Execute(script, out, error)) << error;
  shot.dump = driver.Dump();
  Engine& engine = game->GetEngine();
  shot.unit = engine.camera.PixelsPerUnit() * shot.dump["map"]["scale"].get<float>();
  renderer.Render(engine.scene, engine.camera);
  ASSERT_TRUE(renderer.ReadPixels(shot.rgba, error)) << error;
}

Rgb8 PixelAt(const std::vector<uint8_t>& rgba, Vec2 screen) {
  const int x = static_cast<int>(screen.x), y = kScreen.y - 1 - static_cast<int>(screen.y);
  const size_t i = static_cast<size_t>((y * kScreen.x + x) * 4);
  return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

TEST(RenderTest, TheFirstLevelShowsEachTileInItsColourWhereTheDumpPutsIt) {
  std::string error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(Take(*renderer, {}, "wait 3", shot));

  const CellLibrary library = LevelLoader().LoadCellLibrary(Game::ShippedColorsPath());
  // A third of a cell down and left of the centre: off any group's arrow.
  const float offset = shot.unit / 3;
  int checked = 0;
  for (const nlohmann::json& cell : shot.dump["cells"]) {
    if (cell["state"] != "idle") continue;
    const Vec2 at{cell["screen"][0].get<float>() - offset, cell["screen"][1].get<float>() - offset};
    const Rgba want = library.Get(static_cast<ColorId>(cell["colorId"].get<int>())).color;
    const Rgb8 got = PixelAt(shot.rgba, at);
    // The body is its colour, shaded by a tenth at its rim.
    for (auto [channel, wanted] : {std::pair{got.r, want.r}, {got.g, want.g}, {got.b, want.b}})
      EXPECT_NEAR(channel, wanted * 255 * 0.9, 0.06 * 255) << cell["name"];
    ++checked;
  }
  EXPECT_GT(checked, 0);
  EXPECT_EQ(renderer->Renderer().DrawCalls(), 1);
}

// With the symbols switch on, each tile's top left corner shows its colour's
// symbol, a white shape on a dark rim; with it off, the same frame of the
// same game shows the tile's own colour there.
TEST(RenderTest, TilesShowTheirSymbolOnlyWithTheSwitchOn) {
  std::string error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  Shot shot[2];
  for (const bool on : {false, true}) {
    auto store = std::make_unique<MemoryKeyValueStore>();
    store->SetInt("LEVEL_INDEX", 20);  // a board of many colours, no tutorial on it
    if (on) store->SetInt("symbols_enabled", 1);
    GameOptions options;
    options.store = std::move(store);
    ASSERT_NO_FATAL_FAILURE(Take(*renderer, std::move(options), "wait 3", shot[on]));
  }
  const nlohmann::json& dump = shot[1].dump;
  const float unit = shot[1].unit;

  // The symbol stands in whichever corner of its tile keeps it clear of its
  // group's arrow.
  const CellTemplateSettings cellTemplate;
  const int half = static_cast<int>(unit * 0.12f);
  const float k = cellTemplate.bodySize / 2 - cellTemplate.symbolInset - cellTemplate.symbolSize / 2;
  int cells = 0;
  for (const nlohmann::json& cell : dump["cells"]) {
    if (cell["state"] != "idle") continue;
    const Vec2 centre{cell["screen"][0].get<float>(), cell["screen"][1].get<float>()};
    bool marked = false;
    for (Vec2 side : {Vec2{-1, 1}, Vec2{1, 1}, Vec2{-1, -1}, Vec2{1, -1}}) {
      const Vec2 corner = centre + side * (k * unit);
      bool dark = false, bright = false;
      int differ = 0;
      for (int dy = -half; dy <= half; ++dy)
        for (int dx = -half; dx <= half; ++dx) {
          const Vec2 at = corner + Vec2{static_cast<float>(dx), static_cast<float>(dy)};
          const Rgb8 p = PixelAt(shot[1].rgba, at), q = PixelAt(shot[0].rgba, at);
          dark = dark || std::max({p.r, p.g, p.b}) < 45;
          bright = bright || std::min({p.r, p.g, p.b}) > 215;
          if (std::abs(p.r - q.r) + std::abs(p.g - q.g) + std::abs(p.b - q.b) > 120) ++differ;
        }
      marked = marked || (dark && bright && differ > half * half / 2);
    }
    ++cells;
    EXPECT_TRUE(marked) << cell["name"] << ": no corner shows a white shape on a dark rim that the switch brings";
  }
  EXPECT_GT(cells, 10);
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

// The white of a tile's arrow around a screen point, as pixel offsets (y up)
// within `half` pixels.
std::set<std::pair<int, int>> ArrowMask(const std::vector<uint8_t>& rgba, Vec2 centre, int half) {
  std::set<std::pair<int, int>> mask;
  for (int dy = -half; dy <= half; ++dy)
    for (int dx = -half; dx <= half; ++dx) {
      const Rgb8 p = PixelAt(rgba, centre + Vec2{static_cast<float>(dx), static_cast<float>(dy)});
      if (p.r > 235 && p.g > 235 && p.b > 235) mask.emplace(dx, dy);
    }
  return mask;
}

// An up arrow's mask turned to point along `direction` (0 up, 1 down, 2 left, 3 right).
std::set<std::pair<int, int>> Turned(const std::set<std::pair<int, int>>& up, int direction) {
  std::set<std::pair<int, int>> out;
  for (auto [x, y] : up) {
    if (direction == 1) out.emplace(-x, -y);
    else if (direction == 2) out.emplace(-y, x);
    else if (direction == 3) out.emplace(y, -x);
    else out.emplace(x, y);
  }
  return out;
}

// Shared over all, at the best shift of a pixel either way (centres fall between pixels).
double Overlap(const std::set<std::pair<int, int>>& a, const std::set<std::pair<int, int>>& b) {
  double best = 0;
  for (int sy = -1; sy <= 1; ++sy)
    for (int sx = -1; sx <= 1; ++sx) {
      size_t shared = 0;
      for (auto [x, y] : a) shared += b.count({x + sx, y + sy});
      best = std::max(best, static_cast<double>(shared) / static_cast<double>(a.size() + b.size() - shared));
    }
  return best;
}

// Arrows are one sprite turned per direction; the software renderer once
// drew Left and Right as Up and Down.
TEST(RenderTest, EachArrowPointsItsWay) {
  std::string error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  GameOptions options;
  options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/driver/arrows.json";
  Shot shot;
  ASSERT_NO_FATAL_FAILURE(Take(*renderer, std::move(options), "frames 10", shot));

  const int half = static_cast<int>(shot.unit * 0.4f);
  std::map<int, std::set<std::pair<int, int>>> masks;
  for (const nlohmann::json& cell : shot.dump["cells"])
    masks[cell["direction"].get<int>()] =
        ArrowMask(shot.rgba, {cell["screen"][0].get<float>(), cell["screen"][1].get<float>()}, half);
  ASSERT_EQ(masks.size(), 4u);
  const auto& up = masks[0];
  ASSERT_GT(up.size(), 50u) << "no arrow drawn";
  // The head is the wide end: the up arrow is wider in its top third than in its bottom one.
  auto widthNear = [&](bool top) {
    std::set<int> xs;
    for (auto [x, y] : up)
      if (top ? y > half / 3 : y < -half / 3) xs.insert(x);
    return xs.size();
  };
  EXPECT_GT(widthNear(true), widthNear(false) + 4);
  // Every arrow matches the up arrow turned its way better than turned any other way.
  const char* names[] = {"up", "down", "left", "right"};
  for (int direction = 1; direction < 4; ++direction) {
    int best = 0;
    double bestOverlap = 0;
    for (int turn = 0; turn < 4; ++turn) {
      const double overlap = Overlap(Turned(up, turn), masks[direction]);
      if (overlap > bestOverlap) std::tie(best, bestOverlap) = std::pair{turn, overlap};
    }
    EXPECT_STREQ(names[best], names[direction]) << "the " << names[direction] << " arrow";
  }
}

// A board zoomed in far is drawn only in the board's area: with the board
// hidden, everything outside that area (the top bar, the tray, the
// see-through buffer sockets) shows as it did with the board.
TEST(RenderTest, AZoomedInBoardStaysInsideTheBoardsArea) {
  std::string error;
  std::unique_ptr<SdlOffscreen> renderer = OpenRenderer(error);
  if (!renderer) GTEST_SKIP() << "no SDL renderer here: " << error;
  GameOptions options;
  options.screen = kScreen;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  Driver driver(*game, {1.0f / 60, renderer.get()});
  std::ostringstream out;
  for (const char* line : {"load 12", "wait 3", "slider 2.5", "wait 1"})
    ASSERT_TRUE(driver.Execute(line, out, error)) << error;
  Engine& engine = game->GetEngine();
  SceneNode* grid = game->TouchController()->mapRoot.Get();
  ASSERT_TRUE(grid);
  std::vector<uint8_t> with, without;
  renderer->Render(engine.scene, engine.camera);
  ASSERT_TRUE(renderer->ReadPixels(with, error)) << error;
  grid->SetActive(false);
  renderer->Render(engine.scene, engine.camera);
  ASSERT_TRUE(renderer->ReadPixels(without, error)) << error;

  const Rect area = game->ScreenLayout().board;
  int inside = 0, outsideDiffer = 0;
  for (int y = 0; y < kScreen.y; y += 3)
    for (int x = 0; x < kScreen.x; x += 3) {
      const Vec2 at{x + 0.5f, y + 0.5f};
      const Rgb8 a = PixelAt(with, at), b = PixelAt(without, at);
      const bool differ = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
      if (!differ) continue;
      // A pixel's width of slack at the area's edge, where the cut falls.
      const bool within = at.x > area.Min().x - 1 && at.x < area.Max().x + 1 && at.y > area.Min().y - 1 &&
                          at.y < area.Max().y + 1;
      if (within) ++inside;
      else if (++outsideDiffer <= 5) ADD_FAILURE() << "the board shows at " << x << ", " << y;
    }
  EXPECT_GT(inside, 1000) << "the board is drawn in its area";
  EXPECT_EQ(outsideDiffer, 0);
}

}  // namespace
}  // namespace gf

#endif
