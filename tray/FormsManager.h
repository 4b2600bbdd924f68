// The tray of one level: queues the level's forms, shows a few side by side
// with the buffer row beneath, decides where each removed cell goes,
// completes full forms and replaces them, and declares the win and the loss.
#pragma once

#include <deque>
#include <map>
#include <vector>

#include "records/ColorId.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"
#include "platform/animation/Tweens.h"
#include "tray/FormTemplate.h"
#include "tray/FormView.h"
#include "tray/SlotTemplate.h"
#include "tray/SlotView.h"
#include "records/SlotsForm.h"
#include "tray/TrayPlacement.h"

namespace gf {

class Cell;
class LevelController;
struct LevelData;

class FormsManager final : public Component {
 public:
  // The tray of the level being played.
  static inline FormsManager* Instance = nullptr;

  // Timings.
  static constexpr float kFormSlideTime = 0.3f;
  static constexpr float kRecenterTime = 0.5f;
  static constexpr float kRefillDelay = 0.1f;
  // A completed form rises to this local y and its replacement drops from it.
  static constexpr float kOffscreenY = 8;
  static constexpr float kCapDropTime = 0.25f;
  static constexpr float kCapPunchTime = 0.08f;
  static constexpr float kCapSettleTime = 0.15f;
  static constexpr float kPraiseHold = 0.5f;
  static constexpr float kLoseCheckDelay = 2;
  static constexpr float kImmediateLoseDelay = 1.5f;
  static constexpr float kDelayedLoseDelay = 0.1f;
  static constexpr float kShakeTime = 5;
  static constexpr float kShakeStrength = 0.13f;
  static constexpr int kShakeVibrato = 10;

  FormsManager() { DisableUpdates(); }

  // Designer fields.
  int formsCount = 3;
  Ref<SceneNode> formsRoot;
  Ref<SceneNode> bufferRoot;  // carries the buffer frame sprite
  FormTemplate formTemplate;
  SlotTemplate slotTemplate;
  Ref<LevelController> levelController;  // not read by the tray
  int width = 3;
  int height = 3;  // not read by the tray
  std::vector<SlotsForm> forms;
  // Added to the level's forms and buffer positions: where the screen's
  // layout puts the tray, which keeps to the bottom of any screen.
  Vec3 trayOffset;

  // Run-time state.
  std::vector<Ref<FormView>> activeForms;  // shown and not yet full
  std::vector<Ref<SlotView>> bufferSlots;  // left to right
  std::deque<SlotsForm> formsQueue;
  Ref<SpriteView> bufferRenderer;
  const float stepOffset = 1;
  const float stepOffsetBuffer = 1.1f;
  TweenHandle loseCheckTween;
  TweenHandle blinkTween;
  Rgba dangerColor{1, 0.35f, 0.35f, 1};
  // The buffer frame spans its row of slots and this much more.
  float bufferFramePadding = 0.3f;

  void Init(const LevelData& levelData);
  // The screen changed: the tray moves with it, whatever it holds.
  void SetTrayOffset(Vec3 offset);
  FormView* SpawnNextForm(bool withSound);
  void OnCellRemoved(Cell& cell);
  void CheckForm(FormView& form);
  void TryRefillFromBuffer();
  void RecenterActiveForms();
  void ClearAll();
  static std::map<gf::ColorId, int> CountColors(const std::vector<Cell*>& cells);

  // Loss and danger warnings.
  void DropSlotLose(Cell& cell);
  void CheckLose();
  void UpdateLastFreeSlotBlink();
  void StartBufferBlink();
  void StopBufferBlink();

  // The buffer frame's danger blink is running.
  bool IsBufferBlinking() const { return blinkTween.IsActive(); }
  // Nothing of the tray is on its way: every taken slot has closed over its
  // cell, and no full form is being capped, replaced or refilled.
  bool IsSettled() const;

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Local x of form i of a row of n, centred on the forms root.
  float FormX(int i, int n) const;
  bool IsGame() const;
  bool IsBufferFullAndClosed() const;
  // Where the tray's placement rule puts the cell now.
  TrayPlacement::Placement PlaceFor(const Cell& cell) const;
  void OnBufferPlacementDone();
  void Complete(FormView& form);
  void ReplaceCompletedForm(const Ref<FormView>& form, Vec3 remembered);
  void ShakeBuffer();

  struct Live;

  int formsInMotion_ = 0;  // from a form's completion to its replacement's refill
};

}  // namespace gf
