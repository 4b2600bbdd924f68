#include "game/GameManager.h"

#include <algorithm>
#include <chrono>

#include "daily/DailyLevel.h"
#include "daily/DailyScore.h"
#include "game/BoardTemplate.h"
#include "game/LevelStars.h"
#include "board/LevelController.h"
#include "game/UIManager.h"
#include "input/LevelTouchController.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiLabel.h"
#include "settings/AudioManager.h"
#include "settings/TextTable.h"
#include "tray/FormsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {

std::string LevelLabelText(int levelIndex) {
  return Text("level.label", {{"level", std::to_string(levelIndex + 1)}});
}

void GameManager::RefreshLevelLabel() {
  levelLabel_ = daily_ ? Text("daily.label", {{"date", daily_->Text()}}) : LevelLabelText(levelIndex_);
  if (UiLabel* text = levelText.Get()) text->SetText(levelLabel_);
}

LevelController* GameManager::CurrentLevel() const { return currentLevel_.Get(); }

void GameManager::Awake() {
  Instance = this;
  isGame_ = false;
}

void GameManager::OnDestroy() {
  // The check keeps another manager that has since registered itself from being wiped out by this
  // one's end.
  if (Instance == this) Instance = nullptr;
}

void GameManager::Start() {
  const KeyValueStore& store = Engine::Get().Store();
  levelIndex_ = startLevel >= 0 ? startLevel : store.GetInt(kLevelIndexKey, 0);
  // The help was taken on the stored level; another one starts with none.
  aids_ = std::max(store.GetInt(kLevelAidsKey, 0), 0);
  aidsLevel_ = store.GetInt(kLevelIndexKey, 0);
  // A daily asked for before the first frame is the level in play; the
  // pack's level waits for the way back.
  if (daily_) {
    packAids_ = PackAids{aids_, aidsLevel_, false};
    aids_ = 0;
    aidsLevel_ = -1;
    RefreshLevelLabel();
    return;
  }
  LoadLevel(levelIndex_);
}

void GameManager::LoadLevel(int requestedIndex) {
  LevelData* data = nullptr;
  int index = 0;
  if (levelList && !levelList->levels.empty()) {  // the loader refuses an empty list
    const int last = static_cast<int>(levelList->levels.size()) - 1;
    index = requestedIndex < 0 ? 0 : std::min(requestedIndex, last);
    data = &levelList->levels[static_cast<size_t>(index)];
    // A refused board changes nothing: the level in play and the stored progress stay.
    if (!ReadBoard(*data)) return;
  }

  // Back from a daily: the pack's level finds the help taken on it as it was.
  if (daily_) {
    daily_.reset();
    if (packAids_) {
      aids_ = packAids_->aids;
      aidsLevel_ = packAids_->level;
      won_ = packAids_->won;
      packAids_.reset();
    }
  }
  if (levelLoading) levelLoading(requestedIndex);
  Engine& engine = Engine::Get();
  engine.tweens.KillAll();
  isGame_ = false;
  engine.clock.timeScale = 1;
  ClearLevel();
  if (!data) return;
  const bool sameAttempt = index == aidsLevel_ && !won_;
  levelIndex_ = index;
  won_ = false;
  aidsLevel_ = index;
  engine.Store().SetInt(kLevelIndexKey, levelIndex_);
  RaiseLevelMax(levelIndex_);
  SetAids(sameAttempt ? aids_ : 0);
  Build(*data, requestedIndex);
}

void GameManager::RestartLevel() {
  if (daily_) LoadDaily(*daily_);
  else LoadLevel(levelIndex_);
}

void GameManager::LoadDaily(const DailyDate& date) {
  const auto started = std::chrono::steady_clock::now();
  const bool sameAttempt = daily_ && *daily_ == date && !won_;
  if (!daily_) packAids_ = PackAids{aids_, aidsLevel_, won_};
  // Made anew on each load: the same date gives the same bytes, and a
  // restart costs what the first load did.
  DailyLevelResult made = DailyLevel::Make(date);
  dailyMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  dailyAttempt_ = made.attempt;
  if (levelLoading) levelLoading(levelIndex_);
  Engine& engine = Engine::Get();
  engine.tweens.KillAll();
  isGame_ = false;
  engine.clock.timeScale = 1;
  ClearLevel();
  daily_ = date;
  dailyData_ = std::make_unique<LevelData>(std::move(made.level));
  won_ = false;
  aidsLevel_ = -1;
  // The daily's help lives only while it is played: the store's count is
  // the pack level's.
  aids_ = sameAttempt ? aids_ : 0;
  Build(*dailyData_, -1);
}

void GameManager::Build(const LevelData& data, int requestedIndex) {
  Engine& engine = Engine::Get();
  currentData_ = &data;
  SceneNode* parent = levelParent.Get();
  LevelController& board = InstantiateBoard(parent ? *parent : engine.scene.Root(), *currentData_,
                                            *cellLibrary);
  currentLevel_ = &board;
  if (FormsManager* tray = board.formsManager.Get()) tray->trayOffset = trayOffset;
  if (SceneNode* grid = board.GridRoot()) grid->SetClipRect(boardArea);

  RefreshLevelLabel();

  if (LevelTouchController* touch = levelTouchController.Get()) {
    touch->mapRoot = board.GridRoot();
    touch->levelSize = {static_cast<float>(board.width), static_cast<float>(board.height)};
    touch->Init(*currentData_);
    touch->StartAnimation();
  }
  board.Init(*currentData_);
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->StartLevelTutorial(requestedIndex);
  ShowHardLevelWindow();
  if (SceneNode* restart = restartButton.Get()) restart->SetActive(daily_ || requestedIndex > 5);
}

// Cheap while the player thinks: once a free group has been seen, nothing
// is looked at again until a move begins; while anything is on its way the
// board is not searched.
void GameManager::CheckStalled() {
  LevelController* board = currentLevel_.Get();
  if (!board || !isGame_ || isPause_ || board->MovesStarted() == movesWhenFree_) return;
  // An empty board is the tray's to judge: its full buffer loses, its forms win.
  if (board->ActiveCells().empty()) return;
  if (const TutorialManager* tutorial = TutorialManager::Instance; tutorial && tutorial->tutorialActive) return;
  if (const FormsManager* tray = board->formsManager.Get(); tray && !tray->IsSettled()) return;
  // Busy records nothing, so the search is repeated next frame. Free stores the move count, which
  // makes the early return above hold until that count changes. None leads to Lose, which clears
  // isGame_, so a stall is reported once.
  switch (board->FindMoveChance()) {
    case LevelController::MoveChance::Busy:
      return;
    case LevelController::MoveChance::Free:
      movesWhenFree_ = board->MovesStarted();
      return;
    case LevelController::MoveChance::None:
      Lose(FormsManager::kImmediateLoseDelay, LoseReason::NoMoves);
      return;
  }
}

bool GameManager::ReadBoard(LevelData& level) {
  if (level.pendingBoard.empty()) return true;
  LevelLoader loader(LevelLoader::Check::Play);
  try {
    loader.ReadPendingBoard(level);
  } catch (const LevelFileError& e) {
    boardError_ = e.what();
    return false;
  }
  for (const std::string& warning : loader.Warnings()) Engine::Get().log.Warning(warning);
  return true;
}

void GameManager::ClearLevel() {
  if (LevelController* board = currentLevel_.Get()) Engine::Get().scene.DestroyNow(board->Node());
  currentLevel_.Reset();
  loseReason_ = LoseReason::OutOfRoom;
  // No count of moves equals -1, so a new board is searched at least once.
  movesWhenFree_ = -1;
}

void GameManager::ShowHardLevelWindow() {
  SceneNode* banner = hardLevel.Get();
  if (!banner) return;
  // Hidden first, because LoadLevel has dropped the earlier call that would have hidden a banner
  // left from the last hard level.
  banner->SetActive(false);
  if (!currentData_ || !currentData_->isHardLevel) return;
  banner->SetActive(true);
  // The call runs three seconds later, when the banner may be gone, so it holds a weak reference
  // and checks it.
  Ref<SceneNode> weak = banner;
  Engine::Get().tweens.DelayedCall(3.0f, [weak] {
    if (SceneNode* b = weak.Get()) b->SetActive(false);
  }, true);
}

void GameManager::SetTrayOffset(Vec3 offset) {
  trayOffset = offset;
  if (LevelController* board = currentLevel_.Get())
    if (FormsManager* tray = board->formsManager.Get()) tray->SetTrayOffset(offset);
}

// Only the grid root is clipped: a tile that leaves the board is cut off at
// the area's edge, and one that rests in a slot, moved under the tray, shows.
void GameManager::SetBoardArea(Rect area) {
  boardArea = area;
  if (LevelController* board = currentLevel_.Get())
    if (SceneNode* grid = board->GridRoot()) grid->SetClipRect(area);
}

void GameManager::SetPause(bool pause) {
  if (paused && pause != isPause_) paused(pause);
  isPause_ = pause;
  Engine::Get().clock.timeScale = pause ? 0.0f : 1.0f;
}

int GameManager::LevelMax() const {
  // A store from before the key was kept: the level last loaded was reached.
  const KeyValueStore& store = Engine::Get().Store();
  return store.GetInt(kLevelMaxKey, store.GetInt(kLevelIndexKey, 0));
}

bool GameManager::IsLastLevel() const {
  // An empty list gives a last index of -1, so the answer is true; without a list it is false.
  return levelList && levelIndex_ >= static_cast<int>(levelList->levels.size()) - 1;
}

void GameManager::RaiseLevelMax(int reached) {
  if (!levelList || levelList->levels.empty()) return;
  const int last = static_cast<int>(levelList->levels.size()) - 1;
  // With 10 levels and 6 stored, reaching 2 keeps 6, reaching 8 stores 8, and reaching 10 is cut
  // to 9.
  const int furthest = std::max(LevelMax(), std::min(reached, last));
  Engine::Get().Store().SetInt(kLevelMaxKey, furthest);
}

void GameManager::NoteAid() { SetAids(aids_ + 1); }

// Written only when it changes, so that a player who never takes help finds
// no trace of it in the store.
void GameManager::SetAids(int aids) {
  aids_ = aids;
  if (daily_) return;
  KeyValueStore& store = Engine::Get().Store();
  if (store.GetInt(kLevelAidsKey, 0) != aids_) store.SetInt(kLevelAidsKey, aids_);
}

int GameManager::Stars() const { return LevelStars::ForAids(aids_); }

void GameManager::Win() {
  isGame_ = false;
  won_ = true;
  if (daily_) {
    DailyScore::Win(Engine::Get().Store(), *daily_, Stars());
  } else {
    LevelStars::Keep(Engine::Get().Store(), levelIndex_, Stars());
    // Winning opens the next level, whichever level was won.
    if (levelIndex_ >= LevelMax()) RaiseLevelMax(levelIndex_ + 1);
  }
  Engine::Get().tweens.DelayedCall(1.0f, [] {
    if (AudioManager* audio = AudioManager::Instance) audio->PlayWin();
    if (UIManager* ui = UIManager::Instance) ui->ShowWin();
  }, true);
}

void GameManager::Lose(float delay, LoseReason reason) {
  // The first loss counts. A later one, from the tray or from CheckStalled, can neither change the
  // reason nor open a second window.
  if (!isGame_) return;
  isGame_ = false;
  loseReason_ = reason;
  Engine::Get().tweens.DelayedCall(delay, [reason] {
    if (AudioManager* audio = AudioManager::Instance) audio->PlayLose();
    if (UIManager* ui = UIManager::Instance) ui->ShowLose(reason);
  }, true);
}

}  // namespace gf
