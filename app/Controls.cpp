#include "app/Controls.h"

#include "platform/Engine.h"
#include "platform/UiButton.h"

namespace gf {

void Controls::Update() {
  Engine& engine = Engine::Get();
  for (const KeyPress& key : engine.input.Keys())
    if (key.key == Key::Escape) PressPauseOrResume(engine);
}

void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"pause", "resume"})
    if (UiButton* button = engine.ui.FindPressableButton(name); button && button->GetAction()) {
      button->GetAction()();
      return;
    }
}

}  // namespace gf
