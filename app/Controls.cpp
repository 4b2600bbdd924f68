#include "app/Controls.h"

#include "game/UIManager.h"
#include "platform/Engine.h"
#include "platform/UiButton.h"

namespace gf {

void Controls::Update() {
  Engine& engine = Engine::Get();
  for (const KeyPress& key : engine.input.Keys()) {
    if (key.key != Key::Escape) continue;
    // Escape closes the help page first, back to the pause window under it.
    if (UIManager* windows = UIManager::Instance; windows && windows->IsHelpOpen())
      windows->CloseHelp();
    else
      PressPauseOrResume(engine);
  }
}

void PressPauseOrResume(Engine& engine) {
  for (const char* name : {"pause", "resume"})
    if (UiButton* button = engine.ui.FindPressableButton(name); button && button->GetAction()) {
      button->GetAction()();
      return;
    }
}

}  // namespace gf
