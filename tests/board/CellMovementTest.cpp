// Sections, each opening with a "// ---- " line:
//   Helpers        the lattice and direction helpers
//   Moving         groups, travel, the board's edge and the tap effect
//   Stop tests     what stops a move, and who runs its test
//   Taps           blocked groups, play and pause, the tutorial, members leaving
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "board/Cell.h"
#include "board/CellMoveController.h"
#include "tests/board/BoardFixture.h"
#include "tutorial/TutorialManager.h"

namespace gf::testing {
namespace {

class CellMovementTest : public BoardFixture {
 protected:
  void SetUp() override { SetInPlay(true); }

  // The particles of a cell's tap effect; one never played is not made yet.
  static int Puffs(const Cell& cell) { return cell.tapVfx ? cell.tapVfx->ParticleCount() : 0; }

  // Runs frames until the cell's move has ended; returns how many it took.
  int RunUntilStopped(const Cell& cell, int limit = 240) {
    for (int i = 1; i <= limit; ++i) {
      loop.RunFrame();
      if (!cell.IsMoving()) return i;
    }
    return -1;
  }

  int BounceRoots() const {
    int count = 0;
    for (size_t i = 0; i < grid->ChildCount(); ++i)
      if (grid->Child(i).Name() == "BounceRoot") ++count;
    return count;
  }
};

// ---- Helpers

TEST(SnapToHalf, RoundsToTheHalfUnitLattice) {
  const std::pair<float, float> cases[] = {
      {1.26f, 1.5f}, {1.24f, 1.0f}, {0.75f, 1.0f},  {1.25f, 1.0f},  {1.75f, 2.0f},
      {0.25f, 0.0f}, {-0.25f, 0.0f}, {0.0002f, 0.0f}, {-1.3f, -1.5f}, {-0.7f, -0.5f},
  };
  for (auto [in, out] : cases) {
    const float snapped = Cell::SnapToHalf(in);
    EXPECT_EQ(snapped, out) << in;
    EXPECT_FALSE(std::signbit(snapped) && snapped == 0) << in << " gave -0";
  }
}

// ---- Moving

TEST_F(CellMovementTest, GroupsFollowColourDirectionAndGroupId) {
  MakeBoard(4, 4);
  // A 2 x 2 block of like cells.
  Cell& ll = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& lr = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& ul = AddCell(0, 1, ColorId::Blue, MoveDirection::Up);
  Cell& ur = AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  // Touching the block: another direction, another GroupId, a diagonal only.
  Cell& turned = AddCell(2, 0, ColorId::Blue, MoveDirection::Down);
  Cell& split = AddCell(0, 2, ColorId::Blue, MoveDirection::Up, 7);
  Cell& diagonal = AddCell(2, 2, ColorId::Blue, MoveDirection::Up);
  Cell& splitMate = AddCell(0, 3, ColorId::Blue, MoveDirection::Up, 7);
  Finish();

  EXPECT_EQ(CellMoveController::FindConnectedCells(ll), (std::vector<Cell*>{&ll, &ul, &lr, &ur}));
  EXPECT_EQ(CellMoveController::FindConnectedCells(ur), (std::vector<Cell*>{&ur, &lr, &ul, &ll}));
  EXPECT_EQ(CellMoveController::FindConnectedCells(turned), (std::vector<Cell*>{&turned}));
  EXPECT_EQ(CellMoveController::FindConnectedCells(diagonal), (std::vector<Cell*>{&diagonal}));
  EXPECT_EQ(CellMoveController::FindConnectedCells(split), (std::vector<Cell*>{&split, &splitMate}));
}

TEST_F(CellMovementTest, AGroupStopsTogetherOneUnitBelowItsObstacle) {
  MakeBoard(3, 5);
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& obstacle = AddCell(0, 2, ColorId::Red, MoveDirection::Right);
  Cell& obstacleMate = AddCell(0, 3, ColorId::Red, MoveDirection::Right);
  Finish();
  const Vec3 aStart = a.Node().LocalPosition();
  const Vec3 bStart = b.Node().LocalPosition();

  Tap(b);
  ASSERT_TRUE(a.IsMoving());
  EXPECT_EQ(a.Session(), b.Session());
  EXPECT_EQ(a.moveDir, (Vec2{0, 1}));
  const int frames = RunUntilStopped(a);
  ASSERT_GT(frames, 0);

  // About one unit of travel at 4 units per second, snapped to the lattice.
  EXPECT_NEAR(frames * kFrame * a.Speed(), 1.0f, 0.1f);
  EXPECT_FALSE(b.IsMoving());
  EXPECT_EQ(a.Node().LocalPosition(), aStart + Vec3(0, 1, 0));
  EXPECT_EQ(b.Node().LocalPosition(), bStart + Vec3(0, 1, 0));
  EXPECT_EQ(obstacle.Node().LocalPosition().y - a.Node().LocalPosition().y, 1.0f);

  // The obstacle's whole group flashes, once.
  EXPECT_TRUE(obstacle.IsFlashing());
  EXPECT_TRUE(obstacleMate.IsFlashing());
  EXPECT_FALSE(a.IsFlashing());
  Frames(36);  // 0.6 s: one flash lasts 0.48 s
  EXPECT_FALSE(obstacle.IsFlashing());
  EXPECT_EQ(obstacle.spriteRenderer->Color(), library.Get(ColorId::Red).color);
}

TEST_F(CellMovementTest, AMovingCellTravelsAtItsSpeed) {
  MakeBoard(1, 20);
  Cell& cell = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  const float start = cell.Node().LocalPosition().y;
  Tap(cell);
  Frames(60);
  EXPECT_NEAR(cell.Node().LocalPosition().y - start, 4.0f, 1e-3f);
}

TEST_F(CellMovementTest, ACellLeavesTheBoardOnlyPastOneUnitBeyondItsEdge) {
  // Four wide: the edge is at x = 2, so the cell leaves once x > 3.
  MakeBoard(4, 1);
  Cell& cell = AddCell(3, 0, ColorId::Blue, MoveDirection::Right);
  cell.SetSpeed(2);
  Finish();
  Tap(cell);
  const float dt = 0.25f;  // half a unit per frame, exact in floats
  loop.SetFrameTime(dt);
  for (float expected : {2.0f, 2.5f, 3.0f}) {
    loop.RunFrame();
    EXPECT_EQ(cell.Node().LocalPosition().x, expected);
    EXPECT_FALSE(cell.isSlowMoving) << "at x = " << expected;
  }
  loop.RunFrame();
  EXPECT_EQ(cell.Node().LocalPosition().x, 3.5f);
  EXPECT_TRUE(cell.isSlowMoving);
  EXPECT_EQ(board->GetCell({3, 0}), nullptr);
  EXPECT_TRUE(board->ActiveCells().empty());
  EXPECT_TRUE(cell.Session()->Group.empty());
  EXPECT_FALSE(cell.shadowSprite->IsVisible());

  // From then on it drifts at 3.5 units per second, whatever its speed.
  loop.RunFrame();
  EXPECT_EQ(cell.Node().LocalPosition().x, 3.5f + 3.5f * dt);
  // And casts and taps no longer find it.
  EXPECT_EQ(engine.physics.OverlapPoint(cell.Node().WorldPosition().XY()), nullptr);
}

// The tap effect is made at the first tap, in the template's place just
// before the sand (its particles draw in tree order), in the cell's colour;
// the sand, made as the cell leaves, follows it.
TEST_F(CellMovementTest, TheFirstTapMakesTheTapEffectInItsPlace) {
  MakeBoard(1, 3);
  Cell& cell = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  Frames(1);
  EXPECT_FALSE(cell.tapVfx.WasSet());

  Tap(cell);
  ASSERT_TRUE(cell.tapVfx);
  EXPECT_GT(Puffs(cell), 0);
  EXPECT_EQ(cell.tapVfx->Settings().startColorA, library.Get(ColorId::Blue).color);
  const SceneNode& node = cell.Node();
  EXPECT_EQ(&node.Child(node.ChildCount() - 1), &cell.tapVfx->Node());
  ASSERT_TRUE(cell.Sand());
  ASSERT_GE(node.ChildCount(), 2u);
  EXPECT_EQ(&node.Child(node.ChildCount() - 2), &cell.tapVfx->Node());
  EXPECT_EQ(&node.Child(node.ChildCount() - 1), &cell.sandParticle->Node());
}

TEST_F(CellMovementTest, OnlyTheCellWhoseContactIsForeignPlaysTheImpact) {
  MakeBoard(5, 1);
  Cell& rear = AddCell(0, 0, ColorId::Blue, MoveDirection::Right);
  Cell& front = AddCell(1, 0, ColorId::Blue, MoveDirection::Right);
  Cell& wall = AddCell(3, 0, ColorId::Green, MoveDirection::Up);
  Finish();

  Tap(rear);
  rear.tapVfx->Clear();  // the tap's own puff
  ASSERT_GT(RunUntilStopped(rear), 0);

  // The rear cell's probe meets the front cell of its own move: nothing.
  EXPECT_EQ(Puffs(rear), 0);
  EXPECT_GT(Puffs(front), 0);
  // The impact plays where the front cell meets the wall's left face.
  const float face = wall.Node().WorldPosition().x - 0.5f;
  EXPECT_NEAR(front.tapVfx->Node().WorldPosition().x, face, 0.05f);
  EXPECT_NEAR(front.tapVfx->Node().WorldPosition().y, wall.Node().WorldPosition().y, 0.05f);
  EXPECT_EQ(front.Node().LocalPosition().x + 1, wall.Node().LocalPosition().x);
}

// ---- Stop tests

// Only a lane's leader can meet anything while the way between its members
// is clear; whatever reaches in between must still stop the move, seen by
// the member behind it. Two lanes: a bare post between the first two
// members of one, a tile of another group pushed into the side of the other.
TEST_F(CellMovementTest, SomethingReachingInBetweenMembersStopsTheMove) {
  MakeBoard(6, 8);
  std::vector<Cell*> posted, pushed;
  for (int y = 0; y < 4; ++y) {
    posted.push_back(&AddCell(1, y, ColorId::Blue, MoveDirection::Up));
    pushed.push_back(&AddCell(4, y, ColorId::Green, MoveDirection::Up));
  }
  Finish();
  Tap(*posted[0]);
  Tap(*pushed[0]);
  ASSERT_TRUE(posted[0]->IsMoving() && pushed[0]->IsMoving());
  const Vec3 postedHome = posted[1]->Node().LocalPosition();
  const Vec3 pushedHome = pushed[1]->Node().LocalPosition();
  SceneNode& post = grid->CreateChild("Post");
  post.SetLocalPosition(postedHome - Vec3(0, 0.5f, 0));
  post.AddComponent<BoxCollider>(Vec2{0.2f, 0.02f});
  // Its box reaches 0.1 into the member's side, past the casts' shrink.
  Cell& intruder = AddCellAt(pushedHome + Vec3(0.9f, 0, 0), ColorId::Red, MoveDirection::Left);

  loop.RunFrame();
  for (const auto* lane : {&posted, &pushed})
    for (const Cell* member : *lane) EXPECT_FALSE(member->IsMoving());
  EXPECT_EQ(posted[1]->Node().LocalPosition(), postedHome);
  EXPECT_EQ(pushed[1]->Node().LocalPosition(), pushedHome);
  EXPECT_TRUE(intruder.IsFlashing());
}

// What a move knows of its members must follow them: a leader whose
// collider comes to stand for a stranger, who is taken into another move, or
// whose colour, direction or GroupId is changed mid-move, is an obstacle to
// the member right behind it from that frame on.
struct MembershipChange {
  const char* name;
  void (*apply)(Cell& leader, Cell& stranger);
};

void PrintTo(const MembershipChange& change, std::ostream* out) { *out << change.name; }

class LeaderLeavesTest : public CellMovementTest,
                         public ::testing::WithParamInterface<MembershipChange> {};

TEST_P(LeaderLeavesTest, TheMemberBehindStopsAtOnce) {
  MakeBoard(3, 6);
  Cell& behind = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& leader = AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  Cell& stranger = AddCell(0, 5, ColorId::Red, MoveDirection::Down);
  Finish();
  Tap(behind);
  Frames(3);
  ASSERT_TRUE(behind.IsMoving() && leader.IsMoving());
  const float before = behind.Node().LocalPosition().y;
  GetParam().apply(leader, stranger);
  loop.RunFrame();
  EXPECT_FALSE(behind.IsMoving());
  EXPECT_EQ(behind.Node().LocalPosition().y, Cell::SnapToHalf(before + 4 * kFrame));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, LeaderLeavesTest,
    ::testing::Values(
        MembershipChange{"ItsColliderHandedToAStranger",
                         [](Cell& leader, Cell& stranger) { leader.Collider()->SetOwner(&stranger); }},
        MembershipChange{"TakenIntoAnotherMove",
                         [](Cell& leader, Cell&) { leader.SetSession(std::make_shared<MovementSession>()); }},
        MembershipChange{"GivenAnotherColour", [](Cell& leader, Cell&) { leader.SetColorId(ColorId::Red); }},
        MembershipChange{"TurnedAround",
                         [](Cell& leader, Cell&) { leader.SetDirection(MoveDirection::Down); }},
        MembershipChange{"GivenAnotherGroupId", [](Cell& leader, Cell&) { leader.SetGroupId(7); }}),
    [](const ::testing::TestParamInfo<MembershipChange>& info) { return std::string(info.param.name); });

// The member that runs its move's stop test (the first in the update order)
// leaving the move must not leave the rest without one. (Taken into another
// move, it stays in the old one's group as a stranger right behind a member:
// the rest stop at once.)
struct TesterLeaves {
  const char* name;
  void (*apply)(Cell& tester);
};

void PrintTo(const TesterLeaves& change, std::ostream* out) { *out << change.name; }

class TesterLeavesTest : public CellMovementTest, public ::testing::WithParamInterface<TesterLeaves> {};

TEST_P(TesterLeavesTest, TheRestStillStopShortOfTheirObstacle) {
  MakeBoard(3, 7);
  Cell& tester = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& middle = AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  Cell& leader = AddCell(1, 2, ColorId::Blue, MoveDirection::Up);
  Cell& obstacle = AddCell(1, 6, ColorId::Red, MoveDirection::Down);
  Finish();
  Tap(tester);
  Frames(3);
  ASSERT_TRUE(leader.IsMoving());
  GetParam().apply(tester);
  ASSERT_GT(RunUntilStopped(leader), 0);
  EXPECT_FALSE(middle.IsMoving());
  EXPECT_GE(obstacle.Node().LocalPosition().y - leader.Node().LocalPosition().y, 1.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, TesterLeavesTest,
    ::testing::Values(
        TesterLeaves{"Disabled", [](Cell& tester) { tester.SetEnabled(false); }},
        TesterLeaves{"TakenIntoAnotherMove",
                     [](Cell& tester) { tester.SetSession(std::make_shared<MovementSession>()); }},
        TesterLeaves{"SentDrifting", [](Cell& tester) { tester.Deactivate(); }},
        TesterLeaves{"Destroyed", [](Cell& tester) { tester.GetScene().DestroyNow(tester.Node()); }}),
    [](const ::testing::TestParamInfo<TesterLeaves>& info) { return std::string(info.param.name); });

// ---- Taps

TEST_F(CellMovementTest, ABlockedGroupBouncesInPlaceAndFlashesItsObstacles) {
  MakeBoard(3, 3);
  // Two members, each blocked by a different group.
  Cell& a = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& b = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& overA = AddCell(0, 1, ColorId::Red, MoveDirection::Up);
  Cell& overB = AddCell(1, 1, ColorId::Green, MoveDirection::Up);
  Finish();
  Frames(1);  // taps come inside frames: the look-ahead reaches one frame's travel
  const Vec3 aWorld = a.Node().WorldPosition();
  const Vec3 bWorld = b.Node().WorldPosition();

  Tap(a);
  EXPECT_FALSE(a.Session());
  EXPECT_TRUE(overA.IsFlashing());
  EXPECT_TRUE(overB.IsFlashing());
  ASSERT_EQ(BounceRoots(), 1);
  EXPECT_EQ(a.Node().Parent()->Name(), "BounceRoot");
  EXPECT_EQ(b.Node().Parent(), a.Node().Parent());

  // A second tap while it bounces starts no second bounce.
  Tap(b);
  EXPECT_EQ(BounceRoots(), 1);

  Frames(6);  // halfway: squashed towards the group's centre
  EXPECT_LT(a.Node().WorldScale().x, 1.0f);
  Frames(12);  // 0.3 s in all, the bounce lasts 0.16 s
  EXPECT_EQ(BounceRoots(), 0);
  for (Cell* cell : {&a, &b}) {
    EXPECT_EQ(cell->Node().Parent(), grid);
    EXPECT_NEAR(cell->Node().LocalScale().x, 1.0f, 1e-6f);
  }
  EXPECT_NEAR(Distance(a.Node().WorldPosition(), aWorld), 0, 1e-5f);
  EXPECT_NEAR(Distance(b.Node().WorldPosition(), bWorld), 0, 1e-5f);
}

TEST_F(CellMovementTest, OutOfPlayATapMovesFlashesAndBouncesNothing) {
  MakeBoard(2, 3);
  Cell& free = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& blocked = AddCell(0, 0, ColorId::Green, MoveDirection::Up);
  Cell& over = AddCell(0, 1, ColorId::Red, MoveDirection::Up);
  Finish();
  Frames(1);

  SetInPlay(false);
  Tap(free);
  Tap(blocked);
  EXPECT_FALSE(free.Session());
  EXPECT_FALSE(over.IsFlashing());
  EXPECT_EQ(BounceRoots(), 0);

  // Paused: the tap's feedback plays, nothing moves.
  SetInPlay(true, true);
  Tap(free);
  EXPECT_FALSE(free.Session());
  EXPECT_GT(Puffs(free), 0);
}

TEST_F(CellMovementTest, ATapOnAMovingGroupIsIgnored) {
  MakeBoard(1, 10);
  Cell& cell = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Finish();
  Tap(cell);
  Frames(3);
  const auto session = cell.Session();
  cell.tapVfx->Clear();
  Tap(cell);
  EXPECT_EQ(cell.Session(), session);
  EXPECT_EQ(Puffs(cell), 0);
}

TEST_F(CellMovementTest, WhileATutorialRestrictsTapsOnlyItsCellAnswers) {
  MakeBoard(2, 4);
  Cell& other = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& marked = AddCell(1, 0, ColorId::Red, MoveDirection::Up);
  marked.isTutorialCell = true;
  Finish();
  TutorialManager& tutorial = engine.scene.CreateNode("Tutorial").AddComponent<TutorialManager>();
  tutorial.tutorialActive = true;
  Frames(1);

  tutorial.canTap = false;
  Tap(marked);
  EXPECT_FALSE(marked.Session());
  EXPECT_EQ(Puffs(marked), 0);

  tutorial.canTap = true;
  Tap(other);
  EXPECT_FALSE(other.Session());
  EXPECT_EQ(Puffs(other), 0);
  Tap(marked);
  EXPECT_TRUE(marked.IsMoving());
}

TEST_F(CellMovementTest, AMemberThatLeavesDropsOutAndTheRestMoveOn) {
  // A vertical pair moving right on a board one column wide, the lower one
  // faster: it leaves first and the other keeps moving.
  MakeBoard(1, 2);
  Cell& low = AddCell(0, 0, ColorId::Blue, MoveDirection::Right);
  Cell& high = AddCell(0, 1, ColorId::Blue, MoveDirection::Right);
  low.SetSpeed(8);
  Finish();
  Tap(low);
  for (int i = 0; i < 240 && !low.isSlowMoving; ++i) loop.RunFrame();
  ASSERT_TRUE(low.isSlowMoving);
  EXPECT_EQ(low.Session()->Group, (std::vector<Cell*>{&high}));
  EXPECT_TRUE(high.IsMoving());
  EXPECT_EQ(board->ActiveCells(), (std::vector<Cell*>{&high}));
}

}  // namespace
}  // namespace gf::testing
