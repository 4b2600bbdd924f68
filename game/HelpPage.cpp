/*
 * Moves the credits' scroll view by one of its wheel steps for every Up or Down key in the
 * engine's input, once per frame.
 */
#include "game/HelpPage.h"

#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/UiScrollView.h"

namespace gf {

void HelpPage::Update() {
  UiScrollView* view = credits.Get();
  if (!view) return;
  for (const KeyPress& key : Engine::Get().input.Keys()) {
    if (key.key == Key::Up) view->SetScroll(view->Scroll() - view->wheelStep);
    if (key.key == Key::Down) view->SetScroll(view->Scroll() + view->wheelStep);
  }
}

}  // namespace gf
