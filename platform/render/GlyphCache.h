// Text for the renderer: a TrueType font, its glyphs rasterised on demand at
// the pixel sizes asked for and kept in a region of the sprite texture, and
// the layout of a string (lines wrapped to a width).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gf {

class GlyphCache {
 public:
  struct Glyph {
    int x = 0, y = 0, w = 0, h = 0;  // in the texture; w == 0: nothing to draw
    float xoff = 0, yoff = 0;        // from the pen on the baseline to the top left
    float advance = 0;
  };
  // A rectangle of fresh pixels to upload (RGBA, white with the coverage).
  struct Upload {
    int x, y, w, h;
    std::vector<uint8_t> rgba;
  };
  struct PlacedGlyph {
    const Glyph* glyph;
    float x;  // the pen, from the line's start
  };
  struct Line {
    std::vector<PlacedGlyph> glyphs;
    float width = 0;
  };
  struct Block {
    std::vector<Line> lines;
    float ascent = 0, lineHeight = 0;
    float Height() const { return lineHeight * static_cast<float>(lines.size()); }
  };

  GlyphCache();
  ~GlyphCache();

  // Reads the font file; false with `error` when it is missing or no font.
  bool Load(const std::string& path, std::string& error);
  // The part of the texture the glyphs may use.
  void SetRegion(int x, int y, int width, int height);
  // Between frames: a region that filled up is started afresh here, never
  // while a frame's glyphs are in use.
  void BeginFrame();

  const Glyph& Get(uint32_t codepoint, int pixelSize);
  // Lays out UTF-8 text at a pixel size: lines break at newlines and, where
  // maxWidth > 0, between words.
  Block Layout(std::string_view text, int pixelSize, float maxWidth);
  // Lays out text to fit a box: at `pixelSize` where it fits so (wrapped
  // between words if it must be), else on its own lines only, at the largest
  // size that fits; `pixelSize` then holds that size. Text is never cut.
  Block Fit(std::string_view text, int& pixelSize, float width, float height);

  std::vector<Upload> TakeUploads() { return std::move(uploads_); }
  // How often the region filled up and was started afresh.
  int Resets() const { return resets_; }

 private:
  struct Font;
  using Key = uint64_t;
  float Scale(int pixelSize) const;

  std::unique_ptr<Font> font_;
  std::map<Key, Glyph> glyphs_;
  std::vector<Upload> uploads_;
  int regionX_ = 0, regionY_ = 0, regionW_ = 0, regionH_ = 0;
  int penX_ = 0, penY_ = 0, rowH_ = 0;
  int resets_ = 0;
  bool full_ = false;
};

}  // namespace gf
