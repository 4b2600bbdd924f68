/*
 * Desktop input acts through the game's own widgets, so a key or a notch has an effect only while
 * the matching button or slider is usable.
 */
#include "app/Controls.h"

#include "app/Game.h"
#include "platform/Engine.h"
#include "platform/UiButton.h"
#include "platform/UiSlider.h"

namespace gf {

void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"pause", "resume"})
    if (UiButton* button = engine.ui.FindPressableButton(name); button && button->GetAction()) {
      button->GetAction()();
      return;
    }
}

void WheelZoom(Game& game, float notches) {
  UiSlider* slider = game.ZoomSlider();
  if (!slider || !slider->IsActiveAndEnabled() || !slider->Interactable()) return;
  // On a slider from 2 to 6, a notch of -1 lowers the value by 0.4.
  slider->SetValue(slider->Value() + notches * (slider->MaxValue() - slider->MinValue()) * 0.1f);
}

}  // namespace gf
