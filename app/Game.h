// The game's scene, assembled: the engine, the designer's assets and the
// run-long objects (game manager, touch controller, interface), in the
// start-up order the game relies on. Both the window game and the headless
// driver play through this.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/Interface.h"
#include "records/CellLibrary.h"
#include "game/Layout.h"
#include "level/LevelList.h"
#include "platform/engine/Engine.h"

namespace gf {

class GameManager;
class PlayHistory;
class LevelTouchController;
class UiSlider;

struct GameOptions {
  std::string levelsPath;  // empty: the shipped level list
  std::string colorsPath;  // empty: the shipped colour library
  std::unique_ptr<KeyValueStore> store;  // null: in memory
  Vec2i screen{1080, 1920};
  SafeArea safeArea;
  uint64_t seed = 1;
  // Each board file is read when its level is first loaded, not all at start
  // (the browser's start then waits on one board, not the pack); a refused
  // board shows in BoardError() at that load.
  bool boardsOnLoad = false;
  // The frames are real ones, a player's (the window, the page): the hint
  // then bounds its search by the clock. Off, by work, so a headless run
  // replays the same.
  bool realFrames = false;
  // The 0-based level to start on; -1: the one the save file left off at.
  int startLevel = -1;
  // Someone else's replay is watched: the game reads the player's store (their
  // sound, language, symbols) but writes into a copy of it, so that watching
  // costs them no progress, stars, aids or the level they had in play.
  bool watchingReplay = false;
  // The language to speak (a code of TextTable::kLanguages), whatever the
  // player chose; empty: the player's choice, else the system's locale's.
  std::string language;
  // The system's locale ("de_DE.UTF-8", the page's "pt-BR"); empty: none.
  std::string systemLocale;
};

class Game {
 public:
  // Reads the assets and builds the scene; on bad assets returns null with
  // one line in `error` naming the file, the place and what was expected.
  static std::unique_ptr<Game> Create(GameOptions options, std::string& error);
  ~Game();

  Engine& GetEngine() { return *engine_; }
  // One frame. What the engine recorded in it (log lines, sounds, haptics)
  // is let go afterwards, so a long session does not pile it up; the driver
  // hears each as it happens through the engine's listeners.
  void Frame(float realDelta, std::vector<Touch> touches = {});

  // The screen's layout in use; a new screen (a resized window) lays the
  // interface, the camera and the tray out afresh, mid-level too.
  const Layout& ScreenLayout() const { return layout_; }
  void SetScreen(Vec2 screen, SafeArea safeArea);

  GameManager& Manager() const { return *manager_; }
  LevelTouchController* TouchController() const;
  PlayHistory* History() const;
  UiSlider* ZoomSlider() const;
  const LevelList& Levels() const { return levels_; }
  // Reads the level list and its boards again and restarts the level in
  // play from them (the designer's edits). On a refused file nothing
  // changes and `error` says why.
  bool ReloadLevels(std::string& error);
  const std::string& LevelsPath() const { return levelsPath_; }

  static std::string ShippedLevelsPath();
  static std::string ShippedColorsPath();

 private:
  Game() = default;
  void BuildScene();
  void SetHistoryScreen(PlayHistory& history) const;

  // Declared before the engine: the scene refers to them until it is gone.
  LevelList levels_;
  std::string levelsPath_;
  CellLibrary library_;
  std::unique_ptr<Engine> engine_;
  Layout layout_;
  GameManager* manager_ = nullptr;
  Ref<LevelTouchController> touch_;
  Ref<PlayHistory> history_;
  Ref<UiSlider> slider_;
  Interface interface_;
  std::vector<AudioEvent> spentAudio_;
  std::vector<HapticEvent> spentHaptics_;
};

}  // namespace gf
