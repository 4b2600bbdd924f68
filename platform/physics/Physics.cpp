// Sections, each opening with a "// ---- " line:
//   Boxes and sweeps             a box, its sweep against another, the contact point
//   The grid                     bodies in uniform buckets, inserted, erased and laid out afresh
//   Keeping up with moved nodes  fresh bounds for what moved before any query
//   Colliders                    registering, removing, enabling
//   Queries                      box casts, bounds and the point query

#include "platform/physics/Physics.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

#include "platform/physics/BoxCollider.h"
#include "platform/scene/Scene.h"

namespace gf {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Boxes and sweeps ----

struct Box {
  Vec2 min{kInfinity, kInfinity};
  Vec2 max{-kInfinity, -kInfinity};
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  bool Within(const Box& area) const {
    return min.x >= area.min.x && min.y >= area.min.y && max.x <= area.max.x && max.y <= area.max.y;
  }
  void Grow(const Box& o) {
    min = {std::min(min.x, o.min.x), std::min(min.y, o.min.y)};
    max = {std::max(max.x, o.max.x), std::max(max.y, o.max.y)};
  }
};

Box BoxOf(const Bounds& b) { return {b.Min(), b.Max()}; }

float Axis(Vec2 v, int axis) { return axis == 0 ? v.x : v.y; }

// Sweeps a box of half size `half` from `center` along `dir` for `distance`
// against `target`: as a ray from the centre against the target grown by the
// half size. Only interiors count, so a face met head-on is a hit (also at 0)
// while an edge slid along is not.
bool Sweep(Vec2 center, Vec2 half, Vec2 dir, float distance, const Box& target, float& hitAt) {
  float enter = -kInfinity, exit = kInfinity;
  for (int axis = 0; axis < 2; ++axis) {
    const float lo = Axis(target.min, axis) - Axis(half, axis);
    const float hi = Axis(target.max, axis) + Axis(half, axis);
    const float c = Axis(center, axis), d = Axis(dir, axis);
    if (d == 0) {
      if (!(lo < c && c < hi)) return false;
      continue;
    }
    float t1 = (lo - c) / d, t2 = (hi - c) / d;
    if (t1 > t2) std::swap(t1, t2);
    enter = std::max(enter, t1);
    exit = std::min(exit, t2);
  }
  if (!(enter < exit) || !(exit > 0) || enter > distance) return false;
  hitAt = std::max(enter, 0.0f);
  return true;
}

// The middle of where the moved box meets the target.
Vec2 ContactPoint(Vec2 movedCenter, Vec2 half, const Box& target) {
  const float x0 = std::max(movedCenter.x - half.x, target.min.x);
  const float x1 = std::min(movedCenter.x + half.x, target.max.x);
  const float y0 = std::max(movedCenter.y - half.y, target.min.y);
  const float y1 = std::min(movedCenter.y + half.y, target.max.y);
  return {(x0 + x1) * 0.5f, (y0 + y1) * 0.5f};
}

}  // namespace

// ---- The grid ----

struct Physics::Impl {
  // A body's state, by slot. What the queries and the refresh of a moving
  // world touch for every body (its box, its bounds, the stamps) lies in
  // arrays of its own beside the rest: a moving board's frame passes over
  // thousands of bodies, and dense arrays load a few of them per cache line.
  struct Body {
    BoxCollider* collider = nullptr;  // null while the slot is free
    // The collider's node, size and offset, which never change: a refresh
    // works its bounds out from them without a visit to the collider.
    const SceneNode* node = nullptr;
    Vec2 size;
    Vec2 offset;
    uint64_t order = 0;  // registration order breaks ties
    bool queryable = false;           // enabled on an active node
    bool inGrid = false;
    bool outside = false;  // reaches beyond the area the grid was laid out for
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // bucket range while in the grid
    uint32_t refreshed = 0;  // last sync that refreshed it
  };
  struct Found {
    float distance;
    uint64_t order;
    CastHit hit;
  };

  std::vector<Body> bodies;
  std::vector<Box> boxes;        // world bounds as last refreshed
  std::vector<Bounds> bounds;    // the same, as the collider gave them
  // Body::queryable again, densely: a moving group's stop test asks for the
  // bounds of thousands of bodies a frame, and a byte each spares it their
  // bodies' lines.
  std::vector<uint8_t> queryableAt;
  std::vector<uint32_t> seen;      // the last query that looked at it
  std::vector<uint32_t> passable;  // the passable set it was last added to
  // The node's PlacedAt() when CatchUp last refreshed the body; 0: not
  // since it was registered. Stamps never repeat, so an equal one means the
  // node itself has not moved since.
  std::vector<uint64_t> refreshedAt;

  void Take(uint32_t i, const Bounds& b) {
    bounds[i] = b;
    boxes[i] = BoxOf(b);
  }
  std::vector<uint32_t> freeSlots;
  uint64_t nextOrder = 0;
  int live = 0;
  int queryable = 0;
  Scene* scene = nullptr;

  // The uniform grid: cells about twice a typical collider, laid out over
  // the colliders' area; anything beyond it is clamped into the edge buckets,
  // which keeps every query right and only costs speed until the next layout.
  Vec2 origin;
  float cell = 1;
  float inverseCell = 1;
  int columns = 1, rows = 1;
  Box area;
  std::vector<std::vector<uint32_t>> buckets = std::vector<std::vector<uint32_t>>(1);
  int outsideCount = 0;
  bool layoutStale = true;

  uint32_t queryStamp = 0;
  uint32_t syncStamp = 0;
  uint32_t passStamp = 1;
  std::vector<SceneNode*> moved;
  std::vector<const SceneNode*> walk;
  std::vector<Found> found;

  int Column(float x) const { return Clamped((x - origin.x) * inverseCell, columns); }
  int Row(float y) const { return Clamped((y - origin.y) * inverseCell, rows); }
  static int Clamped(float f, int count) {
    if (!(f >= 0)) return 0;  // NaN too
    if (f >= static_cast<float>(count)) return count - 1;
    return std::min(static_cast<int>(f), count - 1);
  }
  std::vector<uint32_t>& Bucket(int x, int y) { return buckets[static_cast<size_t>(y) * columns + x]; }

  // Where each column and row begins: columnStart[c] is the least float x
  // with Column(x) >= c (-inf for the first, +inf past the last), and so for
  // rows. Column() is monotonic in x (a rounded difference, a rounded product
  // by a positive factor, a clamp), so Column(x) == c exactly when
  // columnStart[c] <= x < columnStart[c + 1]: two comparisons instead of the
  // arithmetic. NaN and +inf fail them and take the arithmetic.
  std::vector<float> columnStart{-kInfinity, kInfinity};
  std::vector<float> rowStart{-kInfinity, kInfinity};
  bool InColumn(float x, int c) const { return columnStart[c] <= x && x < columnStart[c + 1]; }
  bool InRow(float y, int r) const { return rowStart[r] <= y && y < rowStart[r + 1]; }
  template <class Place>
  static void FindStarts(std::vector<float>& starts, int count, Place place) {
    starts.assign(static_cast<size_t>(count) + 1, kInfinity);
    starts[0] = -kInfinity;
    for (int c = 1; c < count; ++c) {
      // The least float whose place is c or more, bisected over the floats
      // in their order, from -inf (place 0) to +inf (place count - 1).
      uint32_t lo = OrderKey(-kInfinity), hi = OrderKey(kInfinity);
      while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        if (place(FromOrderKey(mid)) >= c) hi = mid;
        else lo = mid + 1;
      }
      starts[static_cast<size_t>(c)] = FromOrderKey(lo);
    }
  }
  // A float's bits as an unsigned number that grows with the float.
  static uint32_t OrderKey(float f) {
    const uint32_t u = Bits<uint32_t>(f);
    return (u & 0x80000000u) ? ~u : (u | 0x80000000u);
  }
  static float FromOrderKey(uint32_t key) {
    return Bits<float>((key & 0x80000000u) ? (key & 0x7fffffffu) : ~key);
  }

  void Insert(uint32_t i) {
    Body& b = bodies[i];
    // The coming relayout places every body anyway; a board enabled cell by
    // cell would otherwise pile into one bucket, and leave it one by one.
    if (layoutStale) return;
    const Box& box = boxes[i];
    b.x0 = Column(box.min.x);
    b.x1 = Column(box.max.x);
    b.y0 = Row(box.min.y);
    b.y1 = Row(box.max.y);
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) Bucket(x, y).push_back(i);
    b.inGrid = true;
    b.outside = !box.Within(area);
    if (b.outside && ++outsideCount > queryable / 8 + 8) layoutStale = true;
  }

  void Erase(uint32_t i) {
    Body& b = bodies[i];
    if (!b.inGrid) return;
    for (int y = b.y0; y <= b.y1; ++y)
      for (int x = b.x0; x <= b.x1; ++x) {
        auto& bucket = Bucket(x, y);
        auto it = std::find(bucket.begin(), bucket.end(), i);
        assert(it != bucket.end());
        *it = bucket.back();
        bucket.pop_back();
      }
    if (b.outside) --outsideCount;
    b.inGrid = b.outside = false;
  }

  // ---- Keeping up with moved nodes ----

  // Takes new bounds and moves the body between buckets only when needed.
  // Inline and small, as a moving board calls it for every tile every
  // frame; the rare move between buckets is a call of its own, so that the
  // common path needs no frame of registers.
  void Refresh(uint32_t i) {
    const Body& b = bodies[i];
    Bounds fresh;
    if (!BoxCollider::BoundsAtHand(*b.node, b.size, b.offset, fresh)) {
      RefreshByWalk(i);
      return;
    }
    Take(i, fresh);
    KeepInBuckets(i);
  }
  [[gnu::noinline]] void RefreshByWalk(uint32_t i) {
    const Body& b = bodies[i];
    Take(i, BoxCollider::BoundsOn(*b.node, b.size, b.offset));
    KeepInBuckets(i);
  }
  void KeepInBuckets(uint32_t i) {
    const Body& b = bodies[i];
    if (!b.inGrid) return;
    if (InSameBuckets(b, boxes[i])) {
      assert(InBucketsWorkedOut(b, boxes[i]));
      return;
    }
    Rebucket(i);
  }
  // Whether a box lies in a body's buckets, told by the buckets' edges...
  bool InSameBuckets(const Body& b, const Box& box) const {
    return InColumn(box.min.x, b.x0) && InColumn(box.max.x, b.x1) && InRow(box.min.y, b.y0) &&
           InRow(box.max.y, b.y1) && b.outside == !box.Within(area);
  }
  // ... and worked out, which also places NaN and infinities.
  bool InBucketsWorkedOut(const Body& b, const Box& box) const {
    return Column(box.min.x) == b.x0 && Column(box.max.x) == b.x1 && Row(box.min.y) == b.y0 &&
           Row(box.max.y) == b.y1 && b.outside == !box.Within(area);
  }
  [[gnu::noinline]] void Rebucket(uint32_t i) {
    if (InBucketsWorkedOut(bodies[i], boxes[i])) return;
    Erase(i);
    Insert(i);
  }

  void Relayout() {
    layoutStale = false;
    Box all;
    double extents = 0;
    int count = 0;
    for (uint32_t i = 0; i < bodies.size(); ++i) {
      if (!bodies[i].queryable) continue;
      const Box& box = boxes[i];
      const Vec2 size = box.max - box.min;
      if (!std::isfinite(size.x) || !std::isfinite(size.y)) continue;
      all.Grow(box);
      extents += std::max(size.x, size.y);
      ++count;
    }
    for (auto& bucket : buckets) bucket.clear();
    columns = rows = 1;
    cell = inverseCell = 1;
    origin = {};
    area = all;
    const Vec2 span = all.max - all.min;
    if (count > 0 && std::isfinite(span.x) && std::isfinite(span.y)) {
      double size = 2 * extents / count;
      if (!(size > 0)) size = std::max({static_cast<double>(span.x), static_cast<double>(span.y), 1e-3});
      const double maxBuckets = 4.0 * count + 16;
      double cols = std::floor(span.x / size) + 1, rws = std::floor(span.y / size) + 1;
      while (cols * rws > maxBuckets) {
        size *= std::sqrt(cols * rws / maxBuckets) * 1.01;
        cols = std::floor(span.x / size) + 1;
        rws = std::floor(span.y / size) + 1;
      }
      cell = static_cast<float>(size);
      inverseCell = static_cast<float>(1 / size);
      columns = static_cast<int>(cols);
      rows = static_cast<int>(rws);
      origin = all.min;
    }
    buckets.resize(static_cast<size_t>(columns) * rows);
    FindStarts(columnStart, columns, [this](float x) { return Column(x); });
    FindStarts(rowStart, rows, [this](float y) { return Row(y); });
    outsideCount = 0;
    for (uint32_t i = 0; i < bodies.size(); ++i) {
      bodies[i].inGrid = bodies[i].outside = false;
      if (bodies[i].queryable) Insert(i);
    }
    layoutStale = false;
  }

  // Many moved (cells en masse, or the map root panned or zoomed): new bounds
  // for all, then the grid laid out afresh, which also fits the cells to a
  // new zoom; cheaper than moving each collider between buckets.
  void RefreshAll() {
    for (uint32_t i = 0; i < bodies.size(); ++i)
      if (const Body& b = bodies[i]; b.queryable) Take(i, BoxCollider::BoundsOn(*b.node, b.size, b.offset));
    layoutStale = true;
  }

  // Refreshes the colliders at or under the moved nodes, moving each between
  // buckets only when it crosses into others; the walk passes by the parts
  // of a subtree that hold no collider. False when one node carries a good
  // part of the world (the map panned or zoomed): then everything is
  // refreshed and the grid laid out afresh, which also fits it to a new zoom.
  bool RefreshUnder(const std::vector<SceneNode*>& nodes) {
    if (++syncStamp == 0) {
      for (Body& b : bodies) b.refreshed = 0;
      syncStamp = 1;
    }
    const uint32_t bulk = static_cast<uint32_t>(live) / 4 + 16;
    for (size_t n = 0; n < nodes.size(); ++n) {
      if (n % kPrefetchBatch == 0) PrefetchBatch(nodes, n);
      const SceneNode* root = nodes[n];
      if (root->Slots().collidersBelow == 0) continue;
      if (root->Slots().collidersBelow > bulk) return false;
      if (root->Slots().collidersBelow == root->Slots().ownColliders) {
        // Refreshed as it moved, and not moved since: a parent that moved
        // later is in the list too, and its walk refreshes everything below.
        if (root->Slots().soleCollider && refreshedAt[static_cast<uint32_t>(root->Slots().soleBody)] == root->PlacedAt())
          continue;
        RefreshOwn(*root);
        continue;
      }
      walk.clear();
      walk.push_back(root);
      while (!walk.empty()) {
        const SceneNode* node = walk.back();
        walk.pop_back();
        if (node->Slots().ownColliders > 0) RefreshOwn(*node);
        if (node->Slots().collidersBelow == node->Slots().ownColliders) continue;
        for (size_t c = 0; c < node->ChildCount(); ++c)
          if (const SceneNode& child = node->Child(c); child.Slots().collidersBelow > 0) walk.push_back(&child);
      }
    }
    return true;
  }

  // Moved nodes lie all over memory, and each refresh is a chain of loads
  // (node, then its body: the node names its sole collider's slot). Asking for
  // each link of a batch of nodes before refreshing them lets the batch's
  // loads overlap instead of queueing.
  static constexpr size_t kPrefetchBatch = 32;
  void PrefetchBatch(const std::vector<SceneNode*>& nodes, size_t from) const {
    const size_t to = std::min(nodes.size(), from + kPrefetchBatch);
    for (size_t n = from; n < to; ++n) nodes[n]->PrefetchTransform();
    for (size_t n = from; n < to; ++n)
      if (const int body = nodes[n]->Slots().soleBody; body >= 0)
        __builtin_prefetch(&refreshedAt[static_cast<uint32_t>(body)]);
    for (size_t n = from; n < to; ++n)
      if (const int body = nodes[n]->Slots().soleBody; body >= 0) {
        __builtin_prefetch(&bodies[static_cast<uint32_t>(body)]);
        __builtin_prefetch(&boxes[static_cast<uint32_t>(body)]);
        __builtin_prefetch(&bounds[static_cast<uint32_t>(body)]);
      }
  }

  void RefreshOwn(const SceneNode& node) {
    if (node.Slots().soleCollider) {
      RefreshSlot(node.Slots().soleBody);
      return;
    }
    for (size_t c = 0; c < node.ComponentCount(); ++c)
      if (auto* collider = dynamic_cast<const BoxCollider*>(&node.ComponentAt(c)))
        RefreshCollider(*collider);
  }

  void RefreshCollider(const BoxCollider& collider) { RefreshSlot(collider.body_); }
  void RefreshSlot(int slot) {
    if (slot < 0) return;
    Body& b = bodies[static_cast<uint32_t>(slot)];
    if (b.refreshed == syncStamp || !b.queryable) return;
    b.refreshed = syncStamp;
    Refresh(static_cast<uint32_t>(slot));
  }

  // A collider's bounds as last refreshed, while it is queryable; after a Sync.
  Bounds KeptBounds(int slot, const BoxCollider& collider) const {
    if (slot < 0 || !queryableAt[static_cast<uint32_t>(slot)]) return collider.WorldBounds();
    return bounds[static_cast<uint32_t>(slot)];
  }

  // Brings the cached bounds and the grid up to the current transforms.
  void Sync() {
    if (scene && scene->AnyMovedNodes()) {
      scene->TakeMovedNodes(moved);
      if (queryable > 0 && !RefreshUnder(moved)) RefreshAll();
    }
    if (layoutStale) Relayout();
  }

  template <class Visit>
  void CastEach(Vec2 center, Vec2 half, Vec2 direction, float distance, const BoxCollider* ignore,
                Visit visit);

  uint32_t NextQueryStamp() {
    if (++queryStamp == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      queryStamp = 1;
    }
    return queryStamp;
  }
};

// ---- Colliders ----

Physics::Physics() : impl_(std::make_unique<Impl>()) {}

Physics::~Physics() = default;

int Physics::ColliderCount() const { return impl_->live; }

void Physics::Add(BoxCollider& collider) {
  Impl& m = *impl_;
  assert(collider.body_ < 0);
  assert(!m.scene || m.scene == &collider.GetScene());
  m.scene = &collider.GetScene();
  uint32_t slot;
  if (!m.freeSlots.empty()) {
    slot = m.freeSlots.back();
    m.freeSlots.pop_back();
  } else {
    slot = static_cast<uint32_t>(m.bodies.size());
    m.bodies.emplace_back();
    m.boxes.emplace_back();
    m.bounds.emplace_back();
    m.queryableAt.push_back(0);
    m.seen.push_back(0);
    m.passable.push_back(0);
    m.refreshedAt.push_back(0);
  }
  Impl::Body& b = m.bodies[slot];
  b = Impl::Body{};
  b.collider = &collider;
  b.node = &collider.Node();
  b.size = collider.size_;
  b.offset = collider.offset_;
  b.order = m.nextOrder++;
  collider.body_ = static_cast<int>(slot);
  ++m.live;
}

void Physics::Remove(BoxCollider& collider) {
  if (collider.body_ < 0) return;
  Impl& m = *impl_;
  SetQueryable(collider, false);
  const auto slot = static_cast<uint32_t>(collider.body_);
  m.bodies[slot] = Impl::Body{};
  m.boxes[slot] = Box{};
  m.bounds[slot] = Bounds{};
  m.passable[slot] = 0;
  m.refreshedAt[slot] = 0;
  m.freeSlots.push_back(slot);
  collider.body_ = -1;
  --m.live;
}

void Physics::SetQueryable(BoxCollider& collider, bool queryable) {
  if (collider.body_ < 0) return;
  Impl& m = *impl_;
  const auto slot = static_cast<uint32_t>(collider.body_);
  Impl::Body& b = m.bodies[slot];
  if (b.queryable == queryable) return;
  b.queryable = queryable;
  m.queryableAt[slot] = queryable ? 1 : 0;
  if (queryable) {
    ++m.queryable;
    m.Take(slot, collider.WorldBounds());
    m.Insert(slot);
  } else {
    --m.queryable;
    m.Erase(slot);
  }
}

// ---- Queries ----

// Calls visit(slot, distance) for every collider but `ignore` that the swept
// box touches, each once.
template <class Visit>
void Physics::Impl::CastEach(Vec2 center, Vec2 half, Vec2 direction, float distance,
                             const BoxCollider* ignore, Visit visit) {
  const Area area = SweptArea(center, half * 2.0f, direction, distance);
  const Box swept{area.min, area.max};
  const uint32_t stamp = NextQueryStamp();
  const int ignored = ignore ? ignore->body_ : -1;
  const int x0 = Column(swept.min.x), x1 = Column(swept.max.x);
  const int y0 = Row(swept.min.y), y1 = Row(swept.max.y);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (uint32_t i : Bucket(x, y)) {
        if (seen[i] == stamp) continue;
        seen[i] = stamp;
        if (static_cast<int>(i) == ignored) continue;
        float t;
        if (Sweep(center, half, direction, distance, boxes[i], t)) visit(i, t);
      }
}

bool Physics::CatchUp(const SceneNode& node) {
  Impl& m = *impl_;
  if (node.Slots().soleBody < 0) return false;  // no sole collider
  const auto slot = static_cast<uint32_t>(node.Slots().soleBody);
  if (!m.bodies[slot].queryable) return false;
  m.Refresh(slot);
  m.refreshedAt[slot] = node.PlacedAt();
  // Its one collider is as fresh as the node. A parent that moves, or the
  // node moving again, lists it again.
  return node.Slots().collidersBelow == 1 && &node.GetScene() == m.scene;
}

void Physics::ClearPassable() {
  Impl& m = *impl_;
  if (++m.passStamp == 0) {
    std::fill(m.passable.begin(), m.passable.end(), 0);
    m.passStamp = 1;
  }
}

void Physics::AddPassable(int slot) {
  if (slot >= 0) impl_->passable[static_cast<uint32_t>(slot)] = impl_->passStamp;
}

void Physics::AddPassable(std::span<const int> slots) {
  for (const int slot : slots) AddPassable(slot);
}

bool Physics::AnyOtherNear(const Area& area) const {
  Impl& m = *impl_;
  m.Sync();
  const float reach = std::max({std::abs(area.min.x), std::abs(area.min.y), std::abs(area.max.x),
                                std::abs(area.max.y)});
  if (!std::isfinite(reach)) return true;
  // A cast's sums round at about 1e-7 of the coordinates; this margin is a
  // hundred times that, and still far below the gap between flush tiles.
  const float margin = 1e-4f + 1e-5f * reach;
  const Box near{area.min - Vec2{margin, margin}, area.max + Vec2{margin, margin}};
  // A body in several buckets is looked at in each: harmless for a yes or no.
  const int x0 = m.Column(near.min.x), x1 = m.Column(near.max.x);
  const int y0 = m.Row(near.min.y), y1 = m.Row(near.max.y);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      for (uint32_t i : m.Bucket(x, y)) {
        if (m.passable[i] == m.passStamp) continue;
        // Written so that a box with NaN in it counts as near.
        const Box& b = m.boxes[i];
        const bool apart = b.min.x >= near.max.x || b.max.x <= near.min.x ||
                           b.min.y >= near.max.y || b.max.y <= near.min.y;
        if (!apart) return true;
      }
  return false;
}

int Physics::BoxCastAll(Vec2 center, Vec2 size, Vec2 direction, float distance,
                        std::vector<CastHit>& hits, const BoxCollider* ignore) const {
  Impl& m = *impl_;
  m.Sync();
  hits.clear();
  m.found.clear();
  if (!(distance > 0)) distance = 0;
  const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
  m.CastEach(center, half, direction, distance, ignore, [&](uint32_t i, float t) {
    const Impl::Body& b = m.bodies[i];
    m.found.push_back({t, b.order, {b.collider, ContactPoint(center + direction * t, half, m.boxes[i]), t}});
  });
  std::sort(m.found.begin(), m.found.end(), [](const Impl::Found& a, const Impl::Found& b) {
    return a.distance != b.distance ? a.distance < b.distance : a.order < b.order;
  });
  for (const Impl::Found& f : m.found) hits.push_back(f.hit);
  return static_cast<int>(hits.size());
}

bool Physics::BoxCastFirst(Vec2 center, Vec2 size, Vec2 direction, float distance, CastHit& hit,
                           const BoxCollider* ignore) const {
  Impl& m = *impl_;
  m.Sync();
  if (!(distance > 0)) distance = 0;
  const Vec2 half{std::abs(size.x) * 0.5f, std::abs(size.y) * 0.5f};
  constexpr uint32_t kNone = UINT32_MAX;
  uint32_t first = kNone;
  float firstAt = 0;
  m.CastEach(center, half, direction, distance, ignore, [&](uint32_t i, float t) {
    if (first == kNone || t < firstAt || (t == firstAt && m.bodies[i].order < m.bodies[first].order)) {
      first = i;
      firstAt = t;
    }
  });
  if (first == kNone) return false;
  hit = {m.bodies[first].collider, ContactPoint(center + direction * firstAt, half, m.boxes[first]), firstAt};
  return true;
}

Bounds Physics::CurrentBounds(int slot, const BoxCollider& collider) const {
  impl_->Sync();
  return impl_->KeptBounds(slot, collider);
}

void Physics::CurrentBounds(std::span<const int> slots, std::span<const BoxCollider* const> colliders,
                            std::span<Bounds> out) const {
  impl_->Sync();
  for (size_t k = 0; k < slots.size(); ++k) out[k] = impl_->KeptBounds(slots[k], *colliders[k]);
}

BoxCollider* Physics::OverlapPoint(Vec2 point) const {
  Impl& m = *impl_;
  m.Sync();
  const Impl::Body* best = nullptr;
  for (uint32_t i : m.Bucket(m.Column(point.x), m.Row(point.y))) {
    const Impl::Body& b = m.bodies[i];
    if (m.boxes[i].Contains(point) && (!best || b.order > best->order)) best = &b;
  }
  return best ? best->collider : nullptr;
}

}  // namespace gf
