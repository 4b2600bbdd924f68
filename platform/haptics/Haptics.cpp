/*
 * Records each unmuted play under the current frame, then tells the listener, then the backend.
 */
#include "platform/haptics/Haptics.h"

namespace gf {

void Haptics::Play(const HapticPattern& pattern) {
  if (muted) return;
  events_.push_back({frame_, pattern.name});
  if (listener_) listener_(events_.back());
  if (backend_) backend_->Play(pattern);
}

void Haptics::TakeEvents(std::vector<HapticEvent>& out) {
  // Whatever `out` held before is discarded.
  out.swap(events_);
  events_.clear();
}

}  // namespace gf
