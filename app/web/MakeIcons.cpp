// grainfall-icons FOLDER: the web build's home-screen icons, drawn from the
// game's own sprites: a tile in the game's first colour, its arrow on top,
// on the game's backdrop. Writes icon-192.png and icon-512.png.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <string>
#include <vector>

#include "app/Game.h"
#include "app/SpriteArt.h"
#include "records/CellLibrary.h"
#include "level/LevelLoader.h"
#include "platform/backends/sdl/Png.h"

namespace {

using gf::AtlasSprite;
using gf::Rgba;
using gf::SpriteAtlas;

// A square image of size * size pixels, four floats each, nominally 0..1 and turned into bytes
// only when the icon is saved.
struct Canvas {
  int size;
  std::vector<float> rgba;  // straight alpha, rows from the top
};

// The sprite's texel at (u, v) in 0..1, bilinear, as floats.
std::array<float, 4> Sample(const SpriteAtlas& atlas, const AtlasSprite& s, float u, float v) {
  // Texel centres lie at half positions, hence the 0.5. With s.x = 10, s.w = 4 and u = 0.5, x is
  // 11.5: texels 11 and 12 mixed half and half. At u = 0, x is 9.5, which the clamps turn into
  // texel 10 alone.
  const float x = s.x + u * s.w - 0.5f, y = s.y + v * s.h - 0.5f;
  // Both neighbours are held inside the sprite's own rectangle, so the sprites packed beside it in
  // the atlas don't bleed into its edges.
  const int x0 = std::clamp(static_cast<int>(std::floor(x)), s.x, s.x + s.w - 1);
  const int y0 = std::clamp(static_cast<int>(std::floor(y)), s.y, s.y + s.h - 1);
  const int x1 = std::min(x0 + 1, s.x + s.w - 1), y1 = std::min(y0 + 1, s.y + s.h - 1);
  const float fx = std::clamp(x - x0, 0.0f, 1.0f), fy = std::clamp(y - y0, 0.0f, 1.0f);
  std::array<float, 4> out{};
  for (int k = 0; k < 4; ++k) {
    auto at = [&](int px, int py) { return atlas.rgba[static_cast<size_t>((py * atlas.width + px) * 4 + k)] / 255.0f; };
    const float top = at(x0, y0) + (at(x1, y0) - at(x0, y0)) * fx;
    const float bottom = at(x0, y1) + (at(x1, y1) - at(x0, y1)) * fx;
    out[static_cast<size_t>(k)] = top + (bottom - top) * fy;
  }
  return out;
}

// Draws the sprite tinted over the square [left, left + side) of the canvas.
void Draw(Canvas& canvas, const SpriteAtlas& atlas, const std::string& name, float left, float top,
          float side, Rgba tint) {
  const AtlasSprite* s = atlas.Find(name);
  // An unknown name draws nothing and reports nothing; the icon is still written without that
  // layer.
  if (!s) return;
  for (int py = 0; py < canvas.size; ++py)
    for (int px = 0; px < canvas.size; ++px) {
      // Samples at the pixel's centre. The range is half-open, so squares that share an edge don't
      // both paint it.
      const float u = (px + 0.5f - left) / side, v = (py + 0.5f - top) / side;
      if (u < 0 || v < 0 || u >= 1 || v >= 1) continue;
      const auto t = Sample(atlas, *s, u, v);
      const float a = t[3] * tint.a;
      float* d = &canvas.rgba[static_cast<size_t>((py * canvas.size + px) * 4)];
      const float c[3] = {t[0] * tint.r, t[1] * tint.g, t[2] * tint.b};
      // Source-over blending that counts the pixel beneath as opaque, so the backdrop has to go on
      // first. Black at alpha 0.35 over 0.8 gives 0.8 * 0.65 = 0.52.
      for (int k = 0; k < 3; ++k) d[k] = c[k] * a + d[k] * (1 - a);
      d[3] = a + d[3] * (1 - a);
    }
}

// Paints back to front: backdrop, shadow, tile, arrow. Each layer covers the ones before it, so
// the order matters. False with error when the file can't be saved.
bool WriteIcon(const SpriteAtlas& atlas, Rgba tileColor, int size, const std::string& path,
               std::string& error) {
  Canvas canvas{size, std::vector<float>(static_cast<size_t>(size * size * 4), 0)};
  const auto full = static_cast<float>(size);
  Draw(canvas, atlas, "background", 0, 0, full, Rgba::White());
  // Inside the middle 60%, which every home screen's mask leaves whole.
  const float tile = full * 0.56f, at = (full - tile) / 2;
  Draw(canvas, atlas, "shadow", at + tile * 0.04f, at + tile * 0.08f, tile, Rgba{0, 0, 0, 0.35f});
  Draw(canvas, atlas, "tile", at, at, tile, tileColor);
  // A fifth of the tile is left free on each side of the arrow's square: 0.2 + 0.6 + 0.2.
  Draw(canvas, atlas, "arrow", at + tile * 0.2f, at + tile * 0.2f, tile * 0.6f, Rgba::White());
  std::vector<uint8_t> bytes(canvas.rgba.size());
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(std::lround(std::clamp(canvas.rgba[i], 0.0f, 1.0f) * 255));
  return gf::SavePng(path, size, size, bytes, error);
}

}  // namespace

int main(int argc, char** argv) {
  constexpr const char* kUsage = "usage: grainfall-icons FOLDER\n";
  const std::string folder = argc == 2 ? argv[1] : "";
  if (folder == "--help" || folder == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // A word of options is never taken for the folder to write into.
  if (argc != 2 || folder.empty() || folder[0] == '-') {
    std::cerr << kUsage;
    return 2;
  }
  gf::CellLibrary library;
  try {
    library = gf::LevelLoader().LoadCellLibrary(gf::Game::ShippedColorsPath());
  } catch (const gf::LevelFileError& e) {
    std::cerr << "grainfall-icons: " << e.what() << '\n';
    return 2;
  }
  const SpriteAtlas atlas = gf::BuildSpriteAtlas(256);
  const Rgba tileColor = library.Get(gf::ColorId{1}).color;
  std::string error;
  for (int size : {192, 512})
    if (!WriteIcon(atlas, tileColor, size, folder + "/icon-" + std::to_string(size) + ".png", error)) {
      std::cerr << "grainfall-icons: " << error << '\n';
      return 2;
    }
  return 0;
}
