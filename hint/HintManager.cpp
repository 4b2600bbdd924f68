/*
 * Keeps an answer ready for the state the board rests in. Update reads that state once per rest,
 * turns it into a key and gives the search a slice of work; a line found is stored as pairs of key
 * and tap, so a player who follows it needs no new search. A press spends a larger slice at once
 * and, if that is not enough, leaves its key for Update to answer later. What was learnt belongs
 * to one level's data and is dropped when another level is modelled.
 */
#include "hint/HintManager.h"

#include <optional>
#include <utility>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "hint/LiveState.h"
#include "level/LevelList.h"
#include "level/LevelLoader.h"
#include "platform/UiButton.h"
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

void SetShown(const Ref<SceneNode>& node, bool shown) {
  // Update calls this every frame, so the node is touched only when its state really changes.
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
  // Offered() stands first because it proves the game pointer non-null for the calls after it.
  return Offered() && game->IsGame() && !game->IsPause() && board && tray && !modelRefused_ &&
         LiveState::IsSettled(*board, *tray);
}

void HintManager::Update() {
  // A new board: what was shown goes. What was learnt stays, keyed by the
  // state it holds for, so a restart finds its line at once.
  if (board_.Get() != LevelController::instance) {
    answer_ = {};
    askedKey_.clear();
    resting_ = false;
    SetShown(noWinWindow, false);
    board_ = LevelController::instance;
  }
  // The hand goes with the next tap, and the answer with it.
  const TutorialManager* tutorial = TutorialManager::Instance;
  if (answer_.kind == AnswerKind::Cell && !(tutorial && tutorial->HintHandShown())) answer_ = {};
  if (answer_.kind == AnswerKind::NoWin && !(noWinWindow && noWinWindow->ActiveSelf())) answer_ = {};

  SetShown(hintButton, Offered());
  const bool ready = CanHint();
  if (SceneNode* node = hintButton.Get(); node && node->ActiveSelf())
    if (auto* button = node->GetComponent<UiButton>()) {
      button->SetInteractable(ready);
      button->SetColor(ready ? Rgba::White() : Rgba{1, 1, 1, 0.45f});
    }
  if (!ready) {
    // Once play moves on, the stored reading is stale: a waiting press is dropped and the next
    // rest is read afresh.
    askedKey_.clear();
    resting_ = false;
    return;
  }
  if (!ReadAtRest()) return;
  if (!askedKey_.empty() && askedKey_ != restKey_) askedKey_.clear();
  // By default 100 states a frame, or 500 while a press waits: 6000 states take 60 frames or 12.
  Think(restState_, restKey_, askedKey_.empty() ? statesPerFrame : statesWhileAsked);
  if (!askedKey_.empty() && ShowAnswer(restKey_)) askedKey_.clear();
}

bool HintManager::ReadAtRest() {
  // A failed read leaves resting_ false, so it is tried again on the next call.
  if (!resting_) resting_ = ReadNow(restState_, restKey_);
  return resting_;
}

void HintManager::Forget() {
  answer_ = {};
  planKeys_.clear();
  planTaps_.clear();
  search_.reset();
  searchKey_.clear();
  noWinKey_.clear();
  givenUpKey_.clear();
  askedKey_.clear();
  resting_ = false;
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
  // Key i is the state before tap i: after the line's first two taps the state matches key 2, and
  // tap 2 is the answer.
  for (size_t i = 0; i < planKeys_.size(); ++i)
    if (planKeys_[i] == key) return planTaps_[i];
  return -1;
}

void HintManager::RememberPlan(const ModelState& start, const std::vector<int>& taps) {
  planKeys_.clear();
  planTaps_ = taps;
  ModelState state = start;
  // Replays the line on the model to get the key before each tap. The start must be the state the
  // search began from, or the keys would belong to other boards. The state after the last tap gets
  // no key.
  for (int tap : taps) {
    planKeys_.push_back(PlanKey(state));
    state = model_->Tap(state, tap).after;
  }
}

void HintManager::Think(const ModelState& state, const std::string& key, int states) {
  if (FollowPlan(key) >= 0 || key == noWinKey_ || key == givenUpKey_) return;
  // The same key carries on with the search under way; a different one discards it and starts
  // over. Needs model_, which a successful read has built.
  if (!search_ || searchKey_ != key) {
    search_ = std::make_unique<SolverSearch>(*model_, limits, state);
    searchStart_ = state;
    searchKey_ = key;
  }
  if (!search_->Run(states)) return;
  const Solution& result = search_->Result();
  // A search that ends without a line proves there is no win only if it was exhausted; otherwise
  // it merely reached its limits. Each of the two keys holds just the latest such state.
  if (result.found) RememberPlan(searchStart_, result.taps);
  else if (result.exhausted) noWinKey_ = searchKey_;
  else givenUpKey_ = searchKey_;
  // The result may refer into the search, so the search goes only after its last use.
  search_.reset();
}

bool HintManager::ShowAnswer(const std::string& key) {
  if (key == noWinKey_) {
    ShowNoWin();
    return true;
  }
  // True means the press is dealt with, even with nothing to show; false here would keep it
  // waiting on every frame.
  if (key == givenUpKey_) return true;  // nothing to point at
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
  if (!CanHint() || !ReadAtRest()) return;
  // Returns at once if the answer is already known, so only an unfinished search costs time on the
  // press.
  Think(restState_, restKey_, statesOnPress);
  // Not known yet: the search goes on a slice a frame and answers then.
  if (!ShowAnswer(restKey_)) askedKey_ = restKey_;
}

void HintManager::ShowNoWin() {
  SetShown(noWinWindow, true);
  answer_ = {AnswerKind::NoWin, {}};
}

void HintManager::CloseNoWin() {
  SetShown(noWinWindow, false);
  // Cleared here at once, without waiting for Update to notice that the window is gone.
  answer_ = {};
}

}  // namespace gf
