// Small boards played through the driver as a quick or unlucky player would,
// where the game once stalled.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/render/RenderList.h"
#include "tests/app/DriverHarness.h"
#include "tests/platform/render/SameDrawing.h"

namespace gf {
namespace {

using nlohmann::json;

class DriverPlayTest : public DriverHarness {
 protected:
  static bool OnTheLattice(const json& cell) {
    for (const json& v : cell["local"]) {
      const double twice = v.get<double>() * 2;
      if (std::abs(twice - std::round(twice)) > 1e-3) return false;
    }
    return true;
  }
};

// An L of three cells moving Right, blocked by a tile moving Up: a second
// tap during the squash once found the squashed way clear and left the L
// off the lattice, never to move again.
TEST_F(DriverPlayTest, TapsDuringABlockedGroupsSquashLeaveEveryCellOnTheLattice) {
  StartGame("driver/double-tap.json");
  for (int gap = 0; gap <= 10; ++gap) {
    const std::string tap = "tap-cell 2 1\n";
    const json d = Run("load 0\nframes 4\n" + tap + "frames " + std::to_string(gap) + "\n" + tap + tap +
                       "frames 30\ndump\n");
    for (const json& cell : d["cells"]) {
      EXPECT_EQ(cell["state"], "idle") << cell["name"] << " with " << gap << " frames between taps";
      EXPECT_TRUE(OnTheLattice(cell)) << cell["name"] << " at " << cell["local"] << " with " << gap
                                      << " frames between taps";
    }
  }
}

// A group moving Right blocked by a tile moving Up that the group blocks:
// once the one free tile has gone and its sand has settled, nothing can ever
// move, and the level is lost as a full tray loses it.
TEST_F(DriverPlayTest, ALevelWhereNoGroupCanMoveIsLostOnceAllHasSettled) {
  StartGame("driver/stall.json");
  ASSERT_EQ(Run("wait 3\ndump\n")["isGame"], true) << "the tile moving Down can still go";
  json d = Run("tap-cell 2 0\ndump\n");
  // In play while the tile slides, drifts and pours its sand, until its slot closes.
  for (int frame = 0; frame < 600 && d["forms"][0]["slots"][4]["closed"] == false; ++frame) {
    ASSERT_EQ(d["isGame"], true) << "frame " << d["frame"];
    d = Run("frames 1\ndump\n");
  }
  ASSERT_EQ(d["forms"][0]["slots"][4]["closed"], true);
  EXPECT_EQ(Run("frames 1\ndump\n")["isGame"], false) << "lost as soon as all has settled";
  EXPECT_EQ(Run("wait 1.45\ndump\n")["shown"]["lose"], false);
  d = Run("wait 0.1\ndump\n");
  EXPECT_EQ(d["shown"]["lose"], true);
  EXPECT_EQ(d["shown"]["noMovesLeft"], true);
  bool sound = false;
  for (const json& e : d["events"]) sound |= e["kind"] == "sound" && e["name"] == "lose";
  EXPECT_TRUE(sound) << d["events"].dump();
}

TEST_F(DriverPlayTest, AGroupBlockedByOneThatCanMoveIsNotStuck) {
  StartGame("driver/double-tap.json");  // the L waits on a tile moving Up with its way clear
  const json d = Run("wait 5\ndump\n");
  EXPECT_EQ(d["isGame"], true);
  EXPECT_EQ(d["shown"]["lose"], false);
}

// The render list keeps what it worked out from frame to frame; through
// taps, slides, sand, zooms and level changes it must draw every frame as
// a list built afresh does.
TEST_F(DriverPlayTest, AKeptRenderListDrawsEveryFrameAsAFreshOne) {
  std::string error;
  game = Game::Create({}, error);
  ASSERT_TRUE(game) << error;
  driver = std::make_unique<Driver>(*game, DriverSettings{});
  Engine& engine = game->GetEngine();
  RenderList kept;
  const std::vector<std::pair<std::string, int>> steps{
      {"load 7", 40},       {"tap-cell 0 0", 20}, {"tap-cell 2 2", 30}, {"slider 0.8", 10},
      {"tap-cell 1 3", 60}, {"load 30", 30},      {"slider 0.6", 5},    {"tap-cell 3 3", 40},
      {"tap-cell 0 2", 5},  {"slider 1", 60},
  };
  for (const auto& [line, frames] : steps) {
    Run(line + "\n", false);
    for (int frame = 0; frame < frames; ++frame) {
      Run("frames 1\n");
      kept.Build(engine.scene, engine.camera);
      // A fresh list takes the sprites' places in its own keeping, which
      // makes the kept one start over; it comes every few frames.
      if (frame % 3 != 2) continue;
      RenderList fresh;
      fresh.Build(engine.scene, engine.camera);
      ASSERT_NO_FATAL_FAILURE(
          ExpectSameItems(kept, fresh, line + ", frame " + std::to_string(frame)));
    }
  }
}

}  // namespace
}  // namespace gf
