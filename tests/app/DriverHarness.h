// A fixture for tests that play the real game in-process through the driver's
// script, as a player or a bug report would.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/Driver.h"
#include "app/Game.h"

namespace gf {

class DriverHarness : public ::testing::Test {
 protected:
  // A level list from the test data folder, e.g. "driver/levels.json".
  void StartGame(const std::string& testLevels) {
    GameOptions options;
    options.levelsPath = std::string(GRAINFALL_TEST_DATA) + "/" + testLevels;
    std::string error;
    game = Game::Create(std::move(options), error);
    ASSERT_TRUE(game) << error;
    driver = std::make_unique<Driver>(*game, DriverSettings{});
  }

  // Runs the lines and returns the last dump. Unless told otherwise, a line
  // that cannot be carried out fails the test.
  nlohmann::json Run(const std::string& script, bool expectSuccess = true) {
    std::istringstream in(script);
    std::ostringstream out, err;
    status = driver->Run(in, out, err);
    errors = err.str();
    if (expectSuccess) {
      EXPECT_EQ(status, 0) << errors;
    }
    nlohmann::json last;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) last = nlohmann::json::parse(line);
    return last;
  }

  std::unique_ptr<Game> game;
  std::unique_ptr<Driver> driver;
  int status = 0;
  std::string errors;
};

}  // namespace gf
