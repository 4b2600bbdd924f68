// The list of what to draw this frame, back to front: world sprites by
// sorting order (ties in tree order), then particles (emitters likewise),
// then the UI in tree order. Quads carry screen-pixel corners; text is handed over whole for the
// renderer to set in glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/Camera.h"
#include "platform/Math.h"

namespace gf {

class ParticleEmitter;
class Scene;
class SceneNode;
class SpriteView;
class UiElement;

enum class DrawKind { Quad, Text };
enum class DrawLayer { World, Particles, Ui };
enum class TextAlign { Left, Center, Right };

struct DrawItem {
  DrawKind kind = DrawKind::Quad;
  DrawLayer layer = DrawLayer::World;
  Rgba color;
  // Quads: the sprite and its corners in screen pixels, in the order bottom
  // left, bottom right, top right, top left of the unrotated sprite.
  std::string sprite;
  std::array<Vec2, 4> corners{};
  int sortingOrder = 0;
  std::vector<std::pair<std::string, float>> floats;  // shader properties
  // Text: the string set in `rect` at `fontSize` pixels, vertically centred.
  std::string text;
  Rect rect;
  float fontSize = 0;
  TextAlign align = TextAlign::Center;
};

class RenderList {
 public:
  // Rebuilds the list from the scene's active nodes (kept-across-scenes ones
  // after the rest). Reuses its storage from frame to frame.
  void Build(Scene& scene, const Camera& camera);
  std::span<const DrawItem> Items() const { return {items_.data(), count_}; }
  size_t Size() const { return count_; }

  // For drawers: the next item of the current layer.
  void AddQuad(std::string_view sprite, const std::array<Vec2, 4>& corners, Rgba color,
               int sortingOrder = 0);
  // A screen-aligned quad filling a rectangle.
  void AddQuad(std::string_view sprite, Rect rect, Rgba color, int sortingOrder = 0);
  void AddText(std::string_view text, Rect rect, float fontSize, Rgba color, TextAlign align);

 private:
  // Sprites are left out below a node whose cull circle is off screen.
  // `placedAt`: the latest placement stamp of the node's parents.
  void Collect(const SceneNode& node, bool spritesOff, uint64_t placedAt);
  bool OffScreen(const SceneNode& node) const;
  DrawItem& Next(DrawKind kind);
  void AddSprite(const SpriteView& sprite, const Camera& camera, uint64_t placedAt);
  // False when the camera stands as it stood at the last build.
  bool FollowCamera(const Camera& camera);
  void AddParticles(const ParticleEmitter& emitter, const Camera& camera);

  std::vector<DrawItem> items_;  // the first count_ are this frame's
  size_t count_ = 0;
  DrawLayer layer_ = DrawLayer::World;
  struct Sprite {
    int sortingOrder;
    const SpriteView* view;
    uint64_t placedAt;  // the latest placement stamp of its node's chain
  };
  std::vector<Sprite> sprites_;
  std::vector<const ParticleEmitter*> emitters_;
  std::vector<const UiElement*> ui_;
  Vec2 viewMin_, viewMax_;  // the world rectangle on screen
  float pixel_ = 0;         // one pixel in world units
  // The screen corners of sprites drawn before, kept while their node's
  // chain, their size and the camera stay as they were: most stand still
  // from frame to frame. Only sprites drawn take room, and only here.
  struct KeptCorners {
    const SpriteView* owner;
    std::array<Vec2, 4> corners;
    Vec2 size;
    uint64_t at;  // the placement clock when they were worked out
  };
  std::vector<KeptCorners> kept_;
  Camera camera_;
  bool hasCamera_ = false;
};

}  // namespace gf
