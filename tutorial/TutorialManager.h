// The guided steps of the early levels: a pointing hand over the level's
// tutorial cell, or an explanation window, until the player does what the
// step asks. While a step runs the board takes taps on tutorial cells only.
#pragma once

#include <functional>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class Cell;

enum class TutorialStepType { None = 0, TapCell = 1, SwipeSlider = 2, PinchZoom = 3, DragMap = 4, LastSlots = 5 };

const char* ToString(TutorialStepType step);

class TutorialManager final : public Component {
 public:
  static inline TutorialManager* Instance = nullptr;

  // Builds the pointing hand under a parent and returns its node.
  using HandTemplate = std::function<SceneNode&(SceneNode& parent)>;

  // Designer-set.
  HandTemplate handTemplate;
  Ref<SceneNode> tutorialWindow;  // parent of the hand, in the board's world space
  Ref<SceneNode> sliderTutorialWindow;
  Ref<SceneNode> zoomTutorialWindow;
  Ref<SceneNode> dragTutorialWindow;
  Ref<SceneNode> slotsTutorialWindow;
  Ref<SceneNode> restartTutorialWindow;

  Ref<SceneNode> currentHand;
  TutorialStepType currentStep = TutorialStepType::None;
  bool tutorialActive = false;
  bool canTap = true;
  // The restart step has run once since launch; never stored.
  bool restartTutorialShown = false;

  // The levels (0-based) that carry a step.
  static constexpr int kTapCellLevel = 0;
  static constexpr int kLastSlotsLevel = 5;
  static constexpr int kRestartLevel = 6;
  static constexpr int kDragLevel = 8;
  static constexpr int kSliderLevel = 12;
  static constexpr int kPinchLevel = 13;
  static constexpr float kWindowDelay = 0.5f;       // real seconds, slider and pinch windows
  static constexpr float kSlotsWindowTime = 3.0f;   // real seconds

  TutorialManager() { DisableUpdates(); }

  void StartLevelTutorial(int level);
  void OnCellTapped(Cell& cell);
  void OnMapDragged();
  void OnPinchZoom();
  void OnSliderMoved();
  void OnRestartPressed();
  void ShowLastSlotWarning();
  bool IsTutorialActive() const { return tutorialActive; }
  // The hint's hand over a cell, outside any step; the next tap on the board
  // takes it away.
  void ShowHintHand(const Cell& cell);
  bool HintHandShown() const { return hintHand_ && currentHand; }

 protected:
  void Awake() override { Instance = this; }
  void OnDestroy() override;

 private:
  void FinishTutorial();
  void EndZoomLesson();
  void HideAllWindows();
  bool IsRunning(TutorialStepType step) const { return tutorialActive && currentStep == step; }
  // The first cell of the board's active list marked for the tutorial.
  static Cell* FindTutorialCell();
  void ShowHandOver(const Cell& cell);
  void DestroyHand();

  bool hintHand_ = false;

  void StartTapCellStep();
  void StartRestartStep();
  void StartDragStep();
  // The slider and pinch steps: their window shows after a short wait.
  void StartWindowStep(TutorialStepType step, Ref<SceneNode> window);
  // Runs `action` at the tweening facility's next update on real time, if
  // `step` is still the running one then: a step that ended meanwhile must
  // not leave its window or hand behind.
  void WhileStepRuns(TutorialStepType step, float delay, std::function<void()> action);
};

}  // namespace gf
