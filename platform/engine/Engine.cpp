/*
 * Publishes the services of the one running engine through Current and runs each frame in a fixed
 * order. Input and clock are set first, then come UI, pending starts, update and late update.
 * FinishFrame then advances tweens and particles before the pre-render pass, and flushes destroyed
 * objects last.
 */
#include "platform/engine/Engine.h"

#include <cassert>

#include "platform/core/Current.h"

namespace gf {

Engine::Engine(std::unique_ptr<KeyValueStore> store) : store_(std::move(store)) {
  assert(!current_ && "one engine at a time");
  if (!store_) store_ = std::make_unique<MemoryKeyValueStore>();
  current_ = this;
  ShareServices(true);
  scene.SetMovedReader(&physics);
}

Engine::~Engine() {
  // Cleared while the services are still published, so objects destroyed here can still reach them
  // through Current.
  scene.Clear();
  current_ = nullptr;
  ShareServices(false);
}

void Engine::ShareServices(bool share) {
  Current<Clock>::instance_ = share ? &clock : nullptr;
  Current<Audio>::instance_ = share ? &audio : nullptr;
  Current<Haptics>::instance_ = share ? &haptics : nullptr;
  Current<Physics>::instance_ = share ? &physics : nullptr;
  Current<Particles>::instance_ = share ? &particles : nullptr;
  Current<Ui>::instance_ = share ? &ui : nullptr;
}

void Engine::SetStore(std::unique_ptr<KeyValueStore> store) { store_ = std::move(store); }

void Engine::RunFrame(float realDelta, std::vector<Touch> touches) {
  input.BeginFrame(std::move(touches));
  clock.Advance(realDelta);
  audio.BeginFrame(clock.frameCount);
  haptics.BeginFrame(clock.frameCount);
  inFrame_ = true;
  ui.ProcessInput(input, camera);
  scene.StartPending();
  scene.Update();
  scene.LateUpdate();
  inFrame_ = false;
  FinishFrame(clock.deltaTime, clock.unscaledDeltaTime);
}

void Engine::FinishFrame(float scaledDelta, float unscaledDelta) {
  tweens.Update(scaledDelta, unscaledDelta);
  // At timeScale 0 particles get a zero step, while tweens are still handed the real time.
  particles.Simulate(scaledDelta);
  scene.PreRender();
  scene.FlushDestroyed();
}

void Engine::CopyText(const std::string& text) {
  copied = text;
  if (copyText) copyText(text);
}

}  // namespace gf
