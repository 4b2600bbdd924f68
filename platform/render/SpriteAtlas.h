// One texture's worth of named sprites (RGBA pixels and where each sprite
// lies), built once at start-up, with the rules for stretched and blended
// sprites that a renderer needs. Knows nothing of what the sprites show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace gf {

struct AtlasSprite {
  int x = 0, y = 0, w = 0, h = 0;  // in atlas pixels, rows from the top
  // Nine-slice: a sprite whose corners must keep their shape however it is
  // stretched (panels, frames). Its border is `slicePixels` atlas pixels on
  // every side, drawn at `sliceFraction` of the quad's shorter side. Zero:
  // the sprite is stretched whole.
  int slicePixels = 0;
  float sliceFraction = 0;
};

// A second sprite blended over a base sprite by one of the base's shader
// float properties: transparent at 0, opaque from `fullAt` on. Its tint is
// the base's, moved `desaturate` of the way toward grey and `lighten` of the
// way toward white: a renderer without shaders gets a material's look so.
struct SpriteBlend {
  std::string property;
  std::string overlay;
  float fullAt = 1;
  float desaturate = 0;
  float lighten = 0;
};

// The pixels of one sprite before packing, straight alpha, rows from the top.
struct SpriteImage {
  std::string name;
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;
  int slicePixels = 0;
  float sliceFraction = 0;
};

struct SpriteAtlas {
  int width = 0, height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4, rows from the top
  std::unordered_map<std::string, AtlasSprite> sprites;
  std::unordered_map<std::string, SpriteBlend> blends;  // by base sprite
  // Rows from here to the bottom are left empty for the renderer's own use
  // (glyphs), so that one texture serves a whole frame.
  int freeTop = 0;

  const AtlasSprite* Find(std::string_view name) const;
  const SpriteBlend* FindBlend(std::string_view base) const;
};

// Packs the images in rows, each with a margin of its own edge pixels so
// that filtering never bleeds a neighbour in, and leaves `freeRows` empty
// rows at the bottom. The atlas is `width` pixels wide.
SpriteAtlas PackSprites(std::vector<SpriteImage> images, int width = 2048, int freeRows = 0);

}  // namespace gf
