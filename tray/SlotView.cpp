/*
 * Carries one cell through its stay in a slot: Place() claims the slot and starts the sand, the
 * first grain brings the cell's node under the slot, the last grain closes the lid, and then the
 * caller's callback runs. Occupancy is read from the reference to the cell, so a slot is taken
 * from the claim on, while isClosed_ turns true only at the end. The delayed steps hold references
 * and test them, since the slot or the cell may be gone by then.
 */
#include "tray/SlotView.h"

#include <utility>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/engine/Engine.h"
#include "settings/HapticsManager.h"
#include "settings/SettingsManager.h"

namespace gf {

Cell* SlotView::OccupiedCell() const { return occupiedCell_.Get(); }

bool SlotView::IsFree() const { return OccupiedCell() == nullptr; }

void SlotView::Init(gf::ColorId id) {
  colorId = id;
  if (SceneNode* lid = slotTop.Get()) lid->SetActive(false);
  if (SpriteView* sprite = spriteRenderer.Get(); sprite && cellLibrary)
    sprite->SetColor(cellLibrary->Get(id).color);
  if (SpriteView* symbol = symbolRenderer.Get(); symbol && IsPlayColor(static_cast<int>(id)))
    symbol->SetSprite(SymbolSprite(id));
  RefreshSymbol();
}

void SlotView::RefreshSymbol() {
  SpriteView* symbol = symbolRenderer.Get();
  if (!symbol) return;
  const bool waiting = IsPlayColor(static_cast<int>(colorId)) && IsFree();
  symbol->Node().SetActive(waiting && SettingsManager::SymbolsEnabled());
}

bool SlotView::CanAccept(const Cell& cell) const {
  return IsFree() && colorId == cell.ColorId();
}

void SlotView::Place(Cell& cell, std::function<void()> callback) {
  // Claimed before the sand starts, so that CanAccept() refuses a second cell while the first is
  // still in flight.
  occupiedCell_ = &cell;
  isClosed_ = false;
  RefreshSymbol();

  Ref<SlotView> self(this);
  Ref<Cell> placed(&cell);
  if (SandParticlePathFollower* sand = cell.Sand()) {
    sand->Play(
        Node(),
        [self, placed] {
          if (self && placed) self->OnFirstGrain(*placed);
        },
        [self, placed, callback = std::move(callback)]() mutable {
          if (self && placed) self->OnAllGrains(*placed, std::move(callback));
        });
  }
  cell.cellFade.FadeTo(kFlightFade, kFlightFadeTime);
  Engine::Get().tweens.Kill(&cell.Node());
}

// Both grain steps call this; the parent test makes the second call do nothing once the node is
// already here.
void SlotView::TakeCellNode(Cell& cell) {
  if (cell.Node().Parent() != &Node()) cell.Node().SetParent(&Node(), true);
}

void SlotView::OnFirstGrain(Cell& cell) {
  TakeCellNode(cell);
  // Set after the change of parent, so that the zero position and unit scale are relative to the
  // slot.
  cell.Node().SetLocalPosition({0, 0, 0});
  cell.Node().SetLocalScale({1, 1, 1});
  cell.SetEnabled(false);
  cell.cellFade.FadeTo(0, kLandFadeTime);
}

void SlotView::OnAllGrains(Cell& cell, std::function<void()> callback) {
  TakeCellNode(cell);
  if (!slotTop) {
    // Marked closed before the callback, which may then rely on IsClosed().
    isClosed_ = true;
    if (callback) callback();
    return;
  }
  CloseLid(Ref<Cell>(&cell), std::move(callback));
}

// The lid starts from wherever the slot template rests it and drops to 0.
void SlotView::CloseLid(const Ref<Cell>& cell, std::function<void()> callback) {
  Tweens& tweens = Engine::Get().tweens;
  SceneNode& lid = *slotTop;
  lid.SetActive(true);

  // Fade and drop share 0.25 s, the punch takes 0.08 s and the settling 0.15 s, so the slot counts
  // as closed 0.48 s after the last grain.
  TweenHandle sequence = tweens.Sequence();
  if (SpriteView* lidSprite = slotTopRender.Get()) {
    Rgba c = lidSprite->Color();
    c.a = 0;
    lidSprite->SetColor(c);
    sequence.Append(tweens.FadeTo(*lidSprite, 1, kLidDropTime));
    sequence.Join(tweens.MoveLocalY(lid, 0, kLidDropTime));
  } else {
    sequence.Append(tweens.MoveLocalY(lid, 0, kLidDropTime));
  }
  sequence.AppendCallback([] {
    if (auto* haptics = HapticsManager::Instance) haptics->Tick();
  });
  sequence.Append(tweens.ScaleTo(lid, {kLidPunchScale, kLidPunchScale, 1}, kLidPunchTime));
  // The cell is hidden only once the lid is down and at its largest, so it does not vanish in
  // plain view.
  sequence.AppendCallback([cell] {
    if (Cell* c = cell.Get()) c->SetActiveRenders(false);
  });
  sequence.Append(tweens.ScaleTo(lid, {1, 1, 1}, kLidSettleTime).SetEase(Ease::OutBack));
  Ref<SlotView> self(this);
  sequence.OnComplete([self, callback = std::move(callback)] {
    if (!self) return;
    self->isClosed_ = true;
    if (callback) callback();
  });
}

// isClosed_ keeps its value here; Place() resets it for the next cell.
void SlotView::Clear() {
  StopBlink();
  occupiedCell_.Reset();
  RefreshSymbol();
}

void SlotView::StartBlink() {
  if (blinkTween.IsActive()) return;
  SpriteView* sprite = spriteRenderer.Get();
  if (!sprite) return;
  blinkTween = Engine::Get()
                   .tweens.ColorTo(*sprite, dangerColor, kBlinkHalfPulse)
                   .SetEase(Ease::InOutSine)
                   .SetLoops(-1, LoopType::Yoyo);
}

void SlotView::StopBlink() {
  blinkTween.Kill();
  blinkTween = TweenHandle();
  // Back to white, not to the tint that Init() set, which suits the colourless buffer slots.
  if (SpriteView* sprite = spriteRenderer.Get()) sprite->SetColor(Rgba::White());
}

}  // namespace gf
