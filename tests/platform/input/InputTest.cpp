/*
 * Checks that key names convert both ways and that input queued between frames shows only in the
 * frame begun next.
 */
#include "platform/input/Input.h"

#include <gtest/gtest.h>

namespace gf {
namespace {

TEST(InputTest, KeyNamesAreTheScriptsOwnAndRoundTrip) {
  for (const char* name : {"Left", "Right", "Up", "Down", "Return", "Space", "Escape", "Tab", "plus", "minus", "a", "z"}) {
    const auto key = KeyFromName(name);
    ASSERT_TRUE(key) << name;
    EXPECT_EQ(KeyName(*key), name);
  }
  // A capital gives the same key as its small letter.
  EXPECT_EQ(KeyFromName("Q"), (KeyPress{Key::Letter, 'q'}));
  for (const char* bad : {"", "left", "Plus", "F1", "1", "ab", "é"}) EXPECT_FALSE(KeyFromName(bad)) << bad;
}

TEST(InputTest, QueuedKeysAndWheelBelongToTheNextFrameAlone) {
  Input input;
  input.QueueKey({Key::Escape});
  input.QueueWheel({{1, 2}, 1});
  // Notches add up within a frame, 1 - 3 = -2, and are dropped at the next BeginFrame.
  input.QueueWheel({{1, 2}, -3});
  EXPECT_TRUE(input.Keys().empty());
  input.BeginFrame({});
  EXPECT_TRUE(input.Pressed(Key::Escape));
  EXPECT_EQ(input.WheelNotches(), -2);
  input.BeginFrame({});
  EXPECT_FALSE(input.Pressed(Key::Escape));
  EXPECT_EQ(input.WheelNotches(), 0);
}

}  // namespace
}  // namespace gf
