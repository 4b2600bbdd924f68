/*
 * Keeps the row of active forms and the buffer of spare slots, and decides from them when a level
 * is won or lost. Init fills both; after that removed cells enter through OnCellRemoved, which
 * puts them in a form, in the buffer or, with no place left, loses the level. Closed form slots
 * lead to CheckForm, which takes a full form off the row, plays its completion and has it replaced
 * from the queue, after which buffered cells may move on. Delayed callbacks hold Ref handles,
 * since the objects may be gone by the time they run.
 */
#include "tray/FormsManager.h"

#include <algorithm>
#include <utility>

#include "board/Cell.h"
#include "fx/SandParticlePathFollower.h"
#include "game/GameManager.h"
#include "level/LevelList.h"
#include "platform/engine/Engine.h"
#include "settings/AudioManager.h"
#include "settings/HapticsManager.h"
#include "settings/SettingsManager.h"
#include "tray/SlotsFormGenerator.h"
#include "tray/TrayPlacement.h"

namespace gf {
namespace {

Tweens& TheTweens() { return Engine::Get().tweens; }

void SetLocalX(SceneNode& node, float x) {
  Vec3 p = node.LocalPosition();
  p.x = x;
  node.SetLocalPosition(p);
}

// The first sprite on the node or its active descendants, depth first.
SpriteView* FindFrameSprite(SceneNode& node) {
  // A sprite on the node itself wins over its children, and an inactive child is skipped with its
  // whole subtree.
  if (auto* sprite = node.GetComponent<SpriteView>()) return sprite;
  for (size_t i = 0; i < node.ChildCount(); ++i) {
    SceneNode& child = node.Child(i);
    if (!child.ActiveInHierarchy()) continue;
    if (SpriteView* sprite = FindFrameSprite(child)) return sprite;
  }
  return nullptr;
}

}  // namespace

void FormsManager::Awake() {
  Instance = this;
  for (const SlotsForm& form : forms) formsQueue.push_back(form);
  if (SceneNode* root = bufferRoot.Get()) bufferRenderer = FindFrameSprite(*root);
}

void FormsManager::OnDestroy() {
  // A newer manager may have taken over Instance already; it must not be cleared by the old one's
  // end.
  if (Instance == this) Instance = nullptr;
}

bool FormsManager::IsGame() const {
  const GameManager* game = GameManager::Instance;
  return game && game->IsGame();
}

float FormsManager::FormX(int i, int n) const {
  // Spreads n forms evenly about x 0. With a pitch of 4, three forms stand at -4, 0 and 4, and two
  // at -2 and 2.
  const float pitch = stepOffset + static_cast<float>(width);
  const float x0 = n == 1 ? 0 : -pitch * static_cast<float>(n - 1) / 2;
  return x0 + pitch * static_cast<float>(i);
}

void FormsManager::SetTrayOffset(Vec3 offset) {
  // Moves the roots by the difference only, so repeated calls do not add up: going from y 1 to y 3
  // shifts them by 2. Init adds the same offset to the level's own positions.
  const Vec3 by = offset - trayOffset;
  trayOffset = offset;
  for (SceneNode* root : {bufferRoot.Get(), formsRoot.Get()})
    if (root) root->SetLocalPosition(root->LocalPosition() + by);
}

void FormsManager::Init(const LevelData& levelData) {
  ClearAll();
  if (bufferRoot) bufferRoot->SetLocalPosition(levelData.bufferPosition + trayOffset);
  if (formsRoot) formsRoot->SetLocalPosition(levelData.formsPosition + trayOffset);

  // Counted before the loop, because spawning shortens the queue. With fewer forms left than
  // formsCount the row is still centred on those that are there.
  const int n = std::min(static_cast<int>(formsQueue.size()), formsCount);
  for (int i = 1; i <= formsCount && !formsQueue.empty(); ++i) {
    FormView* form = SpawnNextForm(false);
    if (!form) break;
    SetLocalX(form->Node(), FormX(i - 1, n));
  }

  const int k = std::max(levelData.bufferSlotsCount, 0);
  if (SceneNode* root = bufferRoot.Get()) {
    for (int i = 0; i < k; ++i) {
      SlotView& slot = slotTemplate.Instantiate(*root);
      slot.colorId = gf::ColorId::None;
      bufferSlots.emplace_back(&slot);
      // Centred like the forms: with a step of 1, four slots stand at -1.5, -0.5, 0.5 and 1.5.
      SetLocalX(slot.Node(), stepOffsetBuffer * (1 - k) / 2.0f + stepOffsetBuffer * i);
    }
  }
  // The frame's width follows the slot count and its height is kept: four slots at a step of 1
  // with a padding of 0.5 give 4.5.
  if (SpriteView* frame = bufferRenderer.Get())
    frame->SetSize({stepOffsetBuffer * static_cast<float>(k) + bufferFramePadding, frame->Size().y});
  StopBufferBlink();
  UpdateLastFreeSlotBlink();
}

FormView* FormsManager::SpawnNextForm(bool withSound) {
  if (formsQueue.empty() || !formsRoot) return nullptr;
  FormView& form = formTemplate.Instantiate(*formsRoot);
  // The data is moved out before the pop destroys the front entry, and the colours are grouped
  // before Build turns them into slots.
  SlotsForm data = std::move(formsQueue.front());
  formsQueue.pop_front();
  SlotsFormGenerator::GroupColorsInsideForm(data);
  form.Build(data);
  if (withSound)
    if (auto* audio = AudioManager::Instance) audio->PlayMove();
  // The slide reads its start y at its first update, so a position the
  // caller sets right after this call is where it starts.
  TheTweens().MoveLocalY(form.Node(), 0, kFormSlideTime);
  activeForms.emplace_back(&form);
  return &form;
}

TrayPlacement::Placement FormsManager::PlaceFor(const Cell& cell) const {
  std::vector<TrayPlacement::FormOffer> offers;
  offers.reserve(activeForms.size());
  for (const Ref<FormView>& ref : activeForms) {
    const FormView* form = ref.Get();
    // A form that is gone still gets an empty offer, so that an index in the offers is also the
    // index in activeForms.
    offers.push_back(form ? TrayPlacement::FormOffer{form->CanPlace(cell), form->CountFree()}
                          : TrayPlacement::FormOffer{});
  }
  std::vector<std::int8_t> occupied;
  occupied.reserve(bufferSlots.size());
  // A slot that is gone counts as occupied, so it is not offered as a free place.
  for (const Ref<SlotView>& slot : bufferSlots) occupied.push_back(slot && slot->IsFree() ? 0 : 1);
  return TrayPlacement::Place(offers, occupied);
}

// The tray as TrayPlacement's step sees it, with a removed cell to place
// (none for a refill alone).
struct FormsManager::Live {
  FormsManager& tray;
  const Cell* removed = nullptr;

  // Needs a removed cell; the Live made for a refill has none, so this must not be called on it.
  TrayPlacement::Placement Place() const { return tray.PlaceFor(*removed); }
  int BufferSize() const { return static_cast<int>(tray.bufferSlots.size()); }
  int FormCount() const { return static_cast<int>(tray.activeForms.size()); }
  bool BufferOccupied(int slot) const {
    const SlotView* s = tray.bufferSlots[static_cast<size_t>(slot)].Get();
    return s && !s->IsFree();
  }
  bool MoveToForm(int slot, int form) const {
    SlotView& from = *tray.bufferSlots[static_cast<size_t>(slot)];
    FormView* to = tray.activeForms[static_cast<size_t>(form)].Get();
    // The form takes the cell before the buffer slot lets go of it, so a refused move leaves the
    // cell where it was. The frame's blink stops here because a slot has just come free.
    if (!to || !to->TryPlace(*from.OccupiedCell())) return false;
    tray.StopBufferBlink();
    from.Clear();
    return true;
  }
  void AfterBufferSlot(int) const { tray.UpdateLastFreeSlotBlink(); }
  void Refill() const { tray.TryRefillFromBuffer(); }
};

void FormsManager::OnCellRemoved(Cell& cell) {
  // Once play is over a removed cell is no longer placed; its sand is only sent off to scatter.
  if (!IsGame()) {
    DropSlotLose(cell);
    return;
  }
  Live live{*this, &cell};
  // The answer names the place but does not fill it: the cell itself is handed over below, to the
  // form or buffer slot at the returned index.
  const TrayPlacement::Placement place = TrayPlacement::PlaceRemoved(live);
  if (place.where == TrayPlacement::Where::Nowhere) {
    DropSlotLose(cell);
    ShakeBuffer();
    if (GameManager* game = GameManager::Instance) game->Lose(kImmediateLoseDelay);
    return;
  }
  const auto at = static_cast<size_t>(place.index);
  if (place.where == TrayPlacement::Where::Form) {
    activeForms[at]->TryPlace(cell);
    return;
  }
  Ref<FormsManager> self(this);
  bufferSlots[at]->Place(cell, [self] {
    if (self) self->OnBufferPlacementDone();
  });
  // The new cell may have left one free slot or none, so the warnings are worked out again at
  // once, without waiting for the slot to close.
  UpdateLastFreeSlotBlink();
}

void FormsManager::TryRefillFromBuffer() {
  if (!IsGame()) return;
  Live live{*this};
  TrayPlacement::Refill(live);
}

void FormsManager::CheckForm(FormView& form) {
  if (!form.IsFull() || !IsGame()) return;
  // Two slots of one form may close in the same frame; the second check
  // finds the form already taken off the row and leaves its completion be.
  const auto shown = std::find(activeForms.begin(), activeForms.end(), Ref<FormView>(&form));
  if (shown == activeForms.end()) return;
  // Taken off the row before the completion plays, so no further cell is offered to this form and
  // a second check finds nothing to do.
  activeForms.erase(shown);
  Complete(form);
  // The win is called as soon as the last form is full, while its completion is still playing.
  // Forms waiting in the queue hold it back even when the row is empty for a moment.
  if (formsQueue.empty() && activeForms.empty())
    if (GameManager* game = GameManager::Instance) game->Win();
}

void FormsManager::Complete(FormView& form) {
  // Paired with one decrement in ReplaceCompletedForm, made at once when no form follows or after
  // the refill delay when one does. A path that missed it would keep IsSettled false.
  ++formsInMotion_;
  // Keeps the place in the row for the next form, with y set to where it starts its slide in.
  Vec3 remembered = form.Node().LocalPosition();
  remembered.y = kOffscreenY;

  // The form template always provides the cap.
  SceneNode& capContainer = *form.capContainer;
  SpriteView& capSprite = *form.capRenderer;
  capContainer.SetActive(true);
  Rgba c = capSprite.Color();
  c.a = 0;
  capSprite.SetColor(c);
  if (auto* audio = AudioManager::Instance) audio->PlaySlotTop();

  Tweens& tweens = TheTweens();
  Ref<FormView> formRef(&form);
  // In order: the cap drops while fading in, a haptic tick marks the landing, the cap swells and
  // settles, sound and praise follow, and after a hold the form slides off screen. Only then is it
  // replaced.
  TweenHandle sequence = tweens.Sequence();
  sequence.Append(tweens.FadeTo(capSprite, 1, kCapDropTime));
  sequence.Join(tweens.MoveLocalY(capContainer, 0, kCapDropTime));
  sequence.AppendCallback([] {
    if (auto* haptics = HapticsManager::Instance) haptics->Tick();
  });
  sequence.Append(tweens.ScaleTo(capContainer, {1.2f, 1.2f, 1}, kCapPunchTime));
  sequence.Append(tweens.ScaleTo(capContainer, {1, 1, 1}, kCapSettleTime).SetEase(Ease::OutBack));
  sequence.AppendCallback([] {
    if (auto* audio = AudioManager::Instance) audio->PlayPrise();
  });
  sequence.AppendCallback([formRef] {
    if (FormView* f = formRef.Get()) f->PlayPraise();
  });
  sequence.AppendInterval(kPraiseHold);
  sequence.Append(tweens.MoveLocalY(form.Node(), kOffscreenY, kFormSlideTime));
  Ref<FormsManager> self(this);
  sequence.OnComplete([self, formRef, remembered] {
    if (self) self->ReplaceCompletedForm(formRef, remembered);
  });
  sequence.SetUpdate(true);
}

void FormsManager::ReplaceCompletedForm(const Ref<FormView>& form, Vec3 remembered) {
  // Destroyed at the end of the frame: this runs inside the tween update.
  if (FormView* f = form.Get()) GetScene().Destroy(f->Node());
  FormView* next = formsQueue.empty() || !IsGame() ? nullptr : SpawnNextForm(true);
  if (!next) {
    --formsInMotion_;
    return;
  }
  // Overrides the template's start position, so the new form slides in at the x of the one it
  // replaces.
  next->Node().SetLocalPosition(remembered);
  Ref<FormsManager> self(this);
  // The refill waits until the new form has had time to come in. The motion count drops last,
  // after buffered cells have been moved and the row recentred.
  TheTweens().DelayedCall(
      kRefillDelay,
      [self] {
        if (!self) return;
        self->TryRefillFromBuffer();
        self->RecenterActiveForms();
        --self->formsInMotion_;
      },
      true);
}

void FormsManager::RecenterActiveForms() {
  if (activeForms.empty()) return;
  // A replacement is appended at the end of the list wherever it stands on screen. Sorting by x
  // first keeps the forms from crossing when they move to their new places.
  std::stable_sort(activeForms.begin(), activeForms.end(),
                   [](const Ref<FormView>& a, const Ref<FormView>& b) {
                     const float ax = a ? a->Node().LocalPosition().x : 0;
                     const float bx = b ? b->Node().LocalPosition().x : 0;
                     return ax < bx;
                   });
  const int n = static_cast<int>(activeForms.size());
  for (int i = 0; i < n; ++i)
    if (FormView* form = activeForms[i].Get())
      TheTweens().MoveLocalX(form->Node(), FormX(i, n), kRecenterTime).SetEase(Ease::OutQuad);
}

void FormsManager::ClearAll() {
  for (const Ref<FormView>& form : activeForms)
    if (form) GetScene().DestroyNow(form->Node());
  // Only what is on screen is cleared. The queue is left alone, since Init calls this first and
  // then draws its forms from it.
  for (const Ref<SlotView>& slot : bufferSlots)
    if (slot) GetScene().DestroyNow(slot->Node());
  activeForms.clear();
  bufferSlots.clear();
}

bool FormsManager::IsSettled() const {
  if (formsInMotion_ > 0) return false;
  // Closing means occupied but not yet closed. The tray is settled when no slot is in that state
  // and no form is being completed or replaced.
  auto closing = [](const Ref<SlotView>& slot) { return slot && !slot->IsFree() && !slot->IsClosed(); };
  if (std::any_of(bufferSlots.begin(), bufferSlots.end(), closing)) return false;
  for (const Ref<FormView>& form : activeForms)
    if (form && std::any_of(form->slots.begin(), form->slots.end(), closing)) return false;
  return true;
}

std::map<gf::ColorId, int> FormsManager::CountColors(const std::vector<Cell*>& cells) {
  std::map<gf::ColorId, int> counts;
  for (const Cell* cell : cells)
    if (cell) ++counts[cell->ColorId()];
  return counts;
}

// ---- Loss and warnings ------------------------------------------------------

void FormsManager::OnBufferPlacementDone() {
  // Each placement restarts the wait, so several in quick succession lead to one check, after the
  // last of them.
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
  // A form that arrived in the meantime may take a buffered cell, so the level is lost only if the
  // buffer is still full after this refill.
  TryRefillFromBuffer();
  if (IsBufferFullAndClosed())
    if (GameManager* game = GameManager::Instance) game->Lose(kDelayedLoseDelay);
}

void FormsManager::DropSlotLose(Cell& cell) {
  // Without buffer slots the sand still needs somewhere to go: the buffer's
  // own node, or failing that the tray's.
  SceneNode* target = nullptr;
  // The last buffer slot serves as the target even when it is occupied: the sand scatters on
  // arrival and does not fill it.
  if (!bufferSlots.empty() && bufferSlots.back()) target = &bufferSlots.back()->Node();
  else if (bufferRoot) target = bufferRoot.Get();
  else target = &Node();

  if (SandParticlePathFollower* sand = cell.Sand()) {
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
  // The shake is decoration only, so skipping it for reduced motion does not affect the loss.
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
    // Blinks are stopped on every slot first, so a slot that was the last free one does not go on
    // blinking after another comes free or it is filled.
    slot->StopBlink();
    if (slot->IsFree()) {
      ++freeCount;
      lastFree = slot;
    }
  }
  if (freeCount == 1) lastFree->StartBlink();
  // One free slot left makes that slot blink, none makes the whole frame blink. The frame's blink
  // is not ended here; MoveToForm and Init do that.
  if (freeCount == 0) StartBufferBlink();
}

void FormsManager::StartBufferBlink() {
  // This is reached on each update while the buffer is full, so a running blink is kept and not
  // started over.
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
  // The blink loops without end and may be killed at any shade, so the handle is reset and the
  // frame put back to white.
  blinkTween = TweenHandle();
  if (SpriteView* frame = bufferRenderer.Get()) frame->SetColor(Rgba::White());
}

}  // namespace gf
