#include "platform/RenderList.h"

#include <algorithm>

#include "platform/Engine.h"
#include "platform/ParticleEmitter.h"
#include "platform/Scene.h"
#include "platform/SpriteView.h"
#include "platform/UiElement.h"

namespace gf {

void RenderList::Build(Scene& scene, const Camera& camera) {
  count_ = 0;
  sprites_.clear();
  emitters_.clear();
  ui_.clear();
  Collect(scene.Root());
  Collect(scene.PersistentRoot());

  layer_ = DrawLayer::World;
  std::stable_sort(sprites_.begin(), sprites_.end(), [](const SpriteView* a, const SpriteView* b) {
    return a->SortingOrder() < b->SortingOrder();
  });
  for (const SpriteView* sprite : sprites_) AddSprite(*sprite, camera);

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
void RenderList::Collect(const SceneNode& node) {
  if (!node.ActiveSelf()) return;
  for (size_t i = 0; i < node.ComponentCount(); ++i) {
    const Component& c = node.ComponentAt(i);
    if (!c.IsActiveAndEnabled()) continue;
    if (auto* sprite = dynamic_cast<const SpriteView*>(&c))
      sprites_.push_back(sprite);
    else if (auto* emitter = dynamic_cast<const ParticleEmitter*>(&c))
      emitters_.push_back(emitter);
    else if (auto* element = dynamic_cast<const UiElement*>(&c))
      ui_.push_back(element);
  }
  for (size_t i = 0; i < node.ChildCount(); ++i) Collect(node.Child(i));
}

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

void RenderList::AddSprite(const SpriteView& sprite, const Camera& camera) {
  const SceneNode& node = sprite.Node();
  const Vec2 half = sprite.Size() * 0.5f;
  const Vec2 local[4] = {
      {-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
  std::array<Vec2, 4> corners;
  for (int i = 0; i < 4; ++i)
    corners[i] = camera.WorldToScreenPoint(node.TransformPoint(Vec3(local[i])));
  AddQuad(sprite.Sprite(), corners, sprite.Color(), sprite.SortingOrder());
  items_[count_ - 1].floats.assign(sprite.Floats().begin(), sprite.Floats().end());
}

// Each particle faces the screen, its size in world units.
void RenderList::AddParticles(const ParticleEmitter& emitter, const Camera& camera) {
  const ParticleSettings& settings = emitter.Settings();
  const float pixelsPerUnit = camera.PixelsPerUnit();
  for (const Particle& p : emitter.LiveParticles()) {
    const Vec2 centre = camera.WorldToScreenPoint(emitter.ToWorld(p.position));
    const float size = p.startSize * pixelsPerUnit;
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
  AddQuad(sprite, {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}, color,
          sortingOrder);
}

void RenderList::AddText(std::string_view text, Rect rect, float fontSize, Rgba color,
                         TextAlign align) {
  DrawItem& item = Next(DrawKind::Text);
  item.text.assign(text);
  item.rect = rect;
  item.fontSize = fontSize;
  item.color = color;
  item.align = align;
}

}  // namespace gf
