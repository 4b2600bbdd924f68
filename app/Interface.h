// The game's interface around the board: the run-long managers of sound,
// haptics, windows and the tutorial, then the pause button, the result and
// pause windows with their buttons and switches, and the tutorial's windows
// and hands. Laid out for a portrait phone, anchored to the screen's edges
// and centre so that any aspect ratio keeps it whole.
#pragma once

#include "platform/Ref.h"
#include "platform/Scene.h"

namespace gf {

class AudioManager;
class HapticsManager;
class TutorialManager;
class UIManager;

struct Interface {
  Ref<AudioManager> audio;
  Ref<HapticsManager> haptics;
  Ref<UIManager> windows;
  Ref<TutorialManager> tutorial;
};

// The managers, created before the game manager so that they hold their
// instances (and the music has started) by the time the first level loads.
Interface CreateInterfaceManagers(Scene& scene);

// The screen's controls and windows under `ui`, drawn over everything made
// there before; the tutorial's world-space hands go under `world`.
void BuildInterface(Interface& interface, SceneNode& ui, SceneNode& world);

}  // namespace gf
