#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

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

// The program itself: its exit codes and the kept script.
int RunShell(const std::string& command, std::string& output) {
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  output.clear();
  char buffer[4096];
  while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(RandomPlayProgramTest, HelpIsNoErrorAndAScriptThatCannotBeWrittenIsOneWithNoFileLeft) {
  const char* dir = std::getenv("GRAINFALL_BIN");
  const std::string program = std::string(dir ? dir : ".") + "/grainfall-random-play";
  if (!std::filesystem::exists(program)) GTEST_SKIP() << "no program at " << program;
  std::string out;
  EXPECT_EQ(RunShell(program + " --help", out), 0);
  EXPECT_EQ(out.rfind("usage: grainfall-random-play", 0), 0u) << out;
  const std::filesystem::path script = std::filesystem::temp_directory_path() /
      ("grainfall-random-play-full-" + std::to_string(::getpid()) + ".txt");
  // A file size limit of one block stands in for a full disk.
  EXPECT_EQ(RunShell("sh -c \"trap '' XFSZ; ulimit -f 1; exec " + program + " --frames 3000 --script " +
                         script.string() + "\"", out), 2);
  EXPECT_EQ(out, "grainfall-random-play: cannot write " + script.string() + ": File too large\n");
  EXPECT_FALSE(std::filesystem::exists(script));
}

}  // namespace
}  // namespace gf
