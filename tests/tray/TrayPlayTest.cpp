#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "game/GameManager.h"
#include "tray/FormsManager.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

using nlohmann::json;

// Whole small levels played through the headless driver, as a player would.
class TrayPlayTest : public DriverHarness {
 protected:
  void SetUp() override { StartGame("tray/levels.json"); }

  bool IsGame() const { return GameManager::Instance && GameManager::Instance->IsGame(); }
  FormsManager& Tray() const { return *FormsManager::Instance; }
};

TEST_F(TrayPlayTest, FillingTheOnlyFormWinsTheLevel) {
  Run("wait 3\ntap-cell 0 0\nwait 1\n");
  ASSERT_TRUE(IsGame());
  const json d = Run("wait 4\ndump\n");
  EXPECT_FALSE(IsGame());
  EXPECT_TRUE(Tray().activeForms.empty());
  EXPECT_TRUE(Tray().formsQueue.empty());
  for (const json& cell : d["cells"]) EXPECT_NE(cell["state"], "drifting");
}

TEST_F(TrayPlayTest, ACellWithNowhereToGoLosesAtOnce) {
  Run("load 1\nwait 3\ntap-cell 0 0\n");
  ASSERT_TRUE(IsGame());
  Run("wait 0.6\n");
  // Both reds have left: one claimed the only buffer slot, the other found
  // no room, while the first one's sand is still on its way.
  EXPECT_FALSE(IsGame());
  EXPECT_FALSE(Tray().bufferSlots[0]->IsFree());
  EXPECT_FALSE(Tray().bufferSlots[0]->IsClosed());
  EXPECT_TRUE(Tray().activeForms[0]->slots[0]->IsFree());
}

TEST_F(TrayPlayTest, ABufferThatStaysFullLosesTwoSecondsAfterItClosed) {
  Run("load 2\nwait 3\ntap-cell 0 0\n");
  ASSERT_TRUE(IsGame());
  SlotView& slot = *Tray().bufferSlots[0];
  for (int i = 0; i < 600 && !slot.IsClosed(); ++i) Run("frames 1\n");
  ASSERT_TRUE(slot.IsClosed());
  Run("wait 1.9\n");
  EXPECT_TRUE(IsGame());
  EXPECT_TRUE(Tray().IsBufferBlinking());
  Run("wait 0.2\n");
  EXPECT_FALSE(IsGame());
}

}  // namespace
}  // namespace gf
