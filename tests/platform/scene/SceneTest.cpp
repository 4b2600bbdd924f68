#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"

namespace gf {
namespace {

std::vector<std::string>* journal = nullptr;

class Recorder : public Component {
 public:
  explicit Recorder(std::string name) : name_(std::move(name)) {}
  void Awake() override { Note("awake"); }
  void OnEnable() override { Note("enable"); }
  void Start() override { Note("start"); }
  void Update() override { Note("update"); }
  void LateUpdate() override { Note("late"); }
  void OnDisable() override { Note("disable"); }
  void OnDestroy() override { Note("destroy"); }

 private:
  void Note(const char* what) {
    if (journal) journal->push_back(name_ + ":" + what);
  }
  std::string name_;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override { journal = &log; }
  ~SceneTest() override { journal = nullptr; }
  std::vector<std::string> log;
  Engine engine;  // destroyed before the journal is cleared
};

TEST_F(SceneTest, LifecycleRunsInOrderAndUpdatesFollowCreationOrder) {
  SceneNode& a = engine.scene.CreateNode("a");
  SceneNode& b = engine.scene.CreateNode("b");
  b.AddComponent<Recorder>("b");
  a.AddComponent<Recorder>("a");
  EXPECT_EQ(log, (std::vector<std::string>{"b:awake", "b:enable", "a:awake", "a:enable"}));
  log.clear();
  engine.RunFrame(1 / 60.f);
  EXPECT_EQ(log, (std::vector<std::string>{"b:start", "a:start", "b:update", "a:update", "b:late",
                                           "a:late"}));
  log.clear();
  engine.scene.Destroy(b);
  EXPECT_TRUE(log.empty()) << "deferred destruction waits for the end of the frame";
  engine.RunFrame(1 / 60.f);
  EXPECT_EQ(log, (std::vector<std::string>{"b:update", "a:update", "b:late", "a:late", "b:disable",
                                           "b:destroy"}));
}

class Sleeper : public Recorder {
 public:
  using Recorder::Recorder;
  using Component::SleepLateUpdate;
  using Component::SleepUpdates;
  using Component::WakeLateUpdate;
  using Component::WakeUpdates;
};

TEST_F(SceneTest, ALateUpdateSleepsAloneAndWakesToFollowTheUpdate) {
  Sleeper& s = engine.scene.CreateNode("s").AddComponent<Sleeper>("s");
  engine.RunFrame(1 / 60.f);
  const auto frame = [&] {
    log.clear();
    engine.RunFrame(1 / 60.f);
    return log;
  };
  using Log = std::vector<std::string>;
  s.SleepLateUpdate();
  EXPECT_EQ(frame(), (Log{"s:update"}));
  s.WakeLateUpdate();
  EXPECT_EQ(frame(), (Log{"s:update", "s:late"}));
  s.SleepUpdates();
  s.WakeLateUpdate();
  EXPECT_EQ(frame(), Log{}) << "a late update wakes only with its update";
  s.SleepLateUpdate();
  s.WakeUpdates();
  EXPECT_EQ(frame(), (Log{"s:update", "s:late"}));
}

// Runs a job once, in its first update after being given one.
class Maker : public Recorder {
 public:
  using Recorder::Recorder;
  std::function<void()> job;
  void Update() override {
    Recorder::Update();
    if (auto once = std::move(job)) once();
  }
};

// A component made late in the place of one built with its anchor runs from
// the very phase it is made in just where that one would have, and the walk
// that it joins still visits every other component once.
TEST_F(SceneTest, ALateComponentPlacedAfterItsAnchorRunsInItsPlaceAtOnce) {
  Scene& scene = engine.scene;
  Maker& a = scene.CreateNode("a").AddComponent<Maker>("a");
  Maker& b = scene.CreateNode("b").AddComponent<Maker>("b");
  scene.CreateNode("c").AddComponent<Recorder>("c");
  engine.RunFrame(1 / 60.f);
  const auto place = [&scene](Component& anchor, const std::string& name) {
    Recorder& late = scene.CreateNode(name).AddComponent<Recorder>(name);
    scene.PlaceAfter(late, anchor);
  };
  using Log = std::vector<std::string>;
  const auto frame = [&] {
    log.clear();
    engine.RunFrame(1 / 60.f);
    return log;
  };

  // Made by its anchor, mid-walk: it runs next, and c still runs.
  a.job = [&] { place(a, "x"); };
  EXPECT_EQ(frame(), (Log{"a:update", "x:awake", "x:enable", "x:start", "x:update", "b:update", "c:update", "a:late", "x:late",
                          "b:late", "c:late"}));
  // Placed behind the walk: it waits for the next phase, and b, shifted
  // under the walk, does not run twice.
  b.job = [&] { place(a, "y"); };
  EXPECT_EQ(frame(), (Log{"a:update", "x:update", "b:update", "y:awake", "y:enable", "y:start", "c:update", "a:late", "y:late",
                          "x:late", "b:late", "c:late"}));
  EXPECT_EQ(frame(), (Log{"a:update", "y:update", "x:update", "b:update", "c:update", "a:late", "y:late",
                          "x:late", "b:late", "c:late"}));
}

TEST_F(SceneTest, InactiveNodeDefersAwakeAndSkipsUpdates) {
  SceneNode& parent = engine.scene.CreateNode("parent");
  parent.SetActive(false);
  SceneNode& child = parent.CreateChild("child");
  child.AddComponent<Recorder>("c");
  EXPECT_TRUE(log.empty());
  EXPECT_FALSE(child.ActiveInHierarchy());
  engine.RunFrame(0.1f);
  EXPECT_TRUE(log.empty());
  parent.SetActive(true);
  engine.RunFrame(0.1f);
  EXPECT_EQ(log, (std::vector<std::string>{"c:awake", "c:enable", "c:start", "c:update", "c:late"}));
}

TEST_F(SceneTest, WeakReferencesEmptyAfterDestroy) {
  SceneNode& n = engine.scene.CreateNode("n");
  Recorder& r = n.AddComponent<Recorder>("r");
  Ref<SceneNode> node = &n;
  Ref<Recorder> comp = &r;
  engine.scene.DestroyNow(n);
  EXPECT_FALSE(node);
  EXPECT_FALSE(comp);
}

TEST_F(SceneTest, WeakReferencesStayEmptyWhenTheirSlotIsReused) {
  Ref<SceneNode> first = &engine.scene.CreateNode("first");
  Ref<SceneNode> copy = first;
  Ref<SceneNode> moved = std::move(copy);
  engine.scene.DestroyNow(*first);
  EXPECT_FALSE(first);
  EXPECT_FALSE(moved);
  EXPECT_TRUE(first.WasSet());

  // Plenty of new objects, each referred to once and dropped: freed slots
  // are handed out again, and the old Refs must not wake up on a newcomer.
  for (int i = 0; i < 3000; ++i) {
    Ref<SceneNode> passing = &engine.scene.CreateNode("passing");
    engine.scene.DestroyNow(*passing);
  }
  SceneNode& last = engine.scene.CreateNode("last");
  Ref<SceneNode> now = &last;
  EXPECT_FALSE(first);
  EXPECT_FALSE(moved);
  EXPECT_EQ(now.Get(), &last);
  moved = now;
  now.Reset();
  EXPECT_FALSE(now.WasSet());
  EXPECT_EQ(moved.Get(), &last);
}

TEST_F(SceneTest, MovedNodesAreListedOnceEvenAsOthersComeAndGo) {
  std::vector<SceneNode*> moved;
  engine.scene.TakeMovedNodes(moved);
  // Boards built and torn down with no query between: each round destroys
  // most of what it moved, and the survivors must still be reported.
  std::vector<SceneNode*> kept;
  for (int round = 0; round < 4; ++round) {
    SceneNode& board = engine.scene.CreateNode("board");
    for (int i = 0; i < 100; ++i) board.CreateChild("cell").SetLocalPosition({1, 0, 0});
    SceneNode& survivor = engine.scene.CreateNode("survivor");
    survivor.SetLocalPosition({2, 0, 0});
    kept.push_back(&survivor);
    engine.scene.DestroyNow(board);
  }
  kept.front()->SetLocalPosition({3, 0, 0});  // already listed: still once
  engine.scene.TakeMovedNodes(moved);
  EXPECT_EQ(moved, kept);
  kept.back()->SetLocalScale({2, 2, 2});
  engine.scene.TakeMovedNodes(moved);
  EXPECT_EQ(moved, std::vector<SceneNode*>{kept.back()});
}

TEST_F(SceneTest, WorldTransformsAndReparenting) {
  SceneNode& parent = engine.scene.CreateNode("parent");
  parent.SetLocalPosition({10, 0, 0});
  parent.SetLocalScale({2, 2, 1});
  parent.SetLocalRotation(90);
  SceneNode& child = parent.CreateChild("child");
  child.SetLocalPosition({1, 0, 0});
  const Vec3 w = child.WorldPosition();
  EXPECT_NEAR(w.x, 10, 1e-5);
  EXPECT_NEAR(w.y, 2, 1e-5);
  EXPECT_EQ(child.WorldScale(), Vec3(2, 2, 1));

  SceneNode& other = engine.scene.CreateNode("other");
  other.SetLocalPosition({-5, 0, 0});
  child.SetParent(&other, true);
  EXPECT_NEAR(child.WorldPosition().x, 10, 1e-5);
  EXPECT_NEAR(child.WorldPosition().y, 2, 1e-5);
  EXPECT_EQ(child.LocalScale(), Vec3(2, 2, 1));
  child.SetParent(&parent, false);
  EXPECT_NEAR(child.LocalPosition().x, 15, 1e-5);
  EXPECT_EQ(child.Parent(), &parent);

  // World scale and rotation follow every change above, however deep.
  SceneNode& grandchild = child.CreateChild("grandchild");
  grandchild.SetLocalRotation(10);
  EXPECT_EQ(grandchild.WorldScale(), Vec3(4, 4, 1));
  EXPECT_EQ(grandchild.WorldRotation(), 190) << "90 + 90 kept from before + 10";
  parent.SetLocalScale({3, 3, 1});
  parent.SetLocalRotation(0);
  EXPECT_EQ(grandchild.WorldScale(), Vec3(6, 6, 1));
  EXPECT_EQ(grandchild.WorldRotation(), 100);
  child.SetParent(&other, false);
  EXPECT_EQ(grandchild.WorldScale(), Vec3(2, 2, 1));
  child.SetLocalScale({1, 1, 1});
  EXPECT_EQ(grandchild.WorldScale(), Vec3(1, 1, 1));
}

// Nodes of scale 1 and no turn take a short way up the chain; it must give
// what the full step gives, to the sign of a zero, and follow every change.
TEST_F(SceneTest, WorldPointsFollowEveryScaleAndTurnToTheLastBit) {
  SceneNode& top = engine.scene.CreateNode("top");
  SceneNode& node = top.CreateChild("node");
  // +0 + -0 is +0: each node at the origin still adds its position.
  EXPECT_FALSE(std::signbit(node.TransformPoint({-0.0f, 1, 0}).x));

  node.SetLocalPosition({1, 0, 0});
  node.SetLocalScale({2, 2, 1});
  EXPECT_EQ(node.TransformPoint({1, 1, 0}), Vec3(3, 2, 0));
  node.SetLocalRotation(-0.0f);  // no turn, still twice the size
  EXPECT_EQ(node.TransformPoint({1, 1, 0}), Vec3(3, 2, 0));
  node.SetLocalScale({1, 1, 1});
  EXPECT_EQ(node.TransformPoint({1, 1, 0}), Vec3(2, 1, 0));
  node.SetLocalRotation(180);
  EXPECT_EQ(node.TransformPoint({0, 0, 0}), Vec3(1, 0, 0));
  EXPECT_NEAR(node.TransformPoint({1, 0, 0}).x, 0, 1e-6f);
  // Kept in place under a parent of scale 4, the node's own scale drops.
  node.SetLocalRotation(0);
  SceneNode& big = engine.scene.CreateNode("big");
  big.SetLocalScale({4, 4, 1});
  node.SetParent(&big, true);
  EXPECT_EQ(node.LocalScale(), Vec3(0.25f, 0.25f, 1));
  EXPECT_EQ(node.TransformPoint({4, 0, 0}), Vec3(5, 0, 0));
}

// The walk up the chain stops where every node above stands at +0,
// unscaled and unturned; it must still give the bits of the full walk as
// nodes move off and back onto the origin, scale and change parents.
TEST_F(SceneTest, WorldPointsSkipTheNodesAtTheOriginToTheSameBits) {
  SceneNode& a = engine.scene.CreateNode("a");
  SceneNode& b = a.CreateChild("b");
  SceneNode& c = b.CreateChild("c");
  SceneNode& away = engine.scene.CreateNode("away");
  away.SetLocalPosition({3, 0.3f, 0});
  const auto bits = [](Vec3 v) {
    return std::array<uint32_t, 3>{Bits<uint32_t>(v.x), Bits<uint32_t>(v.y), Bits<uint32_t>(v.z)};
  };
  // Every step of the full walk, for nodes of unit scale and no turn.
  const auto fullWalk = [](const SceneNode& node, Vec3 p) {
    for (const SceneNode* n = &node; n; n = n->Parent()) p = n->LocalPosition() + p;
    return p;
  };
  const Vec3 points[] = {{-0.0f, -0.0f, -0.0f}, {0.1f, 1e-8f, -0.0f}, {-0.7f, 3e-9f, 0}};
  const auto check = [&](const char* step) {
    for (const Vec3 p : points) {
      EXPECT_EQ(bits(c.TransformPoint(p)), bits(fullWalk(c, p))) << step;
      Vec3 many[] = {p, p};
      c.TransformPoints(many);
      EXPECT_EQ(bits(many[1]), bits(fullWalk(c, p))) << step;
      std::array<float, 4> x{p.x, p.x, p.x, p.x}, y{p.y, p.y, p.y, p.y};
      c.TransformPointsXY(x, y);
      EXPECT_EQ(bits(Vec3(x[3], y[3], fullWalk(c, p).z)), bits(fullWalk(c, p))) << step << ", x and y apart";
    }
  };
  check("all at the origin");
  c.SetLocalPosition({0.25f, 1e-7f, 0});
  check("the node itself off it");
  a.SetLocalPosition({0.1f, 0.2f, -0.0f});
  check("the top off it");
  a.SetLocalPosition({-0.0f, 0, 0});
  check("the top at -0");
  a.SetLocalPosition({0, 0, 0});
  b.SetLocalScale({2, 2, 1});
  b.SetLocalScale({1, 1, 1});
  check("the middle scaled and back");
  c.SetParent(&away, false);
  check("under another parent");
  c.SetParent(&b, false);
  b.SetLocalPosition({1e-7f, 0, 0});
  check("back, the middle off the origin");
}

TEST_F(SceneTest, KeptNodesSurviveSceneChange) {
  SceneNode& kept = engine.scene.CreateNode("kept");
  SceneNode& gone = engine.scene.CreateNode("gone");
  engine.scene.KeepAcrossScenes(kept);
  Ref<SceneNode> k = &kept, g = &gone;
  engine.scene.ChangeScene();
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
}

}  // namespace
}  // namespace gf
