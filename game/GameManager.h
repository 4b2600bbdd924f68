// Owns the level in play: loads, restarts and advances levels, keeps the
// in-play and pause flags, and turns the tray's verdicts into result windows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "daily/DailyDate.h"
#include "level/LevelList.h"
#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class CellLibrary;
class LevelController;
class LevelTouchController;
class UiLabel;

// Why a level was lost: the tray had no room, or no group could move.
enum class LoseReason { OutOfRoom, NoMoves };

class GameManager final : public Component {
 public:
  static inline GameManager* Instance = nullptr;
  // Told as a level starts to load, before anything of it is made or drawn:
  // the level's history starts there.
  static inline std::function<void(int requestedIndex)> levelLoading;
  // Told of each pause and resume, as it is set.
  static inline std::function<void(bool pause)> paused;

  // Designer-set. Not const: a level's board may be read at its first load.
  LevelList* levelList = nullptr;
  const CellLibrary* cellLibrary = nullptr;
  // The level the run starts on, 0-based; -1: where the player left off.
  int startLevel = -1;
  Ref<SceneNode> levelParent;
  Ref<SceneNode> hardLevel;
  Ref<SceneNode> restartButton;
  Ref<UiLabel> levelText;
  Ref<LevelTouchController> levelTouchController;
  // Where the screen's layout puts each level's tray (see FormsManager).
  Vec3 trayOffset;
  // The board's area on screen, in screen pixels: each level's board is drawn
  // only there, so that it never shows under the top bar or in the tray.
  std::optional<Rect> boardArea;

  bool IsGame() const { return isGame_; }
  void SetIsGame(bool value) { isGame_ = value; }
  bool IsPause() const { return isPause_; }

  void LoadLevel(int requestedIndex);
  void NextLevel() { LoadLevel(levelIndex_ + 1); }
  void PreviousLevel() { LoadLevel(levelIndex_ - 1); }
  void RestartLevel();
  // The level of `date`, made and proven by the daily generator. Progress
  // through the pack stays: the level index and the furthest reached are
  // those of the pack, and the daily's win is kept by its date.
  void LoadDaily(const DailyDate& date);
  bool IsDaily() const { return daily_.has_value(); }
  const std::optional<DailyDate>& Daily() const { return daily_; }
  // How many boards the daily generator made before it proved the one in
  // play, and how long it took, in milliseconds.
  int DailyAttempt() const { return dailyAttempt_; }
  double DailyMs() const { return dailyMs_; }
  void SetPause(bool pause);
  // The screen changed: the level in play keeps its tray where the layout
  // now puts trays.
  void SetTrayOffset(Vec3 offset);
  void SetBoardArea(Rect area);
  void Win();
  void Lose(float delay, LoseReason reason = LoseReason::OutOfRoom);
  // Of the level's loss; OutOfRoom until one has come.
  LoseReason LastLoseReason() const { return loseReason_; }

  // Help taken on the level in play since it was first loaded (restarts
  // keep it): each hint, undo and restart counts once.
  void NoteAid();
  int Aids() const { return aids_; }
  // The stars the win window shows for the level in play: what a win now
  // would earn, or, once won, what the win earned.
  int Stars() const;

  int LevelIndex() const { return levelIndex_; }
  const LevelData* CurrentData() const { return currentData_; }
  LevelController* CurrentLevel() const;
  // What the level label shows now.
  const std::string& LevelLabel() const { return levelLabel_; }
  // Words the label afresh, in the language spoken now.
  void RefreshLevelLabel();
  // Why the last level asked for could not be loaded: its board file, read
  // at that load, was refused (empty when every load has worked).
  const std::string& BoardError() const { return boardError_; }

  // The furthest level reached, 0-based: never lowered by going back.
  int LevelMax() const;
  bool IsLastLevel() const;

  static constexpr const char* kLevelIndexKey = "LEVEL_INDEX";
  static constexpr const char* kLevelMaxKey = "LEVEL_MAX";
  // The help taken on the level LEVEL_INDEX names, so that a restart of the
  // game does not wipe it.
  static constexpr const char* kLevelAidsKey = "LEVEL_AIDS";

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;
  void LateUpdate() override { CheckStalled(); }

 private:
  // Builds `data` as the level in play.
  void Build(const LevelData& data, int requestedIndex);
  void ClearLevel();
  bool ReadBoard(LevelData& level);
  void ShowHardLevelWindow();
  void RaiseLevelMax(int reached);
  void SetAids(int aids);
  // A level in play where nothing moves and no group's way is clear would
  // wait for ever: it is lost.
  void CheckStalled();

  Ref<LevelController> currentLevel_;
  const LevelData* currentData_ = nullptr;
  int levelIndex_ = 0;
  bool isGame_ = false;
  bool isPause_ = false;
  LoseReason loseReason_ = LoseReason::OutOfRoom;
  int aids_ = 0;
  // The level the help was taken on, and whether it has been won since:
  // a win starts the count afresh.
  int aidsLevel_ = -1;
  bool won_ = false;
  // The board's move count when a group was last found free to move: until
  // another move begins there is no stall to look for.
  int movesWhenFree_ = -1;
  // The daily in play, its level and the pack's help kept aside meanwhile.
  std::optional<DailyDate> daily_;
  std::unique_ptr<LevelData> dailyData_;
  int dailyAttempt_ = 0;
  double dailyMs_ = 0;
  struct PackAids {
    int aids = 0, level = -1;
    bool won = false;
  };
  std::optional<PackAids> packAids_;
  std::string levelLabel_;
  std::string boardError_;
};

// "Level {0}" with {0} the level's number counted from 1.
std::string LevelLabelText(int levelIndex);

}  // namespace gf
