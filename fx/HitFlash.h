// A red flash over a set of sprites: each swings to the flash colour and back
// a few times, then gets the colour it had when the flash was built. A group
// that blocks another group's move flashes this way.
#pragma once

#include <optional>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/SpriteView.h"
#include "platform/animation/Tweens.h"

namespace gf {

class HitFlash final {
 public:
  static constexpr Rgba kDefaultFlashColor{1, 0.35f, 0.35f, 1};

  // Captures the sprites' colours now; they are never captured again.
  HitFlash(std::vector<Ref<SpriteView>> renderers, float duration, int loops,
           std::optional<Rgba> flashColor = std::nullopt);
  ~HitFlash();
  HitFlash(const HitFlash&) = delete;
  HitFlash& operator=(const HitFlash&) = delete;

  // Starts a flash, cutting short any flash still running.
  void Play();
  // Stops the running flash; its kill callback puts the colours back.
  void Kill();
  void CacheOriginalColors();
  // For a sprite made after the flash was built, in a place left empty: it
  // flashes from now on, back to the colour given for that place.
  void SetOriginalColor(size_t i, Rgba color);
  void Adopt(size_t i, SpriteView& sprite);
  void RestoreOriginalColors();

  bool IsPlaying() const { return sequence.IsActive(); }
  const std::vector<Ref<SpriteView>>& Renderers() const { return renderers; }
  const std::vector<Rgba>& OriginalColors() const { return originalColors; }

 private:
  std::vector<Ref<SpriteView>> renderers;
  float duration;
  int loops;
  Rgba flashColor;
  TweenHandle sequence;
  std::vector<Rgba> originalColors;
};

}  // namespace gf
