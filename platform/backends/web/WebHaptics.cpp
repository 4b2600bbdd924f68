/*
 * Plays a pattern by handing its millisecond list to navigator.vibrate, if the constructor found
 * it.
 */
#include "platform/backends/web/WebHaptics.h"

#include <emscripten/emscripten.h>

namespace gf {
namespace {

EM_JS(int, gf_can_vibrate, (), { return typeof navigator.vibrate === 'function' ? 1 : 0; });

EM_JS(void, gf_vibrate, (const int* steps, int count), {
  try {
    // A byte address shifted by 2 indexes HEAP32; Array.from copies the numbers out.
    navigator.vibrate(Array.from(HEAP32.subarray(steps >> 2, (steps >> 2) + count)));
  } catch (e) {
  }
});

}  // namespace

WebHaptics::WebHaptics() : available_(gf_can_vibrate() != 0) {}

void WebHaptics::Play(const HapticPattern& pattern) {
  if (!available_) return;
  const std::vector<int> steps = VibrationSteps(pattern);
  // An empty list would stop a running vibration.
  if (!steps.empty()) gf_vibrate(steps.data(), static_cast<int>(steps.size()));
}

}  // namespace gf
