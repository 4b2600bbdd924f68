/*
 * Checks how raw pointer events become one touch per finger per frame. Down, Move, Up and
 * CancelAll record changes, and NextFrame turns them into phases, so a call to it stands for one
 * frame and advances the tracker even when its result is ignored. Ended and canceled touches are
 * reported once, then dropped.
 */
#include "platform/input/TouchTracker.h"

#include <gtest/gtest.h>

namespace gf {
namespace {

std::vector<TouchPhase> Phases(const std::vector<Touch>& touches) {
  std::vector<TouchPhase> out;
  for (const Touch& t : touches) out.push_back(t.phase);
  return out;
}

TEST(TouchTrackerTest, PressAndReleaseInOneFrameReachTheGameInTwo) {
  TouchTracker tracker;
  tracker.Down(7, {10, 20});
  tracker.Up(7, {12, 21});
  // The release is held back a frame, with its own position, since one touch can carry only one
  // phase.
  std::vector<Touch> first = tracker.NextFrame();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phase, TouchPhase::Began);
  EXPECT_EQ(first[0].position, (Vec2{10, 20}));
  std::vector<Touch> second = tracker.NextFrame();
  ASSERT_EQ(second.size(), 1u);
  EXPECT_EQ(second[0].phase, TouchPhase::Ended);
  EXPECT_EQ(second[0].position, (Vec2{12, 21}));
  EXPECT_TRUE(tracker.NextFrame().empty());
}

TEST(TouchTrackerTest, MovesOfAFrameMergeAndQuietFingersAreStationary) {
  TouchTracker tracker;
  tracker.Down(1, {0, 0});
  tracker.Down(2, {50, 50});
  tracker.NextFrame();
  // Only the last of the two positions survives; pointer 2 sends nothing and still gets a touch,
  // at its old place.
  tracker.Move(1, {5, 5});
  tracker.Move(1, {9, 9});
  const std::vector<Touch> touches = tracker.NextFrame();
  EXPECT_EQ(Phases(touches), (std::vector{TouchPhase::Moved, TouchPhase::Stationary}));
  EXPECT_EQ(touches[0].position, (Vec2{9, 9}));
  EXPECT_EQ(touches[1].position, (Vec2{50, 50}));
}

TEST(TouchTrackerTest, FingerIdsAreTheLowestFreeAndReusedAfterRelease) {
  TouchTracker tracker;
  tracker.Down(100, {});
  tracker.Down(200, {});
  std::vector<Touch> t = tracker.NextFrame();
  EXPECT_EQ(t[0].fingerId, 0);
  EXPECT_EQ(t[1].fingerId, 1);
  tracker.Up(100, {});
  // This frame reports the lift of pointer 100; id 0 is then free for pointer 300, which is listed
  // ahead of finger 1.
  tracker.NextFrame();
  tracker.Down(300, {});
  t = tracker.NextFrame();
  ASSERT_EQ(t.size(), 2u);
  EXPECT_EQ(t[0].fingerId, 0);  // the new pointer takes the freed id
  EXPECT_EQ(t[0].phase, TouchPhase::Began);
  EXPECT_EQ(t[1].fingerId, 1);
}

TEST(TouchTrackerTest, EventsOfUnknownPointersAreIgnoredAndCancelAllLiftsEveryone) {
  TouchTracker tracker;
  tracker.Move(5, {1, 1});
  tracker.Up(5, {1, 1});
  EXPECT_TRUE(tracker.NextFrame().empty());
  tracker.Down(1, {});
  tracker.Down(2, {});
  tracker.NextFrame();
  tracker.CancelAll();
  EXPECT_EQ(Phases(tracker.NextFrame()), (std::vector{TouchPhase::Canceled, TouchPhase::Canceled}));
  EXPECT_EQ(tracker.ActiveCount(), 2);  // reported; removed before the next frame
  EXPECT_TRUE(tracker.NextFrame().empty());
  EXPECT_FALSE(tracker.IsDown(1));
}

}  // namespace
}  // namespace gf
