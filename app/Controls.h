// What the keyboard does in the game, wherever its keys come from (the
// window, the page, the driver's `key`): Escape pauses or resumes.
#pragma once

#include "platform/Component.h"

namespace gf {

class Engine;

class Controls final : public Component {
 protected:
  void Update() override;
};

// Escape does what the pause button (or, while paused, the resume button)
// does, when it can be pressed.
void PressPauseOrResume(Engine& engine);

}  // namespace gf
