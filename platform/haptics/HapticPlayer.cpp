#include "platform/haptics/HapticPlayer.h"

#include "platform/engine/Engine.h"

namespace gf {

void HapticPlayer::Play() const {
  if (Engine* engine = Engine::TryGet()) engine->haptics.Play(pattern_);
}

}  // namespace gf
