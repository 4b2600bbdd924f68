// What a desktop's keys and wheel do in the game, for every backend that has
// them: Escape pauses or resumes, the wheel zooms.
#pragma once

namespace gf {

class Engine;
class Game;

// Escape does what the pause button (or, while paused, the resume button)
// does, when it can be pressed.
void PressPauseOrResume(Engine& engine);

// A notch of the wheel moves the zoom slider a tenth of its range, as a
// finger on the slider would, so the slider's rules apply.
void WheelZoom(Game& game, float notches);

}  // namespace gf
