/*
 * Turns UTF-8 text into positioned glyphs backed by texture pixels. Layout walks the string and
 * calls Get for each code point except newlines; Get rasterises a glyph the first time it is asked
 * for at a size, packs it into the region row by row and queues its pixels for upload. Fit repeats
 * Layout at different sizes until the text suits a box. Blocks hold pointers into the glyph map,
 * so a block must not be used after Load, SetRegion or a BeginFrame that clears it.
 */
#include "platform/render/GlyphCache.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace gf {
namespace {

constexpr int kPad = 1;
// Has static lifetime, so Get can return it by reference and Layout can keep its address.
const GlyphCache::Glyph kNoGlyph{};

// One code point from UTF-8; a broken sequence reads as U+FFFD.
uint32_t NextCodepoint(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char c = byte(i++);
  if (c < 0x80) return c;
  // The mask below keeps the lead byte's payload: 0xE2 gives extra = 2 and mask 0x0f, so E2 82 AC
  // becomes 0x2, then 0x82, then 0x20AC.
  int extra = c >= 0xf0 ? 3 : c >= 0xe0 ? 2 : c >= 0xc0 ? 1 : -1;
  if (extra < 0) return 0xfffd;
  uint32_t cp = c & (0x3f >> extra);
  for (; extra > 0; --extra) {
    // The offending byte is not consumed, so decoding resumes at it. Each call still takes at
    // least one byte, which lets Layout's loop end.
    if (i >= text.size() || (byte(i) & 0xc0) != 0x80) return 0xfffd;
    cp = (cp << 6) | (byte(i++) & 0x3f);
  }
  return cp;
}

}  // namespace

struct GlyphCache::Font {
  // The font info keeps pointers into these bytes, so they must live, unchanged, as long as it
  // does.
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

// Defined here because unique_ptr needs the complete Font to destroy it.
GlyphCache::GlyphCache() = default;
GlyphCache::~GlyphCache() = default;

bool GlyphCache::Load(const std::string& path, std::string& error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    error = "cannot read the font " + path;
    return false;
  }
  auto font = std::make_unique<Font>();
  font->data.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const int offset = stbtt_GetFontOffsetForIndex(font->data.data(), 0);
  if (font->data.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&font->info, font->data.data(), offset)) {
    error = "the font " + path + " is not a TrueType font";
    return false;
  }
  // Replaced only on success, so a failed load keeps the previous font and its glyphs.
  font_ = std::move(font);
  glyphs_.clear();
  return true;
}

void GlyphCache::SetRegion(int x, int y, int width, int height) {
  regionX_ = x;
  regionY_ = y;
  regionW_ = width;
  regionH_ = height;
  glyphs_.clear();
  penX_ = penY_ = rowH_ = 0;
}

void GlyphCache::BeginFrame() {
  if (!full_) return;
  full_ = false;
  glyphs_.clear();
  penX_ = penY_ = rowH_ = 0;
  ++resets_;
}

float GlyphCache::Scale(int pixelSize) const {
  return stbtt_ScaleForPixelHeight(&font_->info, static_cast<float>(pixelSize));
}

const GlyphCache::Glyph& GlyphCache::Get(uint32_t codepoint, int pixelSize) {
  if (!font_ || pixelSize <= 0) return kNoGlyph;
  // The size fills the high 32 bits, so 'A' at 16 pixels has the key 0x1000000041 and shares
  // nothing with 'A' at 17.
  const Key key = (static_cast<uint64_t>(pixelSize) << 32) | codepoint;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return it->second;

  const stbtt_fontinfo& info = font_->info;
  int index = stbtt_FindGlyphIndex(&info, static_cast<int>(codepoint));
  // Index 0 is the font's missing glyph. The '?' is cached under the code point asked for, so each
  // missing one takes its own room.
  if (index == 0 && codepoint != ' ') index = stbtt_FindGlyphIndex(&info, '?');
  const float scale = Scale(pixelSize);
  Glyph glyph;
  int advance = 0, bearing = 0;
  stbtt_GetGlyphHMetrics(&info, index, &advance, &bearing);
  glyph.advance = advance * scale;
  int x0, y0, x1, y1;
  stbtt_GetGlyphBitmapBox(&info, index, scale, scale, &x0, &y0, &x1, &y1);
  const int w = x1 - x0, h = y1 - y0;
  if (w > 0 && h > 0) {
    // With a region 100 wide, the pen at 90 and w = 10, 90 + 10 + 1 exceeds 100, so a new row
    // starts below the tallest glyph of this one.
    if (penX_ + w + kPad > regionW_) {
      penX_ = 0;
      penY_ += rowH_;
      rowH_ = 0;
    }
    if (penY_ + h + kPad > regionH_ || w + kPad > regionW_) {
      full_ = true;  // drawn without this glyph until the next frame
      // Nothing is cached, so a later Get tries again, and succeeds if the glyph then finds room.
      return kNoGlyph;
    }
    std::vector<unsigned char> coverage(static_cast<size_t>(w * h));
    stbtt_MakeGlyphBitmap(&info, coverage.data(), w, h, w, scale, scale, index);
    Upload upload{regionX_ + penX_, regionY_ + penY_, w, h, {}};
    upload.rgba.reserve(coverage.size() * 4);
    for (unsigned char a : coverage)
      upload.rgba.insert(upload.rgba.end(), {255, 255, 255, a});
    glyph.x = upload.x;
    glyph.y = upload.y;
    glyph.w = w;
    glyph.h = h;
    glyph.xoff = static_cast<float>(x0);
    glyph.yoff = static_cast<float>(y0);
    uploads_.push_back(std::move(upload));
    penX_ += w + kPad;
    rowH_ = std::max(rowH_, h + kPad);
  }
  // Inserting into a std::map moves no other entry, so pointers from earlier calls stay valid
  // while a text adds glyphs.
  return glyphs_.emplace(key, glyph).first->second;
}

namespace {

float Widest(const GlyphCache::Block& block) {
  float widest = 0;
  for (const GlyphCache::Line& line : block.lines) widest = std::max(widest, line.width);
  return widest;
}

// Half a pixel of slack: the box's edges are not pixel-exact either.
bool Fits(const GlyphCache::Block& block, float width, float height) {
  return Widest(block) <= width + 0.5f && block.Height() <= height + 0.5f;
}

}  // namespace

// Advances nearly scale with the size, so one measurement at the asked size
// tells the size that fits; their rounding may take a step or two more.
GlyphCache::Block GlyphCache::Fit(std::string_view text, int& pixelSize, float width, float height) {
  Block block = Layout(text, pixelSize, width);
  // Sizes of 1 or less stop here, which also keeps the clamp's upper bound below at 1 or more.
  if (pixelSize <= 1 || Fits(block, width, height)) return block;
  const Block natural = Layout(text, pixelSize, 0);
  const float widest = Widest(natural);
  const float k = std::min(widest > 0 ? width / widest : 1.0f,
                           natural.Height() > 0 ? height / natural.Height() : 1.0f);
  // A 20 pixel text 200 wide in a box 150 wide gives k = 0.75 and a first guess of 15. Size 1 is
  // accepted even if it still does not fit.
  int size = std::clamp(static_cast<int>(std::floor(pixelSize * k)), 1, pixelSize - 1);
  block = Layout(text, size, 0);
  while (size > 1 && !Fits(block, width, height)) block = Layout(text, --size, 0);
  // Rounding down can undershoot, so larger sizes are tried, staying below the one asked for.
  // After a shrink, size + 1 has already failed and one trial ends this.
  while (size + 1 < pixelSize) {
    Block larger = Layout(text, size + 1, 0);
    if (!Fits(larger, width, height)) break;
    block = std::move(larger);
    ++size;
  }
  pixelSize = size;
  return block;
}

GlyphCache::Block GlyphCache::Layout(std::string_view text, int pixelSize, float maxWidth) {
  Block block;
  if (!font_ || pixelSize <= 0) return block;
  const float scale = Scale(pixelSize);
  int ascent, descent, gap;
  stbtt_GetFontVMetrics(&font_->info, &ascent, &descent, &gap);
  block.ascent = ascent * scale;
  // The descent is normally negative, so subtracting it adds the depth below the baseline.
  block.lineHeight = (ascent - descent + gap) * scale;

  // Even an empty text has one line, and so a height.
  block.lines.emplace_back();
  // Zero means no earlier word on this line to break after, so a single word wider than maxWidth
  // runs past it.
  size_t wordStart = 0;  // index in the current line's glyphs where the word began
  float pen = 0;
  uint32_t previous = 0;
  for (size_t i = 0; i < text.size();) {
    const uint32_t cp = NextCodepoint(text, i);
    if (cp == '\n') {
      block.lines.emplace_back();
      pen = 0;
      // Zero turns kerning off for the first glyph of the new line.
      previous = 0;
      wordStart = 0;
      continue;
    }
    Line& line = block.lines.back();
    if (previous) pen += scale * stbtt_GetCodepointKernAdvance(&font_->info, static_cast<int>(previous), static_cast<int>(cp));
    const Glyph& glyph = Get(cp, pixelSize);
    if (cp == ' ') {
      pen += glyph.advance;
      // Spaces move the pen but are not stored, so the next word starts at the current glyph
      // count.
      wordStart = line.glyphs.size();
      previous = cp;
      continue;
    }
    // A word that runs past the width moves whole to a new line.
    if (maxWidth > 0 && pen + glyph.advance > maxWidth && wordStart > 0) {
      Line next;
      const float shift = line.glyphs[wordStart].x;
      for (size_t k = wordStart; k < line.glyphs.size(); ++k)
        next.glyphs.push_back({line.glyphs[k].glyph, line.glyphs[k].x - shift});
      line.glyphs.resize(wordStart);
      pen -= shift;
      block.lines.push_back(std::move(next));
      wordStart = 0;
    }
    // Fetched afresh because adding a line may reallocate the vector and leave `line` dangling.
    block.lines.back().glyphs.push_back({&glyph, pen});
    pen += glyph.advance;
    previous = cp;
    Line& current = block.lines.back();
    current.width = pen;
  }
  // A line's width ends at its last glyph, not at trailing spaces.
  for (Line& line : block.lines)
    line.width = line.glyphs.empty() ? 0 : line.glyphs.back().x + line.glyphs.back().glyph->advance;
  return block;
}

}  // namespace gf
