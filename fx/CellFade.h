// The fade of a cell's material: animates the renderer's "_FadeAmount"
// property, which the tray raises while a removed cell's sand flies and
// lowers when the first grain lands.
#pragma once

#include "platform/core/Ref.h"
#include "platform/render/SpriteView.h"
#include "platform/animation/Tweens.h"

namespace gf {

class CellFade final {
 public:
  // The shader property the cell's material reads.
  static constexpr const char* FadeAmountID = "_FadeAmount";
  static constexpr float kFadedAmount = 0.59f;

  CellFade() = default;
  ~CellFade();
  CellFade(const CellFade&) = delete;
  CellFade& operator=(const CellFade&) = delete;

  // Writes the current fade (0 on a new cell) to the renderer.
  void Init();
  // One write of the property; currentFade is left as it is.
  void SetFade(float value);
  // Animates from the value reached so far; a fade in progress is replaced,
  // never finished early.
  void FadeTo(float target, float duration);
  void FadeIn(float duration) { FadeTo(kFadedAmount, duration); }
  void FadeOut(float duration) { FadeTo(0, duration); }

  Ref<SpriteView> targetRenderer;  // designer-set
  TweenHandle fadeTween;
  float currentFade = 0;
};

}  // namespace gf
