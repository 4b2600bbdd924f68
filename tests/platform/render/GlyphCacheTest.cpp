// Text set to fit its box: the size asked for where it fits, wrapped if the
// box is tall enough, else shrunk onto its own lines; never wider or taller
// than the box.
#if GRAINFALL_HAVE_SDL

#include "platform/render/GlyphCache.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

namespace gf {
namespace {

struct FitCase {
  const char* name;
  const char* text;
  int size;
  float width, height;
  bool keepsSize;
  size_t lines;
};

void PrintTo(const FitCase& c, std::ostream* out) { *out << c.name; }

class GlyphFitTest : public ::testing::TestWithParam<FitCase> {
 protected:
  void SetUp() override {
    std::string error;
    if (!glyphs.Load(GRAINFALL_DEFAULT_FONT, error)) GTEST_SKIP() << error;
    glyphs.SetRegion(0, 0, 1024, 1024);
  }
  GlyphCache glyphs;
};

TEST_P(GlyphFitTest, TextFitsItsBox) {
  const FitCase& c = GetParam();
  int size = c.size;
  const GlyphCache::Block block = glyphs.Fit(c.text, size, c.width, c.height);
  float widest = 0;
  for (const GlyphCache::Line& line : block.lines) widest = std::max(widest, line.width);
  EXPECT_LE(widest, c.width + 0.5f);
  EXPECT_LE(block.Height(), c.height + 0.5f);
  EXPECT_EQ(block.lines.size(), c.lines);
  if (c.keepsSize) {
    EXPECT_EQ(size, c.size);
  } else {
    EXPECT_LT(size, c.size);
    // As large as fits: a pixel more would not.
    int larger = size + 1;
    const GlyphCache::Block more = glyphs.Layout(c.text, larger, 0);
    float moreWidest = 0;
    for (const GlyphCache::Line& line : more.lines) moreWidest = std::max(moreWidest, line.width);
    EXPECT_TRUE(moreWidest > c.width + 0.5f || more.Height() > c.height + 0.5f);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, GlyphFitTest,
    ::testing::Values(FitCase{"ShortTextKeepsItsSize", "Level 1", 72, 640, 110, true, 1},
                      FitCase{"LongLineShrinksOntoOneLine", "No form for a tile? It waits below.", 50, 500, 64,
                              false, 1},
                      FitCase{"TallBoxWrapsAtItsSize", "Keep a slot free, or the tray fills up!", 40, 500, 120,
                              true, 2},
                      FitCase{"OneLongWordShrinks", "Vibration", 60, 120, 80, false, 1},
                      FitCase{"ShortBoxShrinksTheHeight", "Paused", 96, 800, 60, false, 1},
                      FitCase{"OwnLinesStayApart", "Well done!\nEvery form filled!", 60, 300, 200, false, 2}),
    [](const ::testing::TestParamInfo<FitCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf

#endif
