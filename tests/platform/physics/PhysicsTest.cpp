#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

class PhysicsTest : public ::testing::Test {
 protected:
  BoxCollider& Box(Vec2 at, SceneNode* parent = nullptr, Vec2 size = {1, 1}) {
    SceneNode& node = engine.scene.CreateNode("box", parent);
    node.SetLocalPosition(Vec3(at));
    return node.AddComponent<BoxCollider>(size);
  }
  // The colliders a cast hits, in the order reported.
  std::vector<BoxCollider*> Cast(Vec2 center, Vec2 size, Vec2 dir, float distance) {
    engine.physics.BoxCastAll(center, size, dir, distance, hits);
    std::vector<BoxCollider*> out;
    for (const CastHit& h : hits) out.push_back(h.collider);
    return out;
  }
  // The look-ahead a cell makes: its own bounds shrunk by 0.05.
  std::vector<BoxCollider*> CellCast(const BoxCollider& cell, Vec2 dir, float distance) {
    const Bounds b = cell.WorldBounds();
    return Cast(b.center, b.size - Vec2{0.05f, 0.05f}, dir, distance);
  }

  Engine engine;
  std::vector<CastHit> hits;
};

using Colliders = std::vector<BoxCollider*>;

TEST_F(PhysicsTest, ShrunkBoxDoesNotReportFlushNeighbours) {
  struct Case {
    Vec3 rootPosition;
    float rootScale;
  };
  // Flush edges land on awkward floats once the map root is panned and zoomed.
  for (const Case& c : {Case{{0, 0}, 1}, Case{{3.3f, -7.1f}, 0.37f}, Case{{-120.7f, 45.9f}, 2.6f}}) {
    SCOPED_TRACE(c.rootScale);
    engine.scene.ChangeScene();
    SceneNode& root = engine.scene.CreateNode("map");
    root.SetLocalPosition(c.rootPosition);
    root.SetLocalScale({c.rootScale, c.rootScale, 1});
    BoxCollider& cell = Box({0, 0}, &root);
    Box({1, 0}, &root);
    Box({-1, 0}, &root);
    Box({1, 1}, &root);
    Box({0, -1}, &root);
    BoxCollider& above = Box({0, 1}, &root);
    const float step = 0.08f * c.rootScale;
    EXPECT_EQ(CellCast(cell, {0, 1}, step), (Colliders{&cell, &above}));
    EXPECT_NEAR(hits[1].distance, 0.025f, 1e-4f) << "the shrink is in world units";
    EXPECT_EQ(CellCast(cell, {1, 0}, 0), (Colliders{&cell})) << "side by side is no overlap";
    EXPECT_EQ(CellCast(cell, {-1, 0}, 0.02f), (Colliders{&cell}));
    // With the cast's own and the one ahead passable, flush neighbours leave
    // the area clear; the one ahead does not once it is not passable.
    const Bounds b = cell.WorldBounds();
    const Area swept = Physics::SweptArea(b.center, b.size - Vec2{0.05f, 0.05f}, {0, 1}, step);
    engine.physics.ClearPassable();
    engine.physics.AddPassable(cell);
    EXPECT_TRUE(engine.physics.AnyOtherNear(swept));
    engine.physics.AddPassable(above);
    EXPECT_FALSE(engine.physics.AnyOtherNear(swept));
  }
}

TEST_F(PhysicsTest, HitsComeNearestFirstWithContactPoints) {
  BoxCollider& far = Box({0, 4});
  BoxCollider& near = Box({0.3f, 2});
  Box({0, -2});     // behind the cast
  Box({1.2f, 3});   // beside its path
  BoxCollider& self = Box({0, 0});
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), (Colliders{&self, &near, &far}));
  EXPECT_FLOAT_EQ(hits[0].distance, 0);
  EXPECT_FLOAT_EQ(hits[0].point.x, 0);
  EXPECT_FLOAT_EQ(hits[0].point.y, 0);
  EXPECT_FLOAT_EQ(hits[1].distance, 1);
  EXPECT_FLOAT_EQ(hits[1].point.x, 0.15f) << "middle of the shared stretch of the faces";
  EXPECT_FLOAT_EQ(hits[1].point.y, 1.5f);
  EXPECT_FLOAT_EQ(hits[2].distance, 3);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 0.99f), (Colliders{&self})) << "the distance bounds the sweep";
  engine.physics.BoxCastAll({0, 0}, {1, 1}, {0, 1}, 10, hits, &self);
  ASSERT_EQ(hits.size(), 2u) << "the caster's own collider is ignored";
  EXPECT_EQ(hits[0].collider, &near);
  EXPECT_FLOAT_EQ(hits[0].point.x, 0.15f);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 1), (Colliders{&self, &near})) << "a face reached exactly counts";

  // A diagonal sweep, and a corner only grazed is no hit.
  const float d = std::sqrt(0.5f);
  EXPECT_EQ(Cast({-2, 2}, {1, 1}, {d, d}, 3), Colliders{&far});
  EXPECT_EQ(Cast({-2, 4}, {1, 1}, {d, -d}, 1.7f), Colliders{}) << "passes the corner of (0, 4)";
}

TEST_F(PhysicsTest, TiesKeepRegistrationOrder) {
  BoxCollider& first = Box({0, 2});
  BoxCollider& second = Box({0.4f, 2});
  BoxCollider& third = Box({-0.4f, 2});
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 5), (Colliders{&first, &second, &third}));
  EXPECT_EQ(engine.physics.OverlapPoint({0.05f, 2}), &third) << "the point query takes the last";
}

TEST_F(PhysicsTest, DisabledOrInactiveCollidersAreNeverHit) {
  BoxCollider& a = Box({0, 2});
  BoxCollider& b = Box({0, 4});
  a.SetEnabled(false);
  b.Node().SetActive(false);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), Colliders{});
  EXPECT_EQ(engine.physics.OverlapPoint({0, 2}), nullptr);
  a.SetEnabled(true);
  b.Node().SetActive(true);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), (Colliders{&a, &b}));

  // Moved while switched off: found where it is now once back on.
  a.SetEnabled(false);
  a.Node().SetLocalPosition({5, 5, 0});
  a.SetEnabled(true);
  EXPECT_EQ(engine.physics.OverlapPoint({5, 5}), &a);
  EXPECT_EQ(engine.physics.OverlapPoint({0, 2}), nullptr);

  // A collider added under an inactive parent waits for it.
  SceneNode& hidden = engine.scene.CreateNode("hidden");
  hidden.SetActive(false);
  BoxCollider& c = Box({9, 9}, &hidden);
  EXPECT_EQ(engine.physics.OverlapPoint({9, 9}), nullptr);
  hidden.SetActive(true);
  EXPECT_EQ(engine.physics.OverlapPoint({9, 9}), &c);
}

TEST_F(PhysicsTest, QueriesSeeTransformsChangedSinceRegistration) {
  SceneNode& map = engine.scene.CreateNode("map");
  BoxCollider& cell = Box({2, 0}, &map);
  EXPECT_EQ(engine.physics.OverlapPoint({2, 0}), &cell);

  cell.Node().SetLocalPosition({-3, 1, 0});
  EXPECT_EQ(engine.physics.OverlapPoint({2, 0}), nullptr);
  EXPECT_EQ(engine.physics.OverlapPoint({-3, 1}), &cell);

  map.SetLocalScale({2, 2, 1});
  map.SetLocalPosition({10, 0, 0});
  EXPECT_EQ(engine.physics.OverlapPoint({4, 2}), &cell) << "(-3, 1) doubled, shifted by 10";
  EXPECT_EQ(cell.WorldBounds().size, (Vec2{2, 2}));
  EXPECT_EQ(engine.physics.OverlapPoint({-3, 1}), nullptr);

  // Snapped between two casts of one frame.
  cell.Node().SetWorldPosition({0, 0, 0});
  EXPECT_EQ(Cast({0, -5}, {1, 1}, {0, 1}, 10), Colliders{&cell});
  cell.Node().SetWorldPosition({0, 100, 0});
  EXPECT_EQ(Cast({0, -5}, {1, 1}, {0, 1}, 10), Colliders{});

  // Re-parented under a scaled node, keeping the local values.
  SceneNode& tray = engine.scene.CreateNode("tray");
  tray.SetLocalPosition({0, -50, 0});
  tray.SetLocalScale({0.5f, 0.5f, 1});
  cell.Node().SetParent(&tray, false);
  EXPECT_EQ(cell.Node().LocalPosition(), (Vec3{-5, 50, 0}));
  EXPECT_EQ(engine.physics.OverlapPoint({-2.5f, -25}), &cell) << "(-5, 50) halved, shifted by -50";
}

// A mover may have its collider refreshed at once; whatever moves after
// that, the node itself or a parent, queries still see it where it is.
TEST_F(PhysicsTest, AColliderRefreshedAsItMovedIsSeenWhereItIsNow) {
  SceneNode& map = engine.scene.CreateNode("map");
  BoxCollider& cell = Box({0, 0}, &map);
  SceneNode& node = cell.Node();
  EXPECT_EQ(engine.physics.OverlapPoint({0, 0}), &cell);

  node.SetLocalPosition({3, 0, 0});
  engine.physics.CatchUp(node);
  EXPECT_EQ(engine.physics.OverlapPoint({3, 0}), &cell);

  node.SetLocalPosition({6, 0, 0});
  engine.physics.CatchUp(node);
  node.SetLocalPosition({9, 0, 0});
  EXPECT_EQ(engine.physics.OverlapPoint({6, 0}), nullptr) << "moved again";
  EXPECT_EQ(engine.physics.OverlapPoint({9, 0}), &cell);

  node.SetLocalPosition({12, 0, 0});
  engine.physics.CatchUp(node);
  map.SetLocalPosition({0, 20, 0});
  EXPECT_EQ(engine.physics.OverlapPoint({12, 0}), nullptr) << "its parent moved";
  EXPECT_EQ(engine.physics.OverlapPoint({12, 20}), &cell);

  map.SetLocalPosition({0, 40, 0});
  node.SetLocalPosition({15, 0, 0});
  engine.physics.CatchUp(node);
  EXPECT_EQ(engine.physics.OverlapPoint({15, 40}), &cell) << "its parent moved first";

  BoxCollider& below = Box({0, -3}, &node);
  EXPECT_EQ(engine.physics.OverlapPoint({15, 37}), &below);
  node.SetLocalPosition({18, 0, 0});
  engine.physics.CatchUp(node);
  EXPECT_EQ(engine.physics.OverlapPoint({18, 40}), &cell);
  EXPECT_EQ(engine.physics.OverlapPoint({18, 37}), &below) << "a collider below moved with it";
}

// A box stepped finely along a row of others crosses bucket edges, some of
// its own edges landing right on one: at every step, the points on its edges
// find it in whichever buckets they fall.
TEST_F(PhysicsTest, AColliderSteppedAcrossBucketsIsFoundAtItsEdges) {
  SceneNode& map = engine.scene.CreateNode("map");
  for (int x = -20; x <= 20; ++x) Box({static_cast<float>(x), 5}, &map);
  BoxCollider& mover = Box({-20, 0}, &map);
  for (int step = 0; step <= 40 * 64; ++step) {
    const float x = -20 + static_cast<float>(step) / 64;
    mover.Node().SetLocalPosition({x, 0, 0});
    if (step % 3 != 0) engine.physics.CatchUp(mover.Node());
    ASSERT_EQ(engine.physics.OverlapPoint({x - 0.5f, 0.5f}), &mover) << step;
    ASSERT_EQ(engine.physics.OverlapPoint({x + 0.5f, -0.5f}), &mover) << step;
  }
}

TEST_F(PhysicsTest, OverlapPointIncludesEdgesAndOffsets) {
  SceneNode& node = engine.scene.CreateNode("n");
  node.SetLocalPosition({1, 1, 0});
  node.SetLocalScale({2, 1, 1});
  BoxCollider& box = node.AddComponent<BoxCollider>(Vec2{1, 1}, Vec2{0.5f, 0});
  EXPECT_EQ(engine.physics.OverlapPoint({2, 1}), &box) << "offset scaled with the node";
  EXPECT_EQ(engine.physics.OverlapPoint({3, 1.5f}), &box) << "corner";
  EXPECT_EQ(engine.physics.OverlapPoint({1, 0.5f}), &box) << "edge";
  EXPECT_EQ(engine.physics.OverlapPoint({0.99f, 1}), nullptr);
  EXPECT_EQ(engine.physics.OverlapPoint({2, 1.51f}), nullptr);
}

TEST_F(PhysicsTest, DestroyedCollidersAreGone) {
  BoxCollider& a = Box({0, 2});
  BoxCollider& b = Box({0, 3});
  BoxCollider& c = Box({0, 4});
  EXPECT_EQ(engine.physics.ColliderCount(), 3);
  engine.scene.DestroyNow(a.Node());
  engine.scene.DestroyNow(b);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), Colliders{&c});
  engine.scene.Destroy(c.Node());
  engine.RunFrame(0.016f);
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), Colliders{});
  EXPECT_EQ(engine.physics.ColliderCount(), 0);
  BoxCollider& d = Box({0, 2});
  EXPECT_EQ(Cast({0, 0}, {1, 1}, {0, 1}, 10), Colliders{&d}) << "a freed slot is reused";
}

// The grid must answer exactly what a scan of every collider answers, while
// cells move one by one, in bulk, far off the board and under a zoomed root.
TEST_F(PhysicsTest, GridAgreesWithAFullScanAsThingsMove) {
  Random random(7);
  SceneNode& map = engine.scene.CreateNode("map");
  // Some boxes sit in groups below the map, beside nodes with no collider,
  // and change groups as they go: a moved group must carry its boxes along.
  std::vector<SceneNode*> groups{&map};
  for (int g = 0; g < 4; ++g) {
    SceneNode& group = map.CreateChild("group");
    group.CreateChild("empty").CreateChild("empty");
    groups.push_back(&group);
  }
  std::vector<BoxCollider*> all;
  for (int i = 0; i < 300; ++i) {
    const float size = random.Range(0.2f, 2.5f);
    all.push_back(&Box({random.Range(-20.f, 20.f), random.Range(-20.f, 20.f)},
                       groups[static_cast<size_t>(i) % groups.size()], {size, size}));
  }
  // Along +y only; other directions are the same code.
  auto expected = [&](Vec2 c, Vec2 size, float distance) {
    std::vector<std::pair<float, BoxCollider*>> hits;
    for (BoxCollider* col : all) {
      if (!col->IsQueryable()) continue;
      const Bounds b = col->WorldBounds();
      const bool besides = b.Max().x <= c.x - size.x / 2 || b.Min().x >= c.x + size.x / 2;
      const float gap = b.Min().y - (c.y + size.y / 2);
      if (besides || b.Max().y <= c.y - size.y / 2 || gap > distance) continue;
      hits.push_back({std::max(gap, 0.0f), col});
    }
    std::stable_sort(hits.begin(), hits.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Colliders out;
    for (const auto& h : hits) out.push_back(h.second);
    return out;
  };
  for (int round = 0; round < 40; ++round) {
    SCOPED_TRACE(round);
    // Most are passable, so that clear areas come up often.
    engine.physics.ClearPassable();
    std::vector<const BoxCollider*> passable;
    for (size_t i = 0; i < all.size(); ++i)
      if ((i + static_cast<size_t>(round)) % 10 != 0) {
        engine.physics.AddPassable(*all[i]);
        passable.push_back(all[i]);
      }
    const int movers = round % 4 == 0 ? 200 : 3;
    for (int m = 0; m < movers; ++m) {
      BoxCollider* col = all[static_cast<size_t>(random.Range(0, static_cast<int>(all.size())))];
      const float spread = round % 5 == 0 ? 400.f : 25.f;
      col->Node().SetLocalPosition({random.Range(-spread, spread), random.Range(-spread, spread), 0});
      if (m % 7 == 0) col->SetEnabled(!col->Enabled());
    }
    if (round % 6 == 0) map.SetLocalScale(Vec3::One() * random.Range(0.3f, 3.f));
    SceneNode& group = *groups[1 + static_cast<size_t>(round) % (groups.size() - 1)];
    group.SetLocalPosition({random.Range(-3.f, 3.f), random.Range(-3.f, 3.f), 0});
    if (round % 3 == 0) group.SetLocalScale(Vec3::One() * random.Range(0.5f, 1.5f));
    all[static_cast<size_t>(round) * 7]->Node().SetParent(groups[static_cast<size_t>(round) % groups.size()], round % 2 == 0);
    for (int q = 0; q < 20; ++q) {
      const Vec2 c{random.Range(-30.f, 30.f), random.Range(-30.f, 30.f)};
      const Vec2 size{random.Range(0.5f, 3.f), random.Range(0.5f, 3.f)};
      const float distance = random.Range(0.f, 15.f);
      ASSERT_EQ(Cast(c, size, {0, 1}, distance), expected(c, size, distance));
      // A clear area proves the cast meets nothing but passable colliders.
      if (!engine.physics.AnyOtherNear(Physics::SweptArea(c, size, {0, 1}, distance))) {
        for (const CastHit& h : hits) {
          ASSERT_EQ(std::ranges::count(passable, h.collider), 1);
        }
      }
      CastHit first;
      const bool any = engine.physics.BoxCastFirst(c, size, {0, 1}, distance, first);
      ASSERT_EQ(any, !hits.empty());
      if (any) {
        EXPECT_EQ(first.collider, hits[0].collider);
        EXPECT_EQ(first.distance, hits[0].distance);
        EXPECT_EQ(first.point, hits[0].point);
      }
    }
    for (const BoxCollider* col : all) {
      const Bounds seen = engine.physics.CurrentBounds(*col), now = col->WorldBounds();
      ASSERT_EQ(seen.center, now.center);
      ASSERT_EQ(seen.size, now.size);
    }
  }
}

}  // namespace
}  // namespace gf
