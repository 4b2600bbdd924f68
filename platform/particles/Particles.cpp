/*
 * Keeps the registered emitters and a shorter list of those with work, and steps only the latter.
 * The busy list is sorted by registration index, and a removal leaves a null slot so that the
 * other indices hold until the next Simulate closes the gaps. A node's busy count must change
 * together with its emitter's place in the busy list.
 */
#include "platform/particles/Particles.h"

#include <algorithm>
#include <cassert>

#include "platform/particles/ParticleEmitter.h"
#include "platform/scene/SceneNode.h"

namespace gf {
namespace {

// A bijection of 32-bit numbers: consecutive counters give unrelated-looking
// seeds that still never repeat.
uint32_t Scramble(uint32_t x) {
  // Each step can be undone, as an odd factor is invertible modulo 2^32, so no two inputs share a
  // result.
  x ^= x >> 16;
  x *= 0x7feb352du;
  x ^= x >> 15;
  x *= 0x846ca68bu;
  x ^= x >> 16;
  return x;
}

}  // namespace

Particles::Particles() = default;

Particles::~Particles() {
  // An emitter that outlives the world reads as unregistered from here on.
  for (ParticleEmitter* e : emitters_)
    if (e) e->worldIndex_ = SIZE_MAX;
}

uint32_t Particles::NextSeed() { return Scramble(++seedCounter_); }

void Particles::Add(ParticleEmitter& emitter) {
  assert(emitter.worldIndex_ == SIZE_MAX);
  emitter.worldIndex_ = emitters_.size();
  emitters_.push_back(&emitter);
  // Catches an emitter that got work before it was registered, when Wake ignores it.
  Wake(emitter);
}

void Particles::Wake(ParticleEmitter& emitter) {
  if (emitter.busy_ || emitter.worldIndex_ == SIZE_MAX || !emitter.HasWork()) return;
  emitter.busy_ = true;
  emitter.Node().CountBusyEmitters(1);
  const auto at = std::lower_bound(
      busy_.begin(), busy_.end(), emitter.worldIndex_,
      [](const ParticleEmitter* e, size_t index) { return e->worldIndex_ < index; });
  busy_.insert(at, &emitter);
}

void Particles::Remove(ParticleEmitter& emitter) {
  if (emitter.worldIndex_ >= emitters_.size() || emitters_[emitter.worldIndex_] != &emitter) return;
  if (emitter.busy_) {
    std::erase(busy_, &emitter);
    emitter.busy_ = false;
    emitter.Node().CountBusyEmitters(-1);
  }
  emitters_[emitter.worldIndex_] = nullptr;
  emitter.worldIndex_ = SIZE_MAX;
  hasGaps_ = true;
}

void Particles::Simulate(float dt) {
  if (hasGaps_) {
    std::erase(emitters_, nullptr);
    // Closing gaps keeps the relative order, so busy_ stays sorted under the new indices.
    for (size_t i = 0; i < emitters_.size(); ++i) emitters_[i]->worldIndex_ = i;
    hasGaps_ = false;
  }
  size_t kept = 0;
  for (ParticleEmitter* e : busy_) {
    // An inactive emitter with work is not stepped but keeps its place, and resumes where it
    // stood.
    if (e->IsActiveAndEnabled()) e->Simulate(dt);
    if (e->HasWork()) busy_[kept++] = e;
    else {
      e->busy_ = false;
      e->Node().CountBusyEmitters(-1);
    }
  }
  busy_.resize(kept);
}

}  // namespace gf
