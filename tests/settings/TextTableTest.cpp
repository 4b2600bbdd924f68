#include "settings/TextTable.h"

#include <gtest/gtest.h>

namespace gf {
namespace {

TEST(TextTableTest, FindsTheGameWordsAndFillsTheirPlaces) {
  EXPECT_EQ(Text("pause.title"), "Paused");
  EXPECT_EQ(Text("level.label", {{"level", "7"}}), "Level 7");
  EXPECT_EQ(Text("picker.place", {{"first", "26"}, {"last", "60"}, {"count", "200"}}), "26\u201360 of 200");
  // A key found nowhere shows as itself, so that a slip is plain on screen.
  EXPECT_EQ(Text("no.such.key"), "no.such.key");
}

}  // namespace
}  // namespace gf
