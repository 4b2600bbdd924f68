/*
 * Runs one guided step at a time, chosen by level number. StartLevelTutorial clears what the last
 * level left and then starts the step, which sets tutorialActive and currentStep; the On...
 * handlers check those two fields, hide the step's window and go through FinishTutorial. Hands and
 * windows shown late pass through WhileStepRuns, which drops them once their step has ended. The
 * restart step runs with currentStep at None, so no IsRunning check for a named step matches it.
 */
#include "tutorial/TutorialManager.h"

#include <utility>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "platform/engine/Engine.h"
#include "tutorial/NodeFollower.h"

namespace gf {

const char* ToString(TutorialStepType step) {
  switch (step) {
    case TutorialStepType::None: return "None";
    case TutorialStepType::TapCell: return "TapCell";
    case TutorialStepType::SwipeSlider: return "SwipeSlider";
    case TutorialStepType::PinchZoom: return "PinchZoom";
    case TutorialStepType::DragMap: return "DragMap";
    case TutorialStepType::LastSlots: return "LastSlots";
  }
  return "None";
}

// A newer manager may have taken Instance in its Awake; the check keeps this one from clearing it.
void TutorialManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void TutorialManager::StartLevelTutorial(int level) {
  HideAllWindows();
  FinishTutorial();
  switch (level) {
    case kTapCellLevel: StartTapCellStep(); break;
    case kLastSlotsLevel: ShowLastSlotWarning(); break;
    case kRestartLevel:
      // Set before the step starts, so a second start of level 6 only clears up and shows nothing.
      if (!restartTutorialShown) {
        restartTutorialShown = true;
        StartRestartStep();
      }
      break;
    case kDragLevel: StartDragStep(); break;
    case kSliderLevel: StartWindowStep(TutorialStepType::SwipeSlider, sliderTutorialWindow); break;
    case kPinchLevel: StartWindowStep(TutorialStepType::PinchZoom, zoomTutorialWindow); break;
    default: break;
  }
}

void TutorialManager::HideAllWindows() {
  SetShown(sliderTutorialWindow, false);
  SetShown(zoomTutorialWindow, false);
  SetShown(dragTutorialWindow, false);
  SetShown(slotsTutorialWindow, false);
  SetShown(restartTutorialWindow, false);
}

void TutorialManager::FinishTutorial() {
  tutorialActive = false;
  canTap = true;
  currentStep = TutorialStepType::None;
  DestroyHand();
}

void TutorialManager::DestroyHand() {
  if (SceneNode* hand = currentHand.Get()) Engine::Get().scene.DestroyNow(*hand);
  currentHand.Reset();
  hintHand_ = false;
}

void TutorialManager::ShowHintHand(const Cell& cell) {
  if (tutorialActive) return;
  DestroyHand();
  ShowHandOver(cell);
  // Set last, because DestroyHand clears the flag; it marks the hand as one that the next cell tap
  // removes even with no step running.
  hintHand_ = true;
}

Cell* TutorialManager::FindTutorialCell() {
  const LevelController* board = LevelController::instance;
  if (!board) return nullptr;
  for (Cell* cell : board->ActiveCells())
    if (cell && cell->isTutorialCell) return cell;
  return nullptr;
}

void TutorialManager::ShowHandOver(const Cell& cell) {
  SceneNode* parent = tutorialWindow.Get();
  if (!handTemplate || !parent) return;
  SceneNode& hand = handTemplate(*parent);
  currentHand = &hand;
  const Vec3 at = cell.Node().WorldPosition();
  hand.SetWorldPosition({at.x, at.y, 0});
  // The level's intro zooms the board after the step has begun; a hand left
  // where the cell stood would end up over another cell.
  if (auto* follower = hand.GetComponent<NodeFollower>()) follower->target = &cell.Node();
}

void TutorialManager::WhileStepRuns(TutorialStepType step, float delay, std::function<void()> action) {
  Ref<TutorialManager> self(this);
  Engine::Get().tweens.DelayedCall(
      delay,
      [self, step, action = std::move(action)] {
        // The callers' actions capture a raw `this`, which is valid only because `self` is tested
        // first. With a delay of 0 the action still waits for the next update.
        if (self && self->IsRunning(step)) action();
      },
      true);
}

void TutorialManager::StartTapCellStep() {
  Cell* cell = FindTutorialCell();
  // Without a marked cell the step never becomes active, so the player isn't held to a tap that no
  // cell could answer.
  if (!cell) return;
  tutorialActive = true;
  canTap = true;
  currentStep = TutorialStepType::TapCell;
  ShowHandOver(*cell);
}

void TutorialManager::ShowLastSlotWarning() {
  Cell* found = FindTutorialCell();
  if (!found) return;
  tutorialActive = true;
  currentStep = TutorialStepType::LastSlots;
  Ref<Cell> cell(found);
  WhileStepRuns(TutorialStepType::LastSlots, 0, [this, cell] {
    canTap = true;
    if (const Cell* c = cell.Get()) ShowHandOver(*c);
  });
}

void TutorialManager::StartRestartStep() {
  tutorialActive = true;
  currentStep = TutorialStepType::None;
  SetShown(restartTutorialWindow, true);
}

void TutorialManager::StartDragStep() {
  tutorialActive = true;
  currentStep = TutorialStepType::DragMap;
  Engine::Get().log.Info("Drag map tutorial");
  DestroyHand();
  WhileStepRuns(TutorialStepType::DragMap, 0, [this] {
    canTap = true;
    SetShown(dragTutorialWindow, true);
  });
}

void TutorialManager::StartWindowStep(TutorialStepType step, Ref<SceneNode> window) {
  tutorialActive = true;
  currentStep = step;
  // A zoom 0.3 s into the slider step ends it and sets currentStep to None; at 0.5 s
  // IsRunning(SwipeSlider) is false and the window stays hidden.
  WhileStepRuns(step, kWindowDelay, [window] { SetShown(window, true); });
}

void TutorialManager::OnCellTapped(Cell& /*cell*/) {
  if (hintHand_) DestroyHand();
  if (!tutorialActive) return;
  if (currentStep == TutorialStepType::LastSlots) {
    SetShown(slotsTutorialWindow, true);
    Ref<SceneNode> window = slotsTutorialWindow;
    // A plain delayed call, not WhileStepRuns: the step ends on the next line, so a guarded call
    // would never hide the window. It holds the window's Ref and needs nothing from the manager.
    Engine::Get().tweens.DelayedCall(kSlotsWindowTime, [window] { SetShown(window, false); }, true);
    FinishTutorial();
  } else if (currentStep == TutorialStepType::TapCell) {
    FinishTutorial();
  }
}

void TutorialManager::OnMapDragged() {
  // Drags outside the drag step change nothing; one made before its window appears still ends the
  // step.
  if (!IsRunning(TutorialStepType::DragMap)) return;
  SetShown(dragTutorialWindow, false);
  FinishTutorial();
}

// Every zoom the device offers (two fingers, the wheel, the slider) ends
// either zoom lesson: a player with a mouse has no second finger, and one
// who zooms with the "wrong" tool has still learnt to zoom.
void TutorialManager::OnPinchZoom() { EndZoomLesson(); }

void TutorialManager::OnSliderMoved() { EndZoomLesson(); }

void TutorialManager::EndZoomLesson() {
  if (!IsRunning(TutorialStepType::PinchZoom) && !IsRunning(TutorialStepType::SwipeSlider)) return;
  SetShown(zoomTutorialWindow, false);
  SetShown(sliderTutorialWindow, false);
  FinishTutorial();
}

void TutorialManager::OnRestartPressed() {
  // Tests only tutorialActive, since the restart step has no type of its own; pressing restart
  // therefore ends whichever step is running.
  if (!tutorialActive) return;
  SetShown(restartTutorialWindow, false);
  FinishTutorial();
}

}  // namespace gf
