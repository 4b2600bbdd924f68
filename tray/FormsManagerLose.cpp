// The forms manager's loss and danger warnings: the delayed loss test after
// buffer placements, the drop of a cell that has nowhere to go, the buffer's
// shake and the blinks of its last free slot and of its frame. The rest of
// the tray is in tray/FormsManager.cpp.
#include "tray/FormsManager.h"

#include <algorithm>

#include "board/Cell.h"
#include "fx/SandParticlePathFollower.h"
#include "game/GameManager.h"
#include "platform/engine/Engine.h"
#include "settings/SettingsManager.h"

namespace gf {
namespace {

Tweens& TheTweens() { return Engine::Get().tweens; }

}  // namespace

void FormsManager::OnBufferPlacementDone() {
  loseCheckTween.Kill();
  Ref<FormsManager> self(this);
  loseCheckTween = TheTweens().DelayedCall(
      kLoseCheckDelay,
      [self] {
        if (self) self->CheckLose();
      },
      true);
}

bool FormsManager::IsBufferFullAndClosed() const {
  return std::all_of(bufferSlots.begin(), bufferSlots.end(), [](const Ref<SlotView>& s) {
    return s && !s->IsFree() && s->IsClosed();
  });
}

void FormsManager::CheckLose() {
  if (!IsBufferFullAndClosed()) return;
  TryRefillFromBuffer();
  if (IsBufferFullAndClosed())
    if (GameManager* game = GameManager::Instance) game->Lose(kDelayedLoseDelay);
}

void FormsManager::DropSlotLose(Cell& cell) {
  // Without buffer slots the sand still needs somewhere to go: the buffer's
  // own node, or failing that the tray's.
  SceneNode* target = nullptr;
  if (!bufferSlots.empty() && bufferSlots.back()) target = &bufferSlots.back()->Node();
  else if (bufferRoot) target = bufferRoot.Get();
  else target = &Node();

  if (SandParticlePathFollower* sand = cell.sandParticle.Get()) {
    sand->scatterOnArrival = true;
    Ref<Cell> dropped(&cell);
    sand->Play(
        *target,
        [dropped] {
          if (Cell* c = dropped.Get()) c->SetEnabled(false);
        },
        nullptr);
  }
  cell.cellFade.FadeTo(SlotView::kFlightFade, SlotView::kFlightFadeTime);
  TheTweens().Kill(&cell.Node());
}

void FormsManager::ShakeBuffer() {
  if (SettingsManager::ReducedMotion()) return;
  if (SceneNode* root = bufferRoot.Get())
    TheTweens()
        .ShakePosition(*root, kShakeTime, {kShakeStrength, 0, 0}, kShakeVibrato, 0, false, true)
        .SetEase(Ease::OutQuad);
}

void FormsManager::UpdateLastFreeSlotBlink() {
  int freeCount = 0;
  SlotView* lastFree = nullptr;
  for (const Ref<SlotView>& ref : bufferSlots) {
    SlotView* slot = ref.Get();
    if (!slot) continue;
    slot->StopBlink();
    if (slot->IsFree()) {
      ++freeCount;
      lastFree = slot;
    }
  }
  if (freeCount == 1) lastFree->StartBlink();
  if (freeCount == 0) StartBufferBlink();
}

void FormsManager::StartBufferBlink() {
  if (blinkTween.IsActive()) return;
  SpriteView* frame = bufferRenderer.Get();
  if (!frame) return;
  blinkTween = TheTweens()
                   .ColorTo(*frame, dangerColor, SlotView::kBlinkHalfPulse)
                   .SetEase(Ease::InOutSine)
                   .SetLoops(-1, LoopType::Yoyo)
                   .SetUpdate(true);
}

void FormsManager::StopBufferBlink() {
  blinkTween.Kill();
  blinkTween = TweenHandle();
  if (SpriteView* frame = bufferRenderer.Get()) frame->SetColor(Rgba::White());
}

}  // namespace gf
