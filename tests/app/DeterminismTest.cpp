// Same inputs, same game: a long script gives the same dumps, bit for bit,
// run after run, and a large board's cells stand where they stood when the
// recorded hash was taken. Replays, the solver's checks and bug reports all
// rest on this.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <sstream>
#include <string>

#include "app/Driver.h"
#include "app/Game.h"
#include "board/Cell.h"
#include "tests/app/DriverHarness.h"

namespace gf {
namespace {

// Taps over a grid of screen points across the board on the first levels,
// with dumps between rows: wins, losses, sand and clips ending included.
std::string LongScript() {
  std::ostringstream s;
  for (int level = 0; level < 4; ++level) {
    s << "load " << level << "\nwait 2.5\n";
    for (int y = 900; y <= 1500; y += 150) {
      for (int x = 140; x <= 940; x += 160) s << "tap " << x << ' ' << y << "\nframes 5\n";
      s << "dump\n";
    }
    s << "wait 4\ndump\n";
  }
  return s.str();
}

std::string RunOnFreshGame(const std::string& script) {
  std::string error;
  std::unique_ptr<Game> game = Game::Create(GameOptions{}, error);
  EXPECT_TRUE(game) << error;
  if (!game) return {};
  Driver driver(*game, DriverSettings{});
  std::istringstream in(script);
  std::ostringstream out, err;
  driver.Run(in, out, err);
  EXPECT_EQ(err.str(), "");
  return out.str();
}

TEST(DeterminismTest, ALongScriptGivesTheSameDumpsTwice) {
  const std::string script = LongScript();
  const std::string first = RunOnFreshGame(script);
  EXPECT_NE(first.find("\"placed\""), std::string::npos) << "the script should play, not only wait";
  EXPECT_EQ(first, RunOnFreshGame(script));
}

// FNV-1a over the bits of every cell's local position, in creation order.
uint64_t HashCellPositions(Engine& engine) {
  uint64_t hash = 14695981039346656037ull;
  auto mix = [&hash](uint32_t word) {
    for (int i = 0; i < 4; ++i) {
      hash ^= (word >> (8 * i)) & 0xff;
      hash *= 1099511628211ull;
    }
  };
  for (Component* c : engine.scene.CreationOrder()) {
    const auto* cell = dynamic_cast<const Cell*>(c);
    if (!cell) continue;
    const Vec3 p = cell->Node().LocalPosition();
    for (float v : {p.x, p.y, p.z}) mix(std::bit_cast<uint32_t>(v));
  }
  return hash;
}

class BigBoardDeterminismTest : public DriverHarness {};

TEST_F(BigBoardDeterminismTest, CellPositionsAfterManyFramesMatchTheRecordedHash) {
  // The benchmark's 64 x 64 board: a column of one colour is one group.
  StartGame("../../bench/data/levels-64x64.json");
  std::string script = "wait 3\n";
  for (int x = 0; x < 64; x += 9) script += "tap-cell " + std::to_string(x) + " 0\nframes 3\n";
  script += "frames 600\n";
  Run(script);
  // Taken from the game as it plays today; a change that moves any cell by
  // a single bit in these frames changes it.
  constexpr uint64_t kRecorded = 0xaf51a801d52cd81dull;
  EXPECT_EQ(HashCellPositions(game->GetEngine()), kRecorded)
      << std::hex << "hash 0x" << HashCellPositions(game->GetEngine());
}

}  // namespace
}  // namespace gf
