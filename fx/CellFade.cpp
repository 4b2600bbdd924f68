/*
 * Animates one shader float by a tween that records each value in currentFade before writing it,
 * so a replacement fade carries on from there.
 */
#include "fx/CellFade.h"

#include "platform/engine/Engine.h"

namespace gf {

// The tween's callbacks point at this object: end them before it goes.
CellFade::~CellFade() {
  if (fadeTween.IsActive()) fadeTween.Kill();
}

void CellFade::Init() { SetFade(currentFade); }

void CellFade::SetFade(float value) {
  if (SpriteView* renderer = targetRenderer.Get()) renderer->SetFloat(FadeAmountID, value);
}

void CellFade::FadeTo(float target, float duration) {
  if (fadeTween.IsActive()) fadeTween.Kill();
  fadeTween = Engine::Get().tweens.To(
      [this] { return currentFade; },
      [this](float value) {
        currentFade = value;
        SetFade(value);
      },
      target, duration);
  // The tween is tied to the renderer if there is one; otherwise currentFade still animates.
  if (SpriteView* renderer = targetRenderer.Get()) fadeTween.SetTarget(renderer);
}

}  // namespace gf
