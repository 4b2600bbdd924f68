// A small board for the board and effect tests: cells built through the cell
// template under a grid root, cached and set up as a level start does, with
// no tray, so that a removed cell only leaves the board.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/LevelController.h"
#include "board/CellTemplate.h"
#include "game/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"

namespace gf::testing {

inline CellLibrary TestLibrary() {
  return CellLibrary({{ColorId::Cell, Rgba::White(), "tile"},
                      {ColorId::None, Rgba::White(), "tile_none"},
                      {ColorId::Blue, {0.2f, 0.4f, 1, 1}, "tile"},
                      {ColorId::Red, {1, 0.3f, 0.3f, 1}, "tile"},
                      {ColorId::Green, {0.3f, 0.9f, 0.4f, 1}, "tile"}});
}

class BoardFixture : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1 / 60.f;

  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kFrame);
  CellLibrary library = TestLibrary();
  SceneNode* boardNode = nullptr;
  SceneNode* grid = nullptr;
  LevelController* board = nullptr;
  GameManager* game = nullptr;

  void MakeBoard(int width, int height, float scale = 1) {
    boardNode = &engine.scene.CreateNode("Board");
    board = &boardNode->AddComponent<LevelController>();
    board->width = width;
    board->height = height;
    grid = &boardNode->CreateChild("Grid");
    grid->SetLocalScale({scale, scale, scale});
    board->gridRoot = grid;
  }

  // Local position of a grid index, as the board lays cells out.
  Vec3 PositionOf(Vec2 index) const {
    return {index.x - (board->width - 1) * 0.5f, index.y - (board->height - 1) * 0.5f, 0};
  }

  Cell& AddCellAt(Vec3 position, ColorId color, MoveDirection direction, int groupId = -1,
                  std::string name = "") {
    CellData setup;
    setup.name = name.empty() ? "Cell " + std::to_string(grid->ChildCount()) : name;
    setup.position = position;
    setup.colorId = color;
    setup.direction = direction;
    setup.groupId = groupId;
    return InstantiateCell(*grid, setup, library);
  }

  Cell& AddCell(int x, int y, ColorId color, MoveDirection direction, int groupId = -1) {
    return AddCellAt(PositionOf({static_cast<float>(x), static_cast<float>(y)}), color,
                     direction, groupId);
  }

  // What a level start does to the board, minus the tray.
  void Finish() {
    board->CacheCells();
    board->UpdateBorders();
    board->InitArrows();
  }

  // A game manager with no level list: its first frame loads nothing (and
  // takes the level out of play), so that frame runs here, before the flags.
  void SetInPlay(bool inPlay, bool paused = false) {
    if (!game) {
      game = &engine.scene.CreateNode("Game").AddComponent<GameManager>();
      loop.SetFrameTime(0);
      loop.RunFrame();
      loop.SetFrameTime(kFrame);
    }
    game->SetIsGame(inPlay);
    game->SetPause(paused);
  }

  void Frames(int count, float dt = kFrame) {
    loop.SetFrameTime(dt);
    loop.RunFrames(count);
    loop.SetFrameTime(kFrame);
  }

  void Tap(Cell& cell) { cell.OnMouseTap(); }
};

}  // namespace gf::testing
