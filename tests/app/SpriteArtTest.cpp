#include "app/SpriteArt.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <string>
#include <vector>

#include "records/CellLibrary.h"
#include "board/CellTemplate.h"
#include "level/LevelLoader.h"

namespace gf {
namespace {

struct Pixel {
  int r, g, b, a;
};

// fx and fy are fractions of the sprite's size, so tests need not know its pixel dimensions. The
// clamp makes 1 mean the last pixel: with w = 64, fx = 1 gives 64, held to 63 instead of reading a
// neighbour.
Pixel At(const SpriteAtlas& atlas, const AtlasSprite& s, float fx, float fy) {
  const int x = s.x + std::clamp(static_cast<int>(fx * s.w), 0, s.w - 1);
  const int y = s.y + std::clamp(static_cast<int>(fy * s.h), 0, s.h - 1);
  // Rows are stored one after another, four bytes a pixel: in an atlas 256 wide, x = 3, y = 2
  // starts at byte (2 * 256 + 3) * 4 = 2060.
  const size_t i = static_cast<size_t>((y * atlas.width + x) * 4);
  return {atlas.rgba[i], atlas.rgba[i + 1], atlas.rgba[i + 2], atlas.rgba[i + 3]};
}

// Built once: every test reads the same atlas.
class SpriteArtTest : public ::testing::Test {
 protected:
  static const SpriteAtlas& Atlas() {
    static const SpriteAtlas atlas = BuildSpriteAtlas(64, 16);
    return atlas;
  }
  const SpriteAtlas* atlas_ = &Atlas();
};

TEST_F(SpriteArtTest, HoldsEverySpriteTheGameNamesInsideTheTexture) {
  std::vector<std::string> wanted = {"tile", "tile_sand", "tile_edge_up", "tile_edge_down",
                                     "tile_edge_left", "tile_edge_right", "tile_corner_ur",
                                     "tile_corner_ul", "tile_corner_dr", "tile_corner_dl",
                                     "tile_fill", "arrow", "arrow_outline", "shadow", "grain",
                                     "puff", "particle", "slot", "lid", "form_bg", "cap",
                                     "praise_1", "praise_2", "praise_3", "hand", "slider_track",
                                     "slider_fill", "slider_handle", "banner", "panel",
                                     "icon_pause", "icon_restart", "icon_next", "icon_previous",
                                     "icon_sound_on", "icon_sound_off", "icon_vibration_on",
                                     "icon_vibration_off"};
  for (const std::string& name : SpriteNames()) wanted.push_back(name);
  for (const std::string& name : wanted) {
    const AtlasSprite* s = atlas_->Find(name);
    // Asserted, not just expected, because the checks below dereference the pointer.
    ASSERT_NE(s, nullptr) << name;
    EXPECT_GT(s->w, 0) << name;
    EXPECT_LE(s->x + s->w, atlas_->width) << name;
    // Measured against freeTop, not height, so a sprite reaching into the reserved rows fails.
    // Those rows number 16, the second argument given to BuildSpriteAtlas.
    EXPECT_LE(s->y + s->h, atlas_->freeTop) << name;
  }
  EXPECT_EQ(atlas_->height - atlas_->freeTop, 16);
}

TEST_F(SpriteArtTest, SpritesNeverOverlap) {
  std::vector<const AtlasSprite*> all;
  for (const auto& [name, s] : atlas_->sprites) all.push_back(&s);
  for (size_t i = 0; i < all.size(); ++i)
    for (size_t j = i + 1; j < all.size(); ++j) {
      const AtlasSprite &a = *all[i], &b = *all[j];
      // Sharing an edge counts as apart: a sprite at x = 0 with w = 64 and one at x = 64 pass,
      // since 64 <= 64.
      const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
      EXPECT_TRUE(apart);
    }
}

// Tinted sprites must be grey, or the tint would shift their colour.
TEST_F(SpriteArtTest, TintedSpritesAreGreyAndTheTileIsARoundedSolid) {
  for (const char* name : {"tile", "tile_sand", "tile_edge_up", "tile_corner_ur", "tile_fill",
                           "arrow_outline", "grain", "slot", "lid", "banner"}) {
    const AtlasSprite& s = *atlas_->Find(name);
    // Three points on the diagonal are a sample, not a scan of the whole sprite.
    for (float f : {0.3f, 0.5f, 0.7f}) {
      const Pixel p = At(*atlas_, s, f, f);
      EXPECT_EQ(p.r, p.g) << name;
      EXPECT_EQ(p.g, p.b) << name;
    }
  }
  const AtlasSprite& tile = *atlas_->Find("tile");
  EXPECT_EQ(At(*atlas_, tile, 0.5f, 0.5f).a, 255);
  EXPECT_EQ(At(*atlas_, tile, 0.5f, 0).a, 255);  // straight edges reach the quad's side
  EXPECT_EQ(At(*atlas_, tile, 0, 0).a, 0);       // the corners are round
  // The corner fillet: solid at its inner corner, bitten out at its outer one.
  const AtlasSprite& corner = *atlas_->Find("tile_corner_ur");
  EXPECT_EQ(At(*atlas_, corner, 0, 1).a, 255);
  EXPECT_EQ(At(*atlas_, corner, 1, 0).a, 0);
}

// The cell template keeps the symbols clear of the arrow by where it says
// the arrow's ink lies: the art must keep within that.
TEST_F(SpriteArtTest, TheArrowKeepsWithinTheBoxesTheTemplateKeepsClear) {
  const CellTemplateSettings settings;
  const std::pair<const char*, float> arrows[] = {{"arrow", settings.arrowSize},
                                                   {"arrow_outline", settings.arrowOutlineSize}};
  for (const auto& [name, size] : arrows) {
    const AtlasSprite& s = *atlas_->Find(name);
    const float pixel = size / static_cast<float>(s.w);
    int inked = 0;
    for (int y = 0; y < s.h; ++y)
      for (int x = 0; x < s.w; ++x) {
        if (At(*atlas_, s, (x + 0.5f) / s.w, (y + 0.5f) / s.h).a < 64) continue;
        ++inked;
        const Vec2 p{((x + 0.5f) / s.w - 0.5f) * size, (0.5f - (y + 0.5f) / s.h) * size};
        bool inside = false;
        for (Rect box : {settings.arrowHead, settings.arrowShaft}) {
          box.size = box.size + Vec2{pixel, pixel};
          inside = inside || box.Contains(p);
        }
        EXPECT_TRUE(inside) << name << " at " << p.x << "," << p.y;
      }
    EXPECT_GT(inked, s.w * s.h / 8) << name;
  }
}

// The colour a tinted sprite shows over the middle of its face (where the
// eye reads a tile or a slot, inside its rim), its pixels weighed by their
// opacity.
Rgba Seen(const SpriteAtlas& atlas, const char* name, Rgba tint) {
  const AtlasSprite& s = *atlas.Find(name);
  double r = 0, g = 0, b = 0, weight = 0;
  for (int y = s.h / 5; y < s.h - s.h / 5; ++y)
    for (int x = s.w / 5; x < s.w - s.w / 5; ++x) {
      const size_t i = static_cast<size_t>(((s.y + y) * atlas.width + s.x + x) * 4);
      const double a = atlas.rgba[i + 3] / 255.0;
      r += a * atlas.rgba[i] / 255.0;
      g += a * atlas.rgba[i + 1] / 255.0;
      b += a * atlas.rgba[i + 2] / 255.0;
      weight += a;
    }
  return {static_cast<float>(r / weight) * tint.r, static_cast<float>(g / weight) * tint.g,
          static_cast<float>(b / weight) * tint.b, 1};
}

// How far apart two colours look: the distance in CIE L*a*b* (D65).
float LookApart(Rgba p, Rgba q) {
  auto lab = [](Rgba c) {
    auto linear = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
    const float r = linear(c.r), g = linear(c.g), b = linear(c.b);
    const float x = (0.4124f * r + 0.3576f * g + 0.1805f * b) / 0.95047f;
    const float y = 0.2126f * r + 0.7152f * g + 0.0722f * b;
    const float z = (0.0193f * r + 0.1192f * g + 0.9505f * b) / 1.08883f;
    auto f = [](float t) { return t > 0.008856f ? std::cbrt(t) : 7.787f * t + 16.0f / 116; };
    return std::array<float, 3>{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
  };
  const auto a = lab(p), b = lab(q);
  return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
}

// An empty form slot, tinted with the colour it waits for, must look more
// like a tile of that colour than like a tile of any other.
TEST_F(SpriteArtTest, AnEmptySlotLooksLikeItsOwnColoursTile) {
  LevelLoader loader;
  const CellLibrary library = loader.LoadCellLibrary(std::string(GRAINFALL_ASSETS_DIR) + "/colors.json");
  for (int id = kFirstPlayColor; id <= kLastPlayColor; ++id) {
    const Rgba slot = Seen(*atlas_, "slot", library.Get(static_cast<ColorId>(id)).color);
    const float own = LookApart(slot, Seen(*atlas_, "tile", library.Get(static_cast<ColorId>(id)).color));
    for (int other = kFirstPlayColor; other <= kLastPlayColor; ++other) {
      if (other == id) continue;
      const Rgba tile = Seen(*atlas_, "tile", library.Get(static_cast<ColorId>(other)).color);
      EXPECT_LT(own, LookApart(slot, tile)) << "the slot of " << ColorIdName(static_cast<ColorId>(id))
                                            << " looks like a tile of " << ColorIdName(static_cast<ColorId>(other));
    }
  }
}

TEST_F(SpriteArtTest, TheTileTurnsToSandByItsFadeAmount) {
  const SpriteBlend* blend = atlas_->FindBlend("tile");
  ASSERT_NE(blend, nullptr);
  EXPECT_EQ(blend->property, "_FadeAmount");
  EXPECT_EQ(blend->overlay, "tile_sand");
  EXPECT_FLOAT_EQ(blend->fullAt, 0.59f);
  // A sprite without a blend is reported as null.
  EXPECT_EQ(atlas_->FindBlend("arrow"), nullptr);
}

// The white glyph of a symbol, as it stands drawn at `pixels` across: a
// pixel belongs to it when it is light and mostly opaque.
std::vector<bool> SymbolGlyph(const SpriteAtlas& atlas, int id) {
  const AtlasSprite& s = *atlas.Find("symbol_" + std::to_string(id));
  std::vector<bool> glyph;
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const size_t i = static_cast<size_t>(((s.y + y) * atlas.width + s.x + x) * 4);
      glyph.push_back(atlas.rgba[i] > 150 && atlas.rgba[i + 3] > 128);
    }
  return glyph;
}

float Overlap(const std::vector<bool>& a, const std::vector<bool>& b) {
  int both = 0, either = 0;
  for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
    both += a[i] && b[i];
    either += a[i] || b[i];
  }
  return either ? static_cast<float>(both) / static_cast<float>(either) : 1;
}

// Drawn 35 pixels across, no two symbols may look alike: at least a third
// of the pixels the two glyphs cover together belong to one of them alone.
TEST(SymbolArtTest, EveryTwoSymbolsDifferAtPhoneSize) {
  const SpriteAtlas atlas = BuildSpriteAtlas(70);  // symbols are drawn at half the board's resolution
  ASSERT_EQ(atlas.Find("symbol_1")->w, 35);
  std::vector<std::vector<bool>> glyphs;
  for (int id = 1; id <= 12; ++id) glyphs.push_back(SymbolGlyph(atlas, id));
  for (int a = 0; a < 12; ++a)
    for (int b = a + 1; b < 12; ++b) {
      EXPECT_LT(Overlap(glyphs[a], glyphs[b]), 2.0f / 3) << "symbols " << a + 1 << " and " << b + 1;
    }
}

TEST(SpriteAtlasTest, PackingRefusesAnImageWithoutPixels) {
  // At four bytes a pixel, a 4 x 4 image needs 64 bytes; this one brings 10.
  SpriteImage bad{"broken", 4, 4, std::vector<uint8_t>(10), 0, 0};
  EXPECT_THROW(PackSprites({bad}), std::invalid_argument);
}

}  // namespace
}  // namespace gf
