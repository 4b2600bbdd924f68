#include "hint/HintManager.h"

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "level/LevelList.h"
#include "level/LevelLoader.h"
#include "hint/LiveState.h"
#include "platform/UiButton.h"
#include "tray/FormsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

// The key of a state with the forms named by their place alone: a form the
// model brought in from the queue and the same form read off the tray agree.
std::string PlanKey(ModelState state) {
  for (size_t i = 0; i < state.shown.size(); ++i) {
    state.shown[i].spec = 0;
    state.shown[i].slot = static_cast<int>(i);
  }
  return state.Key();
}

bool StepRuns() {
  const TutorialManager* tutorial = TutorialManager::Instance;
  return tutorial && tutorial->tutorialActive;
}

void SetShown(const Ref<SceneNode>& node, bool shown) {
  if (SceneNode* n = node.Get(); n && n->ActiveSelf() != shown) n->SetActive(shown);
}

}  // namespace

void HintManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool HintManager::Offered() const {
  const GameManager* game = GameManager::Instance;
  return game && game->CurrentData() && game->LevelIndex() >= firstLevel && !StepRuns();
}

bool HintManager::CanHint() const {
  const GameManager* game = GameManager::Instance;
  const LevelController* board = LevelController::instance;
  const FormsManager* tray = FormsManager::Instance;
  return Offered() && game->IsGame() && !game->IsPause() && board && tray && !modelRefused_ &&
         LiveState::IsSettled(*board, *tray);
}

void HintManager::Update() {
  if (board_.Get() != LevelController::instance) {
    Forget();
    SetShown(noWinWindow, false);
    board_ = LevelController::instance;
  }
  // The hand goes with the next tap, and the answer with it.
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (answer_.kind == AnswerKind::Cell && !(tutorial && tutorial->HintHandShown())) answer_ = {};
  if (answer_.kind == AnswerKind::NoWin && !(noWinWindow && noWinWindow->ActiveSelf())) answer_ = {};

  SetShown(hintButton, Offered());
  if (SceneNode* node = hintButton.Get(); node && node->ActiveSelf())
    if (auto* button = node->GetComponent<UiButton>()) {
      const bool ready = CanHint();
      button->SetInteractable(ready);
      button->SetColor(ready ? Rgba::White() : Rgba{1, 1, 1, 0.45f});
    }
}

void HintManager::Forget() {
  answer_ = {};
  planKeys_.clear();
  planTaps_.clear();
}

const SolverModel* HintManager::ModelFor(const LevelData& level) {
  if (modelLevel_ == &level) return model_.get();
  modelLevel_ = &level;
  model_.reset();
  modelRefused_ = false;
  planKeys_.clear();
  planTaps_.clear();
  try {
    model_ = std::make_unique<SolverModel>(level);
  } catch (const LevelFileError&) {
    modelRefused_ = true;  // a board the solver cannot follow offers no hint
  }
  return model_.get();
}

int HintManager::FollowPlan(const ModelState& state) const {
  const std::string key = PlanKey(state);
  for (size_t i = 0; i < planKeys_.size(); ++i)
    if (planKeys_[i] == key) return planTaps_[i];
  return -1;
}

void HintManager::RememberPlan(const ModelState& start, const std::vector<int>& taps) {
  planKeys_.clear();
  planTaps_ = taps;
  ModelState state = start;
  for (int tap : taps) {
    planKeys_.push_back(PlanKey(state));
    state = model_->Tap(state, tap).after;
  }
}

void HintManager::OnHintPressed() {
  if (!CanHint()) return;
  const GameManager& game = *GameManager::Instance;
  const SolverModel* model = ModelFor(*game.CurrentData());
  if (!model) return;
  const std::optional<ModelState> state = LiveState::Read(*model, *LevelController::instance, *FormsManager::Instance);
  if (!state) return;

  int tap = FollowPlan(*state);
  if (tap < 0) {
    const Solution solution = Solver(*model, limits).SolveFrom(*state);
    if (!solution.found) {
      if (solution.exhausted) ShowNoWin();
      return;
    }
    RememberPlan(*state, solution.taps);
    tap = solution.taps.front();
  }
  const Vec2i index = model->IndexOf(tap);
  Cell* cell = LevelController::instance->GetCell(index);
  TutorialManager* tutorial = TutorialManager::Instance;
  if (!cell || !tutorial) return;
  tutorial->ShowHintHand(*cell);
  answer_ = {AnswerKind::Cell, index};
}

void HintManager::ShowNoWin() {
  SetShown(noWinWindow, true);
  answer_ = {AnswerKind::NoWin, {}};
}

void HintManager::CloseNoWin() {
  SetShown(noWinWindow, false);
  answer_ = {};
}

}  // namespace gf
