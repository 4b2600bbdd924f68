/*
 * Hands the stored pattern to the current Haptics, if there is one.
 */
#include "platform/haptics/HapticPlayer.h"

#include "platform/core/Current.h"
#include "platform/haptics/Haptics.h"

namespace gf {

void HapticPlayer::Play() const {
  if (Haptics* haptics = Current<Haptics>::TryGet()) haptics->Play(pattern_);
}

}  // namespace gf
