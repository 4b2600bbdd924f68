// The tweening facility.
#pragma once
namespace gf {
class Tweens {
 public:
  void Update(float scaledDt, float unscaledDt) { (void)scaledDt; (void)unscaledDt; }
};
}  // namespace gf
