/*
 * Packs sprite images into one RGBA texture and looks sprites up in it by name. PackSprites first
 * gives every image a place, and only then, with the total height known, allocates the texture,
 * bleeds colour into each image's transparent pixels and copies it in. Both lookups return
 * pointers into the atlas's own maps, or null for an unknown name, so a pointer lasts only as long
 * as its entry.
 */
#include "platform/render/SpriteAtlas.h"

#include <algorithm>
#include <stdexcept>

namespace gf {
namespace {

constexpr int kMargin = 2;

// Copies the image into the atlas at (x, y) and repeats its edge pixels into
// the margin around it.
void Blit(SpriteAtlas& atlas, const SpriteImage& image, int x, int y) {
  for (int dy = -kMargin; dy < image.height + kMargin; ++dy) {
    // Rows -2 and -1 read row 0, and the two past the end read the last. The clamp needs at least
    // one row and column, which PackSprites checks beforehand.
    const int sy = std::clamp(dy, 0, image.height - 1);
    for (int dx = -kMargin; dx < image.width + kMargin; ++dx) {
      const int sx = std::clamp(dx, 0, image.width - 1);
      const size_t from = static_cast<size_t>((sy * image.width + sx) * 4);
      const size_t to = static_cast<size_t>(((y + dy) * atlas.width + (x + dx)) * 4);
      std::copy_n(image.rgba.begin() + static_cast<std::ptrdiff_t>(from), 4,
                  atlas.rgba.begin() + static_cast<std::ptrdiff_t>(to));
    }
  }
}

// Transparent pixels take the colour of their drawn neighbours, so that a
// filtered edge fades to the sprite's own colour instead of to black.
void BleedColour(SpriteImage& image) {
  const int w = image.width, h = image.height;
  std::vector<uint8_t> known(static_cast<size_t>(w * h));
  for (size_t i = 0; i < known.size(); ++i) known[i] = image.rgba[i * 4 + 3] > 0;
  // Each pass carries colour one pixel further, so it reaches three pixels out from the drawn
  // ones.
  for (int pass = 0; pass < 3; ++pass) {
    // Pixels filled in this pass are marked in a copy: marked in `known`, they would feed their
    // neighbours at once and smear colour along the scan.
    std::vector<uint8_t> next = known;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const size_t i = static_cast<size_t>(y * w + x);
        if (known[i]) continue;
        int sum[3] = {0, 0, 0}, n = 0;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
            const size_t j = static_cast<size_t>(ny * w + nx);
            if (!known[j]) continue;
            for (int c = 0; c < 3; ++c) sum[c] += image.rgba[j * 4 + static_cast<size_t>(c)];
            ++n;
          }
        if (n == 0) continue;
        // Alpha stays 0, so the pixel remains invisible.
        for (int c = 0; c < 3; ++c) image.rgba[i * 4 + static_cast<size_t>(c)] = static_cast<uint8_t>(sum[c] / n);
        next[i] = 1;
      }
    known.swap(next);
  }
}

}  // namespace

const AtlasSprite* SpriteAtlas::Find(std::string_view name) const {
  const auto it = sprites.find(std::string(name));
  return it == sprites.end() ? nullptr : &it->second;
}

const SpriteBlend* SpriteAtlas::FindBlend(std::string_view base) const {
  if (blends.empty()) return nullptr;
  const auto it = blends.find(std::string(base));
  return it == blends.end() ? nullptr : &it->second;
}

SpriteAtlas PackSprites(std::vector<SpriteImage> images, int width, int freeRows) {
  // With the tallest first, a row's first sprite sets its height and little is wasted below the
  // others.
  std::stable_sort(images.begin(), images.end(),
                   [](const SpriteImage& a, const SpriteImage& b) { return a.height > b.height; });
  struct Placed {
    size_t image;
    int x, y;
  };
  std::vector<Placed> placed;
  int x = 0, y = 0, rowHeight = 0;
  for (size_t i = 0; i < images.size(); ++i) {
    const SpriteImage& image = images[i];
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<size_t>(image.width * image.height * 4))
      throw std::invalid_argument("sprite '" + image.name + "' has no pixels or the wrong number");
    const int w = image.width + 2 * kMargin, h = image.height + 2 * kMargin;
    if (w > width) throw std::invalid_argument("sprite '" + image.name + "' is wider than the atlas");
    // In an atlas 100 wide, sprites 40 and 50 wide take 44 and 54, reaching 98; one 10 wide needs
    // 14 more and starts a new row.
    if (x + w > width) {
      x = 0;
      y += rowHeight;
      rowHeight = 0;
    }
    placed.push_back({i, x + kMargin, y + kMargin});
    x += w;
    rowHeight = std::max(rowHeight, h);
  }

  SpriteAtlas atlas;
  atlas.width = width;
  atlas.freeTop = y + rowHeight;
  atlas.height = atlas.freeTop + freeRows;
  atlas.rgba.assign(static_cast<size_t>(atlas.width * atlas.height * 4), 0);
  for (const Placed& p : placed) {
    SpriteImage& image = images[p.image];
    BleedColour(image);
    Blit(atlas, image, p.x, p.y);
    // The rectangle leaves out the margin. When two images share a name, the one placed later
    // keeps the entry.
    atlas.sprites[image.name] = {p.x, p.y, image.width, image.height, image.slicePixels,
                                 image.sliceFraction};
  }
  return atlas;
}

}  // namespace gf
