#include "fx/HitFlash.h"

#include "platform/engine/Engine.h"

namespace gf {

HitFlash::HitFlash(std::vector<Ref<SpriteView>> renderers_, float duration_, int loops_,
                   std::optional<Rgba> flashColor_)
    : renderers(std::move(renderers_)),
      duration(duration_),
      loops(loops_),
      flashColor(flashColor_.value_or(kDefaultFlashColor)) {
  CacheOriginalColors();
}

// The sequence's callbacks point at this object: end them before it goes.
HitFlash::~HitFlash() { Kill(); }

void HitFlash::Play() {
  if (renderers.empty()) return;
  Kill();
  RestoreOriginalColors();
  Tweens& tweens = Engine::Get().tweens;
  sequence = tweens.Sequence();
  for (const Ref<SpriteView>& sprite : renderers) {
    if (!sprite) continue;
    // An even loop count of yoyos: out to the flash colour and back, twice
    // per flash, so every sprite ends where it started.
    sequence.Insert(0, tweens.ColorTo(*sprite, flashColor, duration)
                           .SetLoops(2 * loops, LoopType::Yoyo));
  }
  sequence.OnKill([this] { RestoreOriginalColors(); });
  sequence.OnComplete([this] { RestoreOriginalColors(); });
}

void HitFlash::Kill() {
  if (sequence.IsActive()) sequence.Kill();
  sequence = {};
}

void HitFlash::CacheOriginalColors() {
  originalColors.clear();
  originalColors.reserve(renderers.size());
  for (const Ref<SpriteView>& sprite : renderers)
    originalColors.push_back(sprite ? sprite->Color() : Rgba::White());
}

void HitFlash::SetOriginalColor(size_t i, Rgba color) {
  if (i < originalColors.size()) originalColors[i] = color;
}

void HitFlash::Adopt(size_t i, SpriteView& sprite) {
  if (i < renderers.size() && !renderers[i].WasSet()) renderers[i] = &sprite;
}

void HitFlash::RestoreOriginalColors() {
  for (size_t i = 0; i < renderers.size() && i < originalColors.size(); ++i)
    if (SpriteView* sprite = renderers[i].Get()) sprite->SetColor(originalColors[i]);
}

}  // namespace gf
