#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"
#include "tools/RandomPlayer.h"

namespace gf {
namespace {

std::unique_ptr<Game> ShippedGame(uint64_t seed) {
  GameOptions options;
  options.seed = seed;
  std::string error;
  auto game = Game::Create(std::move(options), error);
  EXPECT_TRUE(game) << error;
  return game;
}

// The soak run's player only plays lines that can be carried out, and what
// it wrote replays to the same game.
TEST(RandomPlayerTest, PlaysValidLinesThatReplayToTheSameGame) {
  std::ostringstream script;
  nlohmann::json played;
  {  // one game at a time: the managers are single instances
    auto game = ShippedGame(7);
    Driver driver(*game, DriverSettings{});
    RandomPlayer player(*game, driver, 7);
    std::string error;
    ASSERT_TRUE(player.Play(3000, script, error)) << error;
    played = driver.Dump();
  }
  EXPECT_GE(played["frame"].get<int>(), 3000);

  auto again = ShippedGame(7);
  Driver replay(*again, DriverSettings{});
  std::istringstream in(script.str() + "dump\n");
  std::ostringstream out, err;
  EXPECT_EQ(replay.Run(in, out, err), 0) << err.str();
  std::string last;
  std::istringstream lines(out.str());
  for (std::string line; std::getline(lines, line);) last = line;
  const nlohmann::json replayed = nlohmann::json::parse(last);
  EXPECT_EQ(replayed["frame"], played["frame"]);
  EXPECT_EQ(replayed["levelIndex"], played["levelIndex"]);
  EXPECT_EQ(replayed["cells"], played["cells"]);
}

}  // namespace
}  // namespace gf
