#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace gf {
namespace {

TEST(CommandLineTest, SafeAreaReadsTopRightBottomLeft) {
  std::string error;
  const auto cl = ParseCommandLine({"--headless", "--safe-area", "132,8,96,0"}, error);
  ASSERT_TRUE(cl) << error;
  EXPECT_EQ(cl->safeArea, (SafeArea{132, 8, 96, 0}));
  EXPECT_EQ(ParseCommandLine({}, error)->safeArea, SafeArea{}) << "no insets by default";
}

TEST(CommandLineTest, BadSafeAreaIsOneClearError) {
  for (const char* bad : {"", "1,2,3", "1,2,3,4,5", "1,2,-3,4", "1,2,3,4x", "a,b,c,d", "1,,3,4", "1,2,3,99999"}) {
    SCOPED_TRACE(bad);
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--safe-area", bad}, error));
    EXPECT_EQ(error, std::string("--safe-area wants four pixel counts T,R,B,L (0 to 16384), not '") + bad + "'");
  }
  std::string error;
  EXPECT_FALSE(ParseCommandLine({"--safe-area"}, error));
  EXPECT_EQ(error, "option --safe-area needs a value");
}

TEST(CommandLineTest, AnEmptyFileNameIsRefusedNotTakenForTheDefault) {
  for (const char* option : {"--levels", "--colors", "--store", "--script", "--font"}) {
    SCOPED_TRACE(option);
    std::string error;
    EXPECT_FALSE(ParseCommandLine({"--headless", option, ""}, error));
    EXPECT_EQ(error, std::string("option ") + option + " needs a file name, not an empty one");
  }
}

TEST(CommandLineTest, ADrawnScreenIsBoundedByTheLargestRealDisplays) {
  std::string error;
  const auto largest = ParseCommandLine({"--headless", "--render", "--screen", "8192x8192"}, error);
  ASSERT_TRUE(largest) << error;
  EXPECT_EQ(largest->screen, Vec2i(8192, 8192));
  for (const char* screen : {"8193x100", "100x16384"}) {
    SCOPED_TRACE(screen);
    EXPECT_FALSE(ParseCommandLine({"--render", "--screen", screen}, error));
    EXPECT_EQ(error, "--render draws screens of at most 8192 pixels a side, not " +
                         std::string(screen));
    // Laid out but never drawn, a larger screen costs nothing.
    EXPECT_TRUE(ParseCommandLine({"--screen", screen}, error)) << error;
  }
}

}  // namespace
}  // namespace gf
