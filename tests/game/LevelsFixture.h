// A run of small levels played through the real game manager, with the
// windows, the level labels and the tutorial wired as the game wires them,
// for the window and tutorial tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "level/LevelList.h"
#include "game/LevelView.h"
#include "game/UIManager.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "platform/ui/UiLabel.h"
#include "tutorial/HandTemplate.h"
#include "tutorial/TutorialManager.h"

namespace gf::testing {

// Level i: three cells in a row pointing up, the middle one the tutorial
// cell on the levels with a hand step; a tray with one form for them.
inline LevelList SmallLevels(int count) {
  LevelList list;
  for (int i = 0; i < count; ++i) {
    LevelData level;
    BoardData& board = level.levelTemplate;
    board.width = 3;
    board.height = 1;
    board.position = {0, 3, 0};
    const ColorId colors[] = {ColorId::Blue, ColorId::Red, ColorId::Green};
    for (int x = 0; x < 3; ++x) {
      CellData cell;
      cell.name = "Cell " + std::to_string(x);
      cell.position = {static_cast<float>(x - 1), 0, 0};
      cell.index = {x, 0};
      cell.colorId = colors[x];
      cell.isTutorialCell = x == 1 && (i == 0 || i == 5);
      board.cells.push_back(cell);
    }
    SlotsRow row;
    for (ColorId c : colors) row.slots.push_back({c});
    board.tray.forms.push_back({{row}});
    level.formsPosition = {0, -6, 0};
    level.bufferPosition = {0, -4, 0};
    list.levels.push_back(level);
  }
  return list;
}

class LevelsFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1 / 60.f;

  explicit LevelsFixture(int levelCount = 16)
      : library({{ColorId::Cell, Rgba::White(), "tile"},
                 {ColorId::None, Rgba::White(), "tile"},
                 {ColorId::Blue, {0.2f, 0.4f, 1, 1}, "tile"},
                 {ColorId::Red, {1, 0.3f, 0.3f, 1}, "tile"},
                 {ColorId::Green, {0.3f, 0.9f, 0.4f, 1}, "tile"}}),
        levels(SmallLevels(levelCount)) {
    Scene& scene = engine.scene;
    SceneNode& windows = scene.CreateNode("Windows");
    ui = &windows.AddComponent<UIManager>();
    ui->winWindow = &Window(windows, "Win");
    ui->loseWindow = &Window(windows, "Lose");
    ui->pauseWindow = &Window(windows, "Pause");
    winLabel = &ui->winWindow->AddComponent<UiLabel>(UiLayout{});
    ui->winWindow->AddComponent<LevelView>().levelText = winLabel;

    SceneNode& tutorialNode = scene.CreateNode("Tutorial");
    tutorial = &tutorialNode.AddComponent<TutorialManager>();
    tutorial->tutorialWindow = &tutorialNode.CreateChild("HandLayer");
    tutorial->handTemplate = [](SceneNode& parent) -> SceneNode& { return InstantiateHand(parent); };
    tutorial->sliderTutorialWindow = &Window(tutorialNode, "Slider");
    tutorial->zoomTutorialWindow = &Window(tutorialNode, "Zoom");
    tutorial->dragTutorialWindow = &Window(tutorialNode, "Drag");
    tutorial->slotsTutorialWindow = &Window(tutorialNode, "Slots");
    tutorial->restartTutorialWindow = &Window(tutorialNode, "Restart");

    SceneNode& gameNode = scene.CreateNode("Game");
    game = &gameNode.AddComponent<GameManager>();
    game->levelList = &levels;
    game->cellLibrary = &library;
    game->levelParent = &scene.CreateNode("Level");
    Frames(1);  // the game's start-up loads the stored level, the first
  }

  static SceneNode& Window(SceneNode& parent, const char* name) {
    SceneNode& w = parent.CreateChild(name);
    w.SetActive(false);
    return w;
  }
  static bool Shown(const Ref<SceneNode>& node) { return node && node->ActiveSelf(); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  void Seconds(float s) { Frames(static_cast<int>(std::ceil(s / kFrame - 1e-4f))); }

  // Loads a level and lets it into play as the intro would.
  void Load(int index) {
    game->LoadLevel(index);
    game->SetIsGame(true);
  }

  Cell& CellAt(int x) {
    Cell* cell = LevelController::instance->GetCell({x, 0});
    EXPECT_TRUE(cell) << "no cell at " << x;
    return *cell;
  }

  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kFrame);
  CellLibrary library;
  LevelList levels;
  UIManager* ui = nullptr;
  UiLabel* winLabel = nullptr;
  TutorialManager* tutorial = nullptr;
  GameManager* game = nullptr;
};

}  // namespace gf::testing
