// The game's interface around the board: the run-long managers of sound,
// haptics, windows, the tutorial and the hint, then the pause and hint
// buttons, the result, pause, picker and ending windows with their buttons
// and switches, and the tutorial's windows and hands. Laid out for a
// portrait phone, anchored to the screen's edges and centre so that any
// aspect ratio keeps it whole; what belongs to the board moves with it on a
// landscape screen.
#pragma once

#include <functional>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UiElement.h"

namespace gf {

class AudioManager;
class HapticsManager;
class HintManager;
class PlayHistory;
class TutorialManager;
class UIManager;

struct Interface {
  Ref<AudioManager> audio;
  Ref<HapticsManager> haptics;
  Ref<UIManager> windows;
  Ref<TutorialManager> tutorial;
  Ref<HintManager> hint;
  Ref<PlayHistory> history;  // set before the interface is built
  // What stands by the board (the zoom slider, the lessons' cards and
  // hands), with its portrait place and its place beside a board on the
  // left of a landscape screen.
  struct Turning {
    Ref<UiElement> element;
    UiLayout portrait, landscape;
  };
  std::vector<Turning> turning;
};

// Everything under `node` (and `node` itself) that stands by the board.
void AddTurning(Interface& interface, SceneNode& node);
// Puts each of them in its place for the screen.
void PlaceForScreen(Interface& interface, bool landscape);

// The managers, created before the game manager so that they hold their
// instances (and the music has started) by the time the first level loads.
Interface CreateInterfaceManagers(Scene& scene);

// The screen's controls and windows under `ui`, drawn over everything made
// there before; the tutorial's world-space hands go under `world`.
// `symbolsToggled` runs when the player flips the symbols switch.
void BuildInterface(Interface& interface, SceneNode& ui, SceneNode& world, std::function<void()> symbolsToggled);

}  // namespace gf
