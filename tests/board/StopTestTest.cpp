// The spared stop test against the plain one, cast by cast, on random boards
// frame by frame; and the changes its keeping must notice: a member's speed,
// a width it cannot reach from, a group that shrinks, and which member runs
// the test.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "board/Cell.h"
#include "board/StopTest.h"
#include "platform/physics/BoxCollider.h"
#include "tests/board/BoardFixture.h"

namespace gf::testing {
namespace {

// Runs a check at its place in the late updates: made before the board's
// cells, it runs after every move of the frame and before any stop test.
class LateProbe final : public Component {
 public:
  std::function<void()> check;

 protected:
  void LateUpdate() override {
    if (check) check();
  }
};

class StopTestTest : public BoardFixture {
 protected:
  void SetUp() override { SetInPlay(true); }

  LateProbe& AddProbe() { return engine.scene.CreateNode("Probe").AddComponent<LateProbe>(); }

  // A bare collider (no tile) in the world, centred at `center`.
  void AddPost(Vec2 center, Vec2 size) {
    SceneNode& post = engine.scene.CreateNode("Post");
    post.SetLocalPosition({center.x, center.y, 0});
    post.AddComponent<BoxCollider>(size);
  }

  // The moves under way right now, each once.
  std::vector<std::shared_ptr<MovementSession>> Moves() const {
    std::vector<std::shared_ptr<MovementSession>> moves;
    for (Cell* cell : board->ActiveCells())
      if (cell->IsMoving() && std::find(moves.begin(), moves.end(), cell->Session()) == moves.end())
        moves.push_back(cell->Session());
    return moves;
  }
};

// Random boards: groups of every direction, some of other speeds, grid
// zooms, posts dropped in their way, tiles recoloured and sped up mid-move
// and between a tap and its move's first frame. At each frame's stop-test
// time, a spared test kept from frame to frame for each move must name the
// same first blocked member as the plain one: one begun on the move's first
// frame, and one that the tap read and planned.
TEST_F(StopTestTest, TheSparedTestAgreesWithThePlainOneOnRandomBoards) {
  int compared = 0, fromTap = 0, blocked = 0;
  for (uint32_t seed = 1; seed <= 24; ++seed) {
    std::mt19937 random(seed);
    auto pick = [&](int n) { return static_cast<int>(random() % static_cast<uint32_t>(n)); };
    engine.scene.Clear();
    game = nullptr;
    SetInPlay(true);
    LateProbe& probe = AddProbe();
    const int width = 4 + pick(6), height = 4 + pick(6);
    MakeBoard(width, height, pick(3) == 0 ? 0.5f + pick(3) * 0.6f : 1);
    const ColorId colors[] = {ColorId::Blue, ColorId::Red, ColorId::Green};
    const MoveDirection directions[] = {MoveDirection::Up, MoveDirection::Down, MoveDirection::Left,
                                        MoveDirection::Right};
    // Long runs of one colour and direction make lanes.
    for (int x = 0; x < width; ++x)
      for (int y = 0; y < height; ++y)
        if (pick(10) < 7) {
          const int kind = pick(4) == 0 ? pick(3) : x % 3;
          Cell& cell = AddCell(x, y, colors[kind], directions[(kind + x / 3) % 4], pick(5) == 0 ? 1 : -1);
          if (pick(8) == 0) cell.SetSpeed(2 + pick(3) * 3);
        }
    Finish();
    struct Kept {
      std::shared_ptr<MovementSession> move;
      StopTest begun;
      std::optional<StopTest> fromTap;
    };
    std::map<const MovementSession*, Kept> kept;
    probe.check = [&] {
      for (const std::shared_ptr<MovementSession>& move : Moves()) {
        auto [at, made] = kept.try_emplace(move.get(), Kept{move, {}, {}});
        Kept& tests = at->second;
        if (made) tests.begun.Begin(*move);
        Cell* plain = StopTest::FirstBlockedPlain(*move);
        ASSERT_EQ(tests.begun.FirstBlocked(*move), plain) << "seed " << seed;
        if (tests.fromTap) {
          ASSERT_EQ(tests.fromTap->FirstBlocked(*move), plain) << "seed " << seed << ", read at the tap";
        }
        ++compared;
        fromTap += tests.fromTap.has_value();
        blocked += plain != nullptr;
      }
    };
    for (int frame = 0; frame < 150; ++frame) {
      const auto& cells = board->ActiveCells();
      if (!cells.empty() && pick(3) == 0) {
        Tap(*cells[static_cast<size_t>(pick(static_cast<int>(cells.size())))]);
        // What the tap did for the move it may have started, read as it did.
        for (const std::shared_ptr<MovementSession>& move : Moves())
          if (auto [at, made] = kept.try_emplace(move.get(), Kept{move, {}, StopTest{}}); made) {
            at->second.begun.Begin(*move);
            at->second.fromTap->Prepare(*move);
          }
      }
      if (!cells.empty() && pick(40) == 0) cells[static_cast<size_t>(pick(static_cast<int>(cells.size())))]->SetSpeed(9);
      if (!cells.empty() && pick(60) == 0)
        cells[static_cast<size_t>(pick(static_cast<int>(cells.size())))]->SetColorId(colors[pick(3)]);
      if (pick(50) == 0) grid->SetLocalScale(Vec3::One() * (0.6f + pick(4) * 0.3f));
      if (pick(25) == 0)
        AddPost({(pick(width * 4) - width * 2) * 0.5f, (pick(height * 4) - height * 2) * 0.5f},
                {0.1f + pick(3) * 0.3f, 0.05f + pick(2) * 0.4f});
      loop.RunFrame();
      if (HasFatalFailure()) return;
    }
  }
  // The boards must have put both answers to the test, often.
  EXPECT_GT(compared, 1000);
  EXPECT_GT(fromTap, 1000);
  EXPECT_GT(blocked, 20);
}

// A member sped up mid-move reaches further: its lane's clearance must
// follow, or an obstacle within its new reach goes unseen. (The post comes
// a frame ahead: what is read afresh on its coming must not hide the change.)
TEST_F(StopTestTest, AMemberSpedUpMidMoveMeetsWhatItsNewReachFinds) {
  MakeBoard(3, 10);
  Cell& behind = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& leader = AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  Finish();
  leader.SetSpeed(40);  // runs off, out of the way
  Tap(behind);
  loop.RunFrame();
  ASSERT_TRUE(behind.IsMoving());
  // After a frame more at its speed and one at 20, its box's top; there it
  // casts 0.4 ahead, to a post 0.15 beyond.
  const Vec3 then = behind.Node().WorldPosition() + Vec3(0, 4 * kFrame + 20 * kFrame, 0);
  AddPost({then.x, then.y + 0.475f + 0.15f + 0.01f}, {0.5f, 0.02f});
  loop.RunFrame();
  ASSERT_TRUE(behind.IsMoving());
  behind.SetSpeed(20);
  loop.RunFrame();
  EXPECT_FALSE(behind.IsMoving());
  EXPECT_FALSE(leader.IsMoving());
}

// A collider of no width gives no scale to work the reach out from, so the
// reach follows the node's: a zoom mid-move lengthens it.
TEST_F(StopTestTest, AReachWorkedOutFromTheNodeFollowsAZoom) {
  MakeBoard(3, 10);
  Cell& behind = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  Cell& leader = AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  Finish();
  behind.Collider()->SetEnabled(false);
  BoxCollider& thin = behind.Node().AddComponent<BoxCollider>(Vec2{0, 1});
  thin.SetOwner(&behind);
  behind.SetCollider(&thin);
  leader.SetSpeed(40);
  Tap(behind);
  loop.RunFrame();
  ASSERT_TRUE(behind.IsMoving());
  // Two frames on, zoomed 4 times, its box is 3.95 tall and casts 0.32
  // ahead: a post 0.2 beyond it, far from anything before the zoom.
  constexpr float kZoom = 4;
  const Vec3 then = (behind.Node().LocalPosition() + Vec3(0, 2 * 4 * kFrame, 0)) * kZoom;
  AddPost({then.x, then.y + (kZoom - Cell::kCastShrink) * 0.5f + 0.2f + 0.01f}, {0.5f, 0.02f});
  loop.RunFrame();
  ASSERT_TRUE(behind.IsMoving());
  grid->SetLocalScale({kZoom, kZoom, kZoom});
  loop.RunFrame();
  EXPECT_FALSE(behind.IsMoving());
}

// The others count as the move's own by the first member's colour and
// direction, and the lanes' sweeps go its way. Taken into another move, its
// changes tell that move and not this one, so this test must not keep what
// it read while its first member is away: here the first turns right, and
// a sweep to the right misses the post that the member behind it meets.
TEST_F(StopTestTest, AFirstMemberInAnotherMoveIsReadAfreshEachFrame) {
  MakeBoard(4, 4);
  Cell& first = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  Cell& behind = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  AddCell(1, 1, ColorId::Blue, MoveDirection::Up);
  Finish();
  loop.RunFrame();  // the casts below reach a frame's travel
  Tap(first);
  const std::shared_ptr<MovementSession> move = first.Session();
  ASSERT_EQ(move->Group.front(), &first);
  // In the gap between the member behind and the one ahead of it.
  const Vec3 at = behind.Node().WorldPosition();
  AddPost({at.x, at.y + 0.49f}, {0.5f, 0.01f});
  StopTest test;
  test.Begin(*move);
  ASSERT_EQ(test.FirstBlocked(*move), &behind);
  first.SetSession(std::make_shared<MovementSession>());
  ASSERT_EQ(test.FirstBlocked(*move), &behind);  // read again: the first is away
  first.SetCollider({});  // casts nothing, so the member behind it answers
  first.SetDirection(MoveDirection::Right);
  ASSERT_EQ(StopTest::FirstBlockedPlain(*move), &behind);
  EXPECT_EQ(test.FirstBlocked(*move), &behind);
}

// Lanes are indices into the group: when a member leaves, the lanes must be
// planned again over those left. Tapped at its top, a column lists its top
// first, and the top leaves the board first.
TEST_F(StopTestTest, AGroupThatShrinksIsPlannedAgain) {
  MakeBoard(1, 3);
  Cell& bottom = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  AddCell(0, 1, ColorId::Blue, MoveDirection::Up);
  Cell& top = AddCell(0, 2, ColorId::Blue, MoveDirection::Up);
  Finish();
  Tap(top);
  ASSERT_EQ(top.Session()->Group.front(), &top);
  for (int i = 0; i < 240 && !top.isSlowMoving; ++i) loop.RunFrame();
  ASSERT_TRUE(top.isSlowMoving);
  ASSERT_EQ(bottom.Session()->Group.size(), 2u);
  loop.RunFrame();
  EXPECT_TRUE(bottom.IsMoving());
}

// The test falls to the first member in the update order able to run it. A
// member before the tester that could not run it (disabled) and can again
// runs it from then on, at its own place in the order: a late update
// between the two sees the move already stopped in the frame it stops.
TEST_F(StopTestTest, AMemberBeforeTheTesterTakesTheTestBackWhenItCan) {
  MakeBoard(3, 8);
  Cell& first = AddCell(0, 0, ColorId::Blue, MoveDirection::Up);
  LateProbe& between = AddProbe();
  Cell& second = AddCell(1, 0, ColorId::Blue, MoveDirection::Up);
  AddCell(0, 4, ColorId::Red, MoveDirection::Down);  // what stops them
  Finish();
  std::vector<bool> seenStopped;
  between.check = [&] { seenStopped.push_back(second.Session() && second.Session()->IsStopped); };
  Tap(first);
  ASSERT_TRUE(first.IsMoving() && second.IsMoving());
  first.SetEnabled(false);
  loop.RunFrame();  // the second runs the test
  first.SetEnabled(true);
  seenStopped.clear();
  int frames = 0;
  while (second.IsMoving() && frames++ < 240) loop.RunFrame();
  ASSERT_FALSE(second.IsMoving());
  ASSERT_FALSE(seenStopped.empty());
  EXPECT_TRUE(seenStopped.back());
}

}  // namespace
}  // namespace gf::testing
