/*
 * Walks the scene tree into separate lists of sprites, emitters and UI elements, then turns each
 * list into draw items in back-to-front order. The layer set before each stage is stamped on the
 * items made in it. Sprite corners are kept between builds and worked out again only when the
 * camera, the sprite's size or a placement on its node's chain has changed. Items are reused too,
 * so only the first count_ belong to the current build.
 */
#include "platform/RenderList.h"

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstring>

#include "platform/Engine.h"
#include "platform/ParticleEmitter.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/UiElement.h"

namespace gf {
namespace {

// A value's bytes as an integer, for exact comparison (std::bit_cast is
// missing from the browser build's C++ library).
template <typename To, typename From>
To Bits(const From& value) {
  static_assert(sizeof(To) == sizeof(From));
  To bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

}  // namespace

void RenderList::Build(Scene& scene, const Camera& camera) {
  count_ = 0;
  sprites_.clear();
  emitters_.clear();
  ui_.clear();
  // Kept corners are screen positions, so a camera change makes them all stale.
  if (FollowCamera(camera)) kept_.clear();
  // Collect culls against these bounds, so they must be set before it runs. At 100 pixels per unit
  // a pixel is 0.01 units, and a screen 1000 pixels wide reaches 5 units either side of the
  // camera.
  pixel_ = 1 / camera.PixelsPerUnit();
  const Vec2 halfView = camera.screenSize * (0.5f * pixel_);
  viewMin_ = camera.position - halfView;
  viewMax_ = camera.position + halfView;
  Collect(scene.Root(), false, 0);
  Collect(scene.PersistentRoot(), false, 0);

  // Sprites gone or long unseen leave their room behind; it is let go at
  // times, at the price of working their corners out once more.
  if (kept_.size() > 2 * sprites_.size() + 1024) kept_.clear();
  layer_ = DrawLayer::World;
  // The order sits beside each sprite, so the sort never reaches into them.
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const Sprite& a, const Sprite& b) {
    return a.sortingOrder < b.sortingOrder;
  });
  for (const Sprite& sprite : sprites_) AddSprite(*sprite.view, camera, sprite.placedAt);

  layer_ = DrawLayer::Particles;
  std::stable_sort(emitters_.begin(), emitters_.end(),
                   [](const ParticleEmitter* a, const ParticleEmitter* b) {
                     return a->Settings().sortingOrder < b->Settings().sortingOrder;
                   });
  for (const ParticleEmitter* emitter : emitters_) AddParticles(*emitter, camera);

  layer_ = DrawLayer::Ui;
  Ui& ui = Engine::Get().ui;
  ui.FollowScreen(camera.screenSize);
  for (const UiElement* element : ui_) element->Draw(*this, element->ScreenRect(ui.Canvas()));
}

// Depth first, a node's components before its children: tree order.
void RenderList::Collect(const SceneNode& node, bool spritesOff, uint64_t placedAt) {
  // An inactive node takes its whole subtree with it.
  if (!node.ActiveSelf()) return;
  // Moving a parent moves its children, so the newest stamp on the way down counts: a parent at 9
  // and a child at 4 give 9.
  placedAt = std::max(placedAt, node.PlacedAt());
  // A negative radius means no cull test. Once sprites are off they stay off for the whole
  // subtree, while emitters are still gathered and their particles tested one by one.
  if (!spritesOff && node.CullRadius() >= 0) spritesOff = OffScreen(node);
  // An emitter with no particles and no play draws nothing.
  if (spritesOff && node.BusyEmittersBelow() == 0) return;
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    const Component& c = node.ComponentAt(i);
    if (c.DrawnAs() == Drawn::Nothing || !c.IsActiveAndEnabled()) continue;
    switch (c.DrawnAs()) {
      case Drawn::Sprite:
        if (!spritesOff) {
          const auto& sprite = static_cast<const SpriteView&>(c);
          sprites_.push_back({sprite.SortingOrder(), &sprite, placedAt});
        }
        break;
      case Drawn::Particles:
        // One with no particles draws nothing, and most never have any.
        if (const auto& emitter = static_cast<const ParticleEmitter&>(c); emitter.ParticleCount() > 0)
          emitters_.push_back(&emitter);
        break;
      case Drawn::Ui: ui_.push_back(&static_cast<const UiElement&>(c)); break;
      case Drawn::Nothing: break;
    }
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i), spritesOff, placedAt);
}

bool RenderList::FollowCamera(const Camera& camera) {
  const auto same = [](Vec2 a, Vec2 b) {
    return Bits<uint64_t>(a) == Bits<uint64_t>(b);
  };
  // Comparing bits is strict: 0 and -0 count as different, which costs only a rebuild of the
  // corners. The first build has no earlier camera and so reports a change.
  if (hasCamera_ && same(camera.position, camera_.position) &&
      same(camera.screenSize, camera_.screenSize) &&
      Bits<uint32_t>(camera.orthographicSize) == Bits<uint32_t>(camera_.orthographicSize))
    return false;
  camera_ = camera;
  hasCamera_ = true;
  return true;
}

// Two pixels to spare, so that rounding never drops an edge on screen.
bool RenderList::OffScreen(const SceneNode& node) const {
  const Vec3 scale = node.WorldScale();
  // The larger axis scale keeps the circle big enough however the node is turned: radius 1 at
  // scale (2, -3) gives 3, plus the two pixels.
  const float r = node.CullRadius() * std::max(std::abs(scale.x), std::abs(scale.y)) + 2 * pixel_;
  const Vec3 at = node.WorldPosition();
  return at.x + r < viewMin_.x || at.x - r > viewMax_.x || at.y + r < viewMin_.y ||
         at.y - r > viewMax_.y;
}

// Clearing keeps the strings' and vector's storage for reuse. Colour, corners, rect, font size and
// alignment still hold an earlier item's values, so the caller must set those its kind uses. The
// reference lasts only until the next call, which may grow items_.
DrawItem& RenderList::Next(DrawKind kind) {
  if (count_ == items_.size()) items_.emplace_back();
  DrawItem& item = items_[count_++];
  item.kind = kind;
  item.layer = layer_;
  item.sortingOrder = 0;
  item.floats.clear();
  item.sprite.clear();
  item.text.clear();
  return item;
}

void RenderList::AddSprite(const SpriteView& sprite, const Camera& camera, uint64_t placedAt) {
  uint32_t& slot = sprite.renderSlot_;
  // The slot is only a hint, since kept_ may have been cleared and refilled since; the owner check
  // proves the entry is this sprite's.
  if (slot >= kept_.size() || kept_[slot].owner != &sprite) {
    slot = static_cast<uint32_t>(kept_.size());
    kept_.push_back({&sprite, {}, {}, 0});
  }
  KeptCorners& kept = kept_[slot];
  const Vec2 size = sprite.Size();
  // A zero stamp marks an entry just added, whose corners are not yet worked out.
  if (kept.at == 0 || kept.at < placedAt || Bits<uint64_t>(kept.size) != Bits<uint64_t>(size)) {
    const Vec2 half = size * 0.5f;
    const Vec2 local[4] = {
        {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    std::array<Vec3, 4> world{Vec3(local[0]), Vec3(local[1]), Vec3(local[2]), Vec3(local[3])};
    sprite.Node().TransformPoints(world);
    for (int i = 0; i < 4; ++i) kept.corners[i] = camera.WorldToScreenPoint(world[i]);
    kept.size = size;
    kept.at = SceneNode::PlacementClock();
  }
  AddQuad(sprite.Sprite(), kept.corners, sprite.Color(), sprite.SortingOrder());
  // Next has just cleared the item's floats, so this must follow AddQuad, while the sprite's quad
  // is still the last item.
  items_[count_ - 1].floats.assign(sprite.Floats().begin(), sprite.Floats().end());
}

// Each particle faces the screen, its size in world units.
void RenderList::AddParticles(const ParticleEmitter& emitter, const Camera& camera) {
  const ParticleSettings& settings = emitter.Settings();
  const float pixelsPerUnit = camera.PixelsPerUnit();
  const Vec2 screen = camera.screenSize;
  for (const Particle& p : emitter.LiveParticles()) {
    const Vec2 centre = camera.WorldToScreenPoint(emitter.ToWorld(p.position));
    const float size = p.startSize * pixelsPerUnit;
    // A size of 50 pixels reaches 27, so a centre at x = -28 is skipped and one at -26 is drawn.
    // The absolute value keeps the reach positive for a negative size.
    const float reach = std::abs(size) * 0.5f + 2;  // pixels, two to spare
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > screen.x ||
        centre.y - reach > screen.y)
      continue;  // wholly off screen
    AddQuad(settings.sprite, Rect{centre, {size, size}}, p.color, settings.sortingOrder);
  }
}

void RenderList::AddQuad(std::string_view sprite, const std::array<Vec2, 4>& corners, Rgba color,
                         int sortingOrder) {
  DrawItem& item = Next(DrawKind::Quad);
  item.sprite.assign(sprite);
  item.corners = corners;
  item.color = color;
  item.sortingOrder = sortingOrder;
}

void RenderList::AddQuad(std::string_view sprite, Rect rect, Rgba color, int sortingOrder) {
  const Vec2 lo = rect.Min(), hi = rect.Max();
  // Bottom left first, then round through bottom right and top right, as DrawItem expects.
  AddQuad(sprite, {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}, color,
          sortingOrder);
}

void RenderList::AddText(std::string_view text, Rect rect, float fontSize, Rgba color,
                         TextAlign align) {
  DrawItem& item = Next(DrawKind::Text);
  // The characters are copied, so the caller's text need not outlive the call.
  item.text.assign(text);
  item.rect = rect;
  item.fontSize = fontSize;
  item.color = color;
  item.align = align;
}

}  // namespace gf
