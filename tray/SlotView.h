// One slot of the tray: a form slot tinted with the one colour it takes, or a
// colourless buffer slot. It holds at most one cell, from the moment the cell
// claims it, through the sand flight, to the lid closing over it.
#pragma once

#include <functional>

#include "records/ColorId.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"
#include "platform/animation/Tweens.h"

namespace gf {

class Cell;
class CellLibrary;

class SlotView final : public Component {
 public:
  // Timing of the lid: drop and fade in, punch up, settle back.
  static constexpr float kLidDropTime = 0.25f;
  static constexpr float kLidPunchTime = 0.08f;
  static constexpr float kLidSettleTime = 0.15f;
  static constexpr float kLidPunchScale = 1.2f;
  static constexpr float kBlinkHalfPulse = 0.45f;
  // Fade of the cell while its sand flies, and back once the sand lands.
  static constexpr float kFlightFade = 0.59f;
  static constexpr float kFlightFadeTime = 0.3f;
  static constexpr float kLandFadeTime = 0.4f;

  SlotView() { DisableUpdates(); }

  // Designer fields.
  Ref<SpriteView> spriteRenderer;
  const CellLibrary* cellLibrary = nullptr;  // a shared asset, outlives every board
  Ref<SpriteView> slotTopRender;
  Ref<SceneNode> slotTop;  // the lid; may be absent on a buffer slot
  Ref<SpriteView> symbolRenderer;  // the colour-blind symbol of the colour it waits for
  TweenHandle blinkTween;
  Rgba dangerColor{1, 0.35f, 0.35f, 1};
  gf::ColorId colorId = gf::ColorId::None;

  // The cell that has claimed the slot; none once that cell is destroyed.
  Cell* OccupiedCell() const;
  bool IsFree() const;
  // The placement has finished: all sand in, lid shut.
  bool IsClosed() const { return isClosed_; }
  void SetIsClosed(bool closed) { isClosed_ = closed; }
  bool IsBlinking() const { return blinkTween.IsActive(); }

  // Form slots only: the accepted colour, the tint, the lid put away.
  void Init(gf::ColorId id);
  bool CanAccept(const Cell& cell) const;
  // Claims the slot at once and sends the cell's sand here; `callback` runs
  // when the lid has closed (or, without a lid, when the last grain is in).
  void Place(Cell& cell, std::function<void()> callback);
  void Clear();
  // Shows the symbol while a form slot waits for its colour and the
  // player's switch is on.
  void RefreshSymbol();
  void StartBlink();
  void StopBlink();

 private:
  void TakeCellNode(Cell& cell);
  void OnFirstGrain(Cell& cell);
  void OnAllGrains(Cell& cell, std::function<void()> callback);
  void CloseLid(const Ref<Cell>& cell, std::function<void()> callback);

  Ref<Cell> occupiedCell_;
  bool isClosed_ = false;
};

}  // namespace gf
