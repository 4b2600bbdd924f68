// Placeholder until the tweening facility lands.
#include "platform/Tweens.h"
namespace gf {
struct Tweens::Impl {};
Tweens::Tweens() : impl_(nullptr) {}
Tweens::~Tweens() = default;
void Tweens::Update(float, float) {}
}  // namespace gf
