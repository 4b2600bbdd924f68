/*
 * Feeds argument lists to ParseCommandLine and checks both of its ways out: a result whose fields
 * hold the values, or no result and a message in `error`. Refusals are compared with the full
 * message, so a change of wording has to be made here too. One test carries the parsed level on
 * into a created game, where the count from one becomes an index from zero.
 */
#include "app/CommandLine.h"

#include "app/Game.h"
#include "game/GameManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

// The four numbers differ, so two sides swapped in parsing would show: 132 is the top, 8 the
// right, 96 the bottom and 0 the left.
TEST(CommandLineTest, SafeAreaReadsTopRightBottomLeft) {
  std::string error;
  const auto cl = ParseCommandLine({"--headless", "--safe-area", "132,8,96,0"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->safeArea, (SafeArea{132, 8, 96, 0}));
  EXPECT_EQ(ParseCommandLine({}, error)->safeArea, SafeArea{}) << "no insets by default";
}

TEST(CommandLineTest, BadSafeAreaIsOneClearError) {
  // Too few and too many numbers, a negative one, trailing letters, an empty place between commas
  // and a number above 16384 must all end in the same message.
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,-3,4", "1,2,3,4x", "a,b,c,d", "1,,3,4", "1,2,3,99999"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--safe-area", bad}, error));
    EXPECT_EQ(error, std::string("--safe-area wants four pixel counts T,R,B,L (0 to 16384), not '") + bad + "'");
  }
  std::string error;
  // With no argument after it the option has no value at all, which is told apart from the empty
  // value in the list above.
  EXPECT_FALSE(ParseCommandLine({"--safe-area"}, error));
  EXPECT_EQ(error, "option --safe-area needs a value");
}

TEST(CommandLineTest, AnEmptyFileNameIsRefusedNotTakenForTheDefault) {
  for (const char* option : {"--levels", "--colors", "--store", "--script", "--font"}) {
    SCOPED_TRACE(option);
    std::string error;
    // The empty string does count as a value here, so the message differs from the one for a
    // missing value.
    EXPECT_FALSE(ParseCommandLine({"--headless", option, ""}, error));
    EXPECT_EQ(error, std::string("option ") + option + " needs a file name, not an empty one");
  }
}

TEST(CommandLineTest, ADrawnScreenIsBoundedByTheLargestRealDisplays) {
  std::string error;
  const auto largest = ParseCommandLine({"--headless", "--render", "--screen", "8192x8192"}, error);
  ASSERT_TRUE(largest) << error;
  EXPECT_EQ(largest->screen, Vec2i(8192, 8192));
  // One side over the limit is enough, whichever it is: 8193 is the first width refused.
  for (const char* screen : {"8193x100", "100x16384"}) {
    SCOPED_TRACE(screen);
    EXPECT_FALSE(ParseCommandLine({"--render", "--screen", screen}, error));
    EXPECT_EQ(error, "--render draws screens of at most 8192 pixels a side, not " +
                         std::string(screen));
    // Laid out but never drawn, a larger screen costs nothing.
    EXPECT_TRUE(ParseCommandLine({"--screen", screen}, error)) << error;
  }
}

// --level counts as players do; the game starts there, whatever the save
// file says, and a list too short for it is one clear error.
TEST(CommandLineTest, LevelStartsTheGameOnThatLevelCountingFromOne) {
  std::string error;
  EXPECT_EQ(ParseCommandLine({}, error)->level, 0) << "where the save left off by default";
  const auto third = ParseCommandLine({"--level", "3"}, error);
  ASSERT_TRUE(third) << error;
  EXPECT_EQ(third->level, 3);
  // "0" has to be refused because 0 in the result already means that no level was asked for.
  for (const char* bad : {"0", "-1", "x", "", "2.5"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ParseCommandLine({"--level", bad}, error));
    EXPECT_EQ(error, std::string("--level wants a level number from 1 on, not '") + bad + "'");
  }

  GameOptions options;
  // Level 3 on the command line is index 2 in the options and in the manager.
  options.startLevel = third->level - 1;
  std::unique_ptr<Game> game = Game::Create(std::move(options), error);
  ASSERT_TRUE(game) << error;
  game->Frame(1.0f / 60);
  EXPECT_EQ(game->Manager().LevelIndex(), 2);

  GameOptions beyond;
  beyond.startLevel = 100000;
  EXPECT_FALSE(Game::Create(std::move(beyond), error));
  // The index 100000 is reported as the player's level 100001. The length of the list is left out,
  // so that the default list may grow.
  EXPECT_NE(error.find("there is no level 100001: the list has "), std::string::npos) << error;
}

}  // namespace
}  // namespace gf

namespace gf {
namespace {

TEST(CommandLineTest, LangTakesOnlyALanguageTheGameSpeaks) {
  std::string error;
  const auto cl = ParseCommandLine({"--headless", "--lang", "tr"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->lang, "tr");
  EXPECT_EQ(ParseCommandLine({}, error)->lang, "") << "the player's choice or the system's by default";
  // Names are matched exactly: capitals and a region suffix are refused although "en" and "de" are
  // known.
  for (const char* bad : {"xx", "EN", "de_DE", ""}) {
    EXPECT_FALSE(ParseCommandLine({"--lang", bad}, error));
    EXPECT_EQ(error, std::string("--lang wants one of en, de, fr, es, pt, it, nl, pl, tr, ru, not '") + bad + "'");
  }
}

}  // namespace
}  // namespace gf
