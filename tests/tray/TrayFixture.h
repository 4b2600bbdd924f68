// A tray on an otherwise empty board, a game manager in play, and removed
// cells made to order, for the tray's tests.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "board/CellTemplate.h"
#include "fx/SandParticlePathFollower.h"
#include "fx/SandSettings.h"
#include "game/GameManager.h"
#include "level/LevelList.h"
#include "platform/engine/Engine.h"
#include "platform/backends/headless/HeadlessLoop.h"
#include "tray/FormsManager.h"
#include "tray/TrayTemplate.h"

namespace gf::testing {

constexpr float kDt = 1.0f / 60;

using Rows = std::vector<std::vector<int>>;

inline SlotsForm MakeForm(const Rows& rows) {
  SlotsForm form;
  for (const auto& r : rows) {
    SlotsRow row;
    for (int id : r) row.slots.push_back({static_cast<ColorId>(id)});
    form.rows.push_back(row);
  }
  return form;
}

constexpr int kBlue = 1, kRed = 2, kYellow = 3, kGreen = 4;

class TrayFixture : public ::testing::Test {
 protected:
  TrayFixture()
      : library({{ColorId::Cell, Rgba::White(), "tile"},
                 {ColorId::None, Rgba::White(), "tile"},
                 {ColorId::Blue, {0.2f, 0.4f, 1}, "tile"},
                 {ColorId::Red, {1, 0.3f, 0.3f}, "tile"},
                 {ColorId::Yellow, {1, 0.9f, 0.2f}, "tile"},
                 {ColorId::Green, {0.3f, 0.9f, 0.3f}, "tile"}}) {
    SceneNode& gameNode = engine.scene.CreateNode("Game");
    game = &gameNode.AddComponent<GameManager>();
    loop.RunFrame();  // its start-up: no level list, so no level
    cellsRoot = &engine.scene.CreateNode("Cells");
    cellsRoot->SetLocalPosition({0, 4, 0});
  }

  // Builds the tray as a board template would and sets it up for play.
  FormsManager& MakeTray(std::vector<SlotsForm> forms, int bufferSlots = 6, int formsCount = 3) {
    SceneNode& staging = engine.scene.CreateNode("Staging");
    staging.SetActive(false);
    board = &staging.CreateChild("Board");
    TrayData tray;
    tray.formsCount = formsCount;
    tray.forms = std::move(forms);
    FormsManager& manager = AddFormsManager(*board, tray, library);
    board->SetParent(nullptr, false);
    engine.scene.DestroyNow(staging);
    level.bufferSlotsCount = bufferSlots;
    level.formsPosition = {0, -6, 0};
    level.bufferPosition = {0, -3, 0};
    manager.Init(level);
    game->SetIsGame(true);
    return manager;
  }

  // A cell as it leaves the board: stripped, then handed to the tray.
  Cell& MakeCell(int colorId, Vec3 at = {0, 0, 0}) {
    CellData setup;
    setup.colorId = static_cast<ColorId>(colorId);
    setup.position = at;
    Cell& cell = InstantiateCell(*cellsRoot, setup, library);
    if (SandParticlePathFollower* sand = cell.Sand()) ApplySandSettings(*sand);
    return cell;
  }
  void ApplySandSettings(SandParticlePathFollower& sand) {
    ParticleSettings& ps = sand.ps->Settings();
    ps.startSpeed = sandSettings.startSpeed;
    ps.shapeRadius = sandSettings.shapeRadius;
    sand.steering.offsetRadius = sandSettings.steering.offsetRadius;
    sand.steering.speed = sandSettings.steering.speed;
  }
  // Grains that are born on their aim: a cell made at a slot lands at once.
  void LandAtOnce() {
    sandSettings.steering.offsetRadius = 0;
    sandSettings.shapeRadius = 0;
    sandSettings.startSpeed = 0;
  }
  // The local position under the cells' root that stands on this slot.
  Vec3 AtSlot(const SlotView& slot) const {
    return slot.Node().WorldPosition() - cellsRoot->WorldPosition();
  }

  // Cells as they leave the board in one frame: stripped, then handed to the
  // tray in order.
  void RemoveAll(const std::vector<Cell*>& cells) {
    loop.RunFrame();  // the cells' start-up frame
    for (Cell* cell : cells) {
      cell->Deactivate();
      FormsManager::Instance->OnCellRemoved(*cell);
    }
  }
  Cell& Remove(int colorId, Vec3 at = {0, 0, 0}) {
    Cell& cell = MakeCell(colorId, at);
    RemoveAll({&cell});
    return cell;
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.RunFrame();
  }
  void Seconds(float s) { Frames(static_cast<int>(s / kDt + 0.5f)); }
  // Runs frames until `done` holds; returns the frames run, or -1.
  int RunUntil(const std::function<bool()>& done, int limit = 1200) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      loop.RunFrame();
    }
    return done() ? limit : -1;
  }
  int RunUntilClosed(const SlotView& slot) {
    return RunUntil([&] { return !slot.IsFree() && slot.IsClosed(); });
  }

  FormsManager& Tray() { return *FormsManager::Instance; }
  FormView& Form(size_t i) { return *Tray().activeForms.at(i); }
  SlotView& Buffer(size_t i) { return *Tray().bufferSlots.at(i); }

  Engine engine;
  HeadlessLoop loop = HeadlessLoop::WithDevices(engine, kDt);
  CellLibrary library;
  SandSettings sandSettings;
  LevelData level;
  GameManager* game = nullptr;
  SceneNode* cellsRoot = nullptr;
  SceneNode* board = nullptr;
};

}  // namespace gf::testing
