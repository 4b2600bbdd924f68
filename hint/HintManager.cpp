#include "hint/HintManager.h"

#include <chrono>
#include <limits>
#include <optional>
#include <utility>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "hint/LiveState.h"
#include "level/LevelList.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "tray/FormsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

// The key of a state with the forms named by their place alone: a form the
// model brought in from the queue and the same form read off the tray agree.
std::string PlanKey(ModelState state) {
  // The state is a copy, so the caller's own spec and slot values stay as they were for the
  // search.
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

}  // namespace

void HintManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

bool HintManager::Offered() const {
  const GameManager* game = GameManager::Instance;
  return game && game->CurrentData() && (game->LevelIndex() >= firstLevel || game->IsDaily()) && !StepRuns();
}

bool HintManager::CanPress() const {
  const GameManager* game = GameManager::Instance;
  return Offered() && game->IsGame() && !game->IsPause() && !modelRefused_;
}

bool HintManager::CanHint() const {
  const LevelController* board = LevelController::instance;
  const FormsManager* tray = FormsManager::Instance;
  return CanPress() && board && tray && LiveState::IsSettled(*board, *tray);
}

double HintManager::Now() const { return Engine::Get().clock.realtime; }

void HintManager::Update() {
  // A new board: what was shown goes, and a press for the old one. What was
  // learnt stays, keyed by the state it holds for, so a restart finds its
  // line at once.
  if (board_.Get() != LevelController::instance) {
    answer_ = {};
    pressed_ = false;
    resting_ = false;
    foreseenKey_.clear();
    SetShown(noWinWindow, false);
    HideNoHint();
    board_ = LevelController::instance;
  }
  // The hand goes with the next tap, and the answer with it.
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (answer_.kind == AnswerKind::Cell && !(tutorial && tutorial->HintHandShown())) answer_ = {};
  if (answer_.kind == AnswerKind::NoWin && !(noWinWindow && noWinWindow->ActiveSelf())) answer_ = {};
  if (answer_.kind == AnswerKind::NoHint && Now() >= noHintUntil_) HideNoHint();

  ShowBulb();
  SearchBudget budget = FrameBudget();
  ExtendPlan(budget);
  // A won or lost level, or one left for the tutorial, drops the press;
  // the pause only holds it.
  const GameManager* game = GameManager::Instance;
  if (!Offered() || !game->IsGame()) pressed_ = false;
  if (!CanHint()) {
    // While the tap's group and sand fly, the search already works from
    // the rest the model foresees, so that the answer is mostly ready.
    if (resting_) Foresee();
    resting_ = false;
    waitingSince_ = -1;
    if (!foreseenKey_.empty()) Think(foreseenState_, foreseenKey_, budget);
    return;
  }
  foreseenKey_.clear();
  if (pressed_ && waitingSince_ < 0) waitingSince_ = Now();
  if (ReadAtRest()) Think(restState_, restKey_, budget);
  if (pressed_) AnswerPress();
}

void HintManager::ShowBulb() {
  SetShown(hintButton, Offered());
  SceneNode* node = hintButton.Get();
  if (!node || !node->ActiveSelf()) return;
  if (auto* button = node->GetComponent<UiButton>()) {
    const bool ready = CanPress();
    button->SetInteractable(ready);
    button->SetColor(ready ? Rgba::White() : Rgba{1, 1, 1, 0.45f});
  }
}

void HintManager::Foresee() {
  foreseenKey_.clear();
  const LevelController* board = LevelController::instance;
  if (!model_ || !board) return;
  for (const Cell* cell : board->ActiveCells()) {
    if (!cell->IsMoving()) continue;
    const int tapped = model_->CellAt(cell->Index);
    if (tapped < 0) return;
    TapOutcome tap = model_->Tap(restState_, tapped);
    if (!tap.moved || tap.after.outcome != ModelState::Outcome::Playing) return;
    foreseenState_ = std::move(tap.after);
    foreseenKey_ = PlanKey(foreseenState_);
    return;
  }
}

SearchBudget HintManager::FrameBudget() const {
  if (pace == Pace::Work) return {workPerFrame, std::nullopt};
  const auto ms = std::chrono::duration<double, std::milli>(msPerFrame);
  return {std::numeric_limits<long long>::max(),
          std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(ms)};
}

void HintManager::AnswerPress() {
  if (resting_ && ShowAnswer(restKey_)) {
    pressed_ = false;
    return;
  }
  if (Now() - waitingSince_ + 1e-6 < answerWithin) return;
  ShowNoHint();
  pressed_ = false;
}

bool HintManager::ReadAtRest() {
  // A failed read leaves resting_ false, so it is tried again on the next call.
  if (!resting_) resting_ = ReadNow(restState_, restKey_);
  return resting_;
}

void HintManager::LevelsReplaced() {
  Forget();
  modelLevel_ = nullptr;
  model_.reset();
  modelRefused_ = false;
}

void HintManager::Forget() {
  answer_ = {};
  planHashes_.clear();
  planTaps_.clear();
  search_.reset();
  searchKey_.clear();
  noWinKey_.clear();
  givenUpKey_.clear();
  pressed_ = false;
  resting_ = false;
  foreseenKey_.clear();
}

const SolverModel* HintManager::ModelFor(const LevelData& level) {
  // The level is known by its address: a restart on the same LevelData keeps the model and all
  // that was learnt.
  if (modelLevel_ == &level) return model_.get();
  Forget();
  // Set before the build, so that a refusal is remembered too and the same level is not built
  // again on each call.
  modelLevel_ = &level;
  model_.reset();
  modelRefused_ = false;
  try {
    model_ = std::make_unique<SolverModel>(level);
  } catch (const LevelFileError&) {
    modelRefused_ = true;  // a board the solver cannot follow offers no hint
  }
  return model_.get();
}

bool HintManager::ReadNow(ModelState& state, std::string& key) {
  const GameManager* game = GameManager::Instance;
  const SolverModel* model = game && game->CurrentData() ? ModelFor(*game->CurrentData()) : nullptr;
  if (!model || !LevelController::instance || !FormsManager::Instance) return false;
  std::optional<ModelState> read = LiveState::Read(*model, *LevelController::instance, *FormsManager::Instance);
  if (!read) return false;
  // Both outputs are written only on success; a failed read leaves the caller's values alone.
  state = std::move(*read);
  key = PlanKey(state);
  return true;
}

int HintManager::FollowPlan(const std::string& key) const {
  const std::uint64_t hash = HashKey(key);
  for (size_t i = 0; i < planHashes_.size(); ++i)
    if (planHashes_[i] == hash) return planTaps_[i];
  return -1;
}

void HintManager::RememberPlan(const ModelState& start, const std::vector<int>& taps) {
  planTaps_ = taps;
  planHashes_.assign(1, HashKey(PlanKey(start)));
  planState_ = start;
}

// The line's later states are played out a slice at a time: on a large
// board a long line is too much for one frame.
void HintManager::ExtendPlan(SearchBudget& budget) {
  const long long perTap = model_ ? static_cast<long long>(model_->CellCount()) * 3 + 64 : 0;
  while (model_ && planHashes_.size() < planTaps_.size() && budget.work > 0) {
    planState_ = model_->Tap(planState_, planTaps_[planHashes_.size() - 1]).after;
    planHashes_.push_back(HashKey(PlanKey(planState_)));
    budget.work -= perTap;
    if (budget.deadline && std::chrono::steady_clock::now() >= *budget.deadline) break;
  }
}

void HintManager::Think(const ModelState& state, const std::string& key, SearchBudget& budget) {
  if (FollowPlan(key) >= 0 || key == noWinKey_ || key == givenUpKey_) return;
  if (planHashes_.size() < planTaps_.size()) return;  // the line may still lead through here
  if (!search_ || searchKey_ != key) {
    search_ = std::make_unique<SolverSearch>(*model_, limits, state);
    searchStart_ = state;
    searchKey_ = key;
  }
  if (!search_->Run(budget)) return;
  const Solution& result = search_->Result();
  if (result.found) RememberPlan(searchStart_, result.taps);
  else if (result.exhausted) noWinKey_ = searchKey_;
  else givenUpKey_ = searchKey_;
  search_.reset();
}

bool HintManager::ShowAnswer(const std::string& key) {
  if (key == noWinKey_) {
    ShowNoWin();
    return true;
  }
  if (key == givenUpKey_) {
    ShowNoHint();
    return true;
  }
  const int tap = FollowPlan(key);
  if (tap < 0) return false;
  const Vec2i index = model_->IndexOf(tap);
  Cell* cell = LevelController::instance->GetCell(index);
  TutorialManager* tutorial = TutorialManager::Instance;
  if (!cell || !tutorial) return true;
  tutorial->ShowHintHand(*cell);
  answer_ = {AnswerKind::Cell, index};
  return true;
}

void HintManager::OnHintPressed() {
  if (!CanPress()) return;
  if (GameManager* game = GameManager::Instance) game->NoteAid();
  HideNoHint();
  pressed_ = true;
  waitingSince_ = -1;
  if (!CanHint()) return;  // answered once everything rests
  waitingSince_ = Now();
  // Known already: answered at once; otherwise the search goes on a slice a
  // frame and answers then.
  if (ReadAtRest() && ShowAnswer(restKey_)) pressed_ = false;
}

void HintManager::ShowNoWin() {
  SetShown(noWinWindow, true);
  answer_ = {AnswerKind::NoWin, {}};
}

void HintManager::ShowNoHint() {
  SetShown(noHintNote, true);
  noHintUntil_ = Now() + noHintShownFor;
  answer_ = {AnswerKind::NoHint, {}};
}

void HintManager::HideNoHint() {
  SetShown(noHintNote, false);
  if (answer_.kind == AnswerKind::NoHint) answer_ = {};
}

void HintManager::CloseNoWin() {
  SetShown(noWinWindow, false);
  // Cleared here at once, without waiting for Update to notice that the window is gone.
  answer_ = {};
}

}  // namespace gf
