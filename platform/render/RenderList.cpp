// Sections, each opening with a "// ---- " line:
//   The frame          what is worked out again and what is kept
//   Gathering          the tree's drawables, again only where the tree changed
//   Placing            chain stamps and cull tests
//   The world's items  written whole, moved or restyled
//   Emitters and view  the busy emitters, the camera, the cull test
//   Items              writing one item

#include "platform/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/core/Current.h"
#include "platform/ui/Ui.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/scene/Scene.h"
#include "platform/render/SpriteView.h"
#include "platform/ui/UiElement.h"

namespace gf {
namespace {

// The camera's WorldToScreenPoint with its scale worked out once: the same
// operations on the same values, so the same corners to the last bit.
struct ScreenFromWorld {
  explicit ScreenFromWorld(const Camera& camera)
      : position(camera.position), half(camera.screenSize * 0.5f), scale(camera.PixelsPerUnit()) {}
  Vec2 operator()(Vec2 world) const { return (world - position) * scale + half; }
  void operator()(const std::array<float, 4>& x, const std::array<float, 4>& y,
                  std::array<Vec2, 4>& corners) const {
    for (size_t k = 0; k < 4; ++k) corners[k] = {(x[k] - position.x) * scale + half.x, (y[k] - position.y) * scale + half.y};
  }
  Vec2 position, half;
  float scale;
};

}  // namespace

// ---- The frame ----

void RenderList::Build(Scene& scene, const Camera& camera) {
  count_ = 0;
  const bool cameraMoved = FollowCamera(camera);
  pixel_ = 1 / camera.PixelsPerUnit();
  const Vec2 halfView = camera.screenSize * (0.5f * pixel_);
  viewMin_ = camera.position - halfView;
  viewMax_ = camera.position + halfView;
  // A gather places what it gathers afresh and keeps the rest as placed:
  // all of it is placed again only when something moved.
  const bool sameScene = gathered_ == &scene;
  const bool regathered = !sameScene || gatheredAt_ != SceneNode::TreeClock();
  if (regathered) GatherScene(scene);
  bool reshown = false, moved = false;
  if (cameraMoved || shownStale_ || placedAt_ != SceneNode::PlacementClock())
    Place(cameraMoved, reshown, moved);

  // The world's items stay from the last build while the same sprites are
  // shown with the same looks; only their corners are redone, of those
  // whose chain moved or of all when the camera did. A gather that kept
  // the shown sprites as they were edits the items in place: cells leave
  // a board a few at a time.
  layer_ = DrawLayer::World;
  const bool edited =
      regathered && worldKept_ && sameScene && !reshown && !clipsChanged_ && EditSprites(camera);
  if (!worldKept_ || (regathered && !edited) || reshown ||
      (lookedAt_ != SpriteView::LookClock() && !RestyleSprites(camera))) {
    AddSprites(camera);
  } else {
    if (moved || cameraMoved) MoveSprites(camera, cameraMoved);
    count_ = worldCount_;
  }
  worldCount_ = count_;
  worldPlacedAt_ = SceneNode::PlacementClock();
  lookedAt_ = SpriteView::LookClock();
  worldKept_ = true;

  layer_ = DrawLayer::Particles;
  CollectEmitters();
  for (const ParticleEmitter* emitter : drawnEmitters_) AddParticles(*emitter, camera);

  layer_ = DrawLayer::Ui;
  Ui& ui = Current<Ui>::Get();
  ui.FollowScreen(camera.screenSize);
  for (const UiElement* element : ui_) element->Draw(*this, element->ScreenRect(ui.Canvas()));
}

// ---- Gathering ----

void RenderList::GatherScene(Scene& scene) {
  if (gathered_ != &scene) {  // nothing of another scene holds
    placed_.clear();
    sprites_.clear();
    shown_.clear();
    clips_.clear();
  }
  std::swap(placed_, oldPlaced_);
  std::swap(below_, oldBelow_);
  std::swap(chainPlacedAt_, oldChainPlacedAt_);
  std::swap(hidden_, oldHidden_);
  std::swap(emitters_, oldEmitters_);
  std::swap(ui_, oldUi_);
  placed_.clear();
  below_.clear();
  chainPlacedAt_.clear();
  hidden_.clear();
  emitters_.clear();
  ui_.clear();
  newSprites_.clear();
  shownStale_ = false;
  clipsChanged_ = false;
  movedTo_.assign(oldPlaced_.size(), kGone);
  uint32_t next = 0;
  const auto roots = static_cast<uint32_t>(oldPlaced_.size());
  for (const SceneNode* root : {&scene.Root(), &scene.PersistentRoot()}) {
    const int32_t old = FindOld(*root, next, roots);
    if (Unchanged(*root, old)) {
      const auto k = static_cast<uint32_t>(old);
      Keep(k, oldPlaced_[k].end, oldBelow_[k], -1, -1);
    } else {
      Regather(*root, old, -1, nullptr, nullptr);
    }
  }
  MergeSprites();
  gathered_ = &scene;
  gatheredAt_ = SceneNode::TreeClock();
}

// Every change to a subtree stamps the nodes above it, so a node stamped
// before the last gather holds what it held then. A stamped node was a
// child of the same parent when it has an old entry there, and keeps its
// cull test; one whose cull promise came or went is gathered whole, as the
// emitters below it answer to another cull node now.
void RenderList::Regather(const SceneNode& node, int32_t old, int32_t parent,
                          const SceneNode* top, const SceneNode* cullAbove) {
  if (!node.ActiveSelf()) return;
  const bool culls = node.CullRadius() >= 0;
  // A clip that came or went answers for everything below, kept or not.
  const bool clips = node.ClipRect().has_value();
  if (old < 0 || culls != oldPlaced_[static_cast<size_t>(old)].culls ||
      clips != (oldPlaced_[static_cast<size_t>(old)].clipBy == &node)) {
    Gather(node, parent, top, cullAbove);
    return;
  }
  const Placed& was = oldPlaced_[static_cast<size_t>(old)];
  size_t ownSprites = 0;
  const int32_t self = Open(node, &was, parent, top, cullAbove, ownSprites);
  if (culls) cullAbove = &node;
  // Children that kept their places come in the order they had: the first
  // of their old entries from `next` on is theirs. Unchanged children whose
  // old entries and drawables lie side by side are kept in one run.
  uint32_t next = static_cast<uint32_t>(old) + 1;
  uint32_t runFrom = 0, runEnd = 0;
  Below run{};
  const auto keepRun = [&] {
    if (runFrom != runEnd) Keep(runFrom, runEnd, run, old, self);
    runFrom = runEnd = 0;
  };
  // A board's cells are read for two stamps each, all over memory; asked
  // for a few ahead, their loads overlap.
  constexpr size_t kAhead = 8;
  const size_t children = node.ChildCount();
  for (size_t i = 0; i < children; ++i) {
    if (i + kAhead < children) node.Child(i + kAhead).PrefetchTreeStamps();
    const SceneNode& child = node.Child(i);
    if (!child.ActiveSelf()) continue;
    const int32_t childOld = FindOld(child, next, was.end);
    if (!Unchanged(child, childOld)) {
      keepRun();
      Regather(child, childOld, self, parent < 0 ? &child : top, cullAbove);
      continue;
    }
    const auto k = static_cast<uint32_t>(childOld);
    const Below& drawn = oldBelow_[k];
    if (runFrom == runEnd || k != runEnd || drawn.emitters != run.emittersEnd ||
        drawn.ui != run.uiEnd) {
      keepRun();
      runFrom = k;
      run = drawn;
    }
    runEnd = oldPlaced_[k].end;
    run.emittersEnd = drawn.emittersEnd;
    run.uiEnd = drawn.uiEnd;
  }
  keepRun();
  Close(self, ownSprites);
}

bool RenderList::Unchanged(const SceneNode& node, int32_t old) const {
  return old >= 0 && node.TreeChangedAt() <= gatheredAt_;
}

int32_t RenderList::FindOld(const SceneNode& node, uint32_t& next, uint32_t end) const {
  for (uint32_t k = next; k < end; k = oldPlaced_[k].end) {
    if (oldPlaced_[k].node != &node) continue;
    next = oldPlaced_[k].end;
    return static_cast<int32_t>(k);
  }
  return -1;
}

// As placed when last placed: only what moved is placed again.
void RenderList::Keep(uint32_t from, uint32_t end, const Below& drawn, int32_t oldParent,
                      int32_t parent) {
  const size_t to = placed_.size();
  const auto append = [&](auto& into, const auto& of) {
    into.insert(into.end(), of.begin() + from, of.begin() + end);
  };
  append(placed_, oldPlaced_);
  append(below_, oldBelow_);
  append(chainPlacedAt_, oldChainPlacedAt_);
  append(hidden_, oldHidden_);
  const auto emitterShift = static_cast<uint32_t>(emitters_.size()) - drawn.emitters;
  const auto uiShift = static_cast<uint32_t>(ui_.size()) - drawn.ui;
  emitters_.insert(emitters_.end(), oldEmitters_.begin() + drawn.emitters,
                   oldEmitters_.begin() + drawn.emittersEnd);
  ui_.insert(ui_.end(), oldUi_.begin() + drawn.ui, oldUi_.begin() + drawn.uiEnd);
  // Unsigned sums wrap, so a shift back is a shift forward by its complement.
  const auto shift = static_cast<uint32_t>(to - from);
  for (size_t k = to; k < placed_.size(); ++k) {
    Placed& p = placed_[k];
    p.parent = p.parent == oldParent ? parent
                                     : static_cast<int32_t>(static_cast<uint32_t>(p.parent) + shift);
    p.end += shift;
    Below& b = below_[k];
    b.emitters += emitterShift;
    b.emittersEnd += emitterShift;
    b.ui += uiShift;
    b.uiEnd += uiShift;
  }
  for (uint32_t k = from; k < end; ++k) movedTo_[k] = k + shift;
}

// Depth first, a node's components before its children: tree order. A
// node with no sprite at or below it has nothing to place.
void RenderList::Gather(const SceneNode& node, int32_t parent, const SceneNode* top,
                        const SceneNode* cullAbove) {
  if (!node.ActiveSelf()) return;
  size_t ownSprites = 0;
  const int32_t self = Open(node, nullptr, parent, top, cullAbove, ownSprites);
  if (node.CullRadius() >= 0) cullAbove = &node;
  // The roots themselves are no top: they hold everything.
  for (size_t i = 0; i < node.ChildCount(); ++i)
    Gather(node.Child(i), self, parent < 0 ? &node.Child(i) : top, cullAbove);
  Close(self, ownSprites);
}

// Placed as Place would: below a hidden parent it is hidden too, untested.
int32_t RenderList::Open(const SceneNode& node, const Placed* was, int32_t parent,
                         const SceneNode* top, const SceneNode* cullAbove, size_t& ownSprites) {
  const auto self = static_cast<int32_t>(placed_.size());
  Placed& p = placed_.emplace_back();
  p.node = &node;
  p.parent = parent;
  p.end = 0;
  p.culls = node.CullRadius() >= 0;
  if (node.ClipRect()) {
    p.clipBy = &node;
    NoteClip(node);
  } else if (parent >= 0) p.clipBy = placed_[static_cast<size_t>(parent)].clipBy;
  // A test of another circle holds nothing for this one.
  if (was && was->radius == node.CullRadius()) {
    p.off = was->off;
    p.viewed = was->viewed;
    p.radius = was->radius;
    p.reach = was->reach;
    p.centre = was->centre;
    p.circleAt = was->circleAt;
  } else if (was) {
    p.off = was->off;
  }
  uint64_t chainAt = node.PlacedAt();
  bool hidden = false;
  if (parent >= 0) {
    chainAt = std::max(chainAt, chainPlacedAt_[static_cast<size_t>(parent)]);
    hidden = hidden_[static_cast<size_t>(parent)] != 0;
  }
  // A kept entry's subtree comes along as it was hidden or shown; when
  // the entry itself went on or off screen, the shown sprites are listed
  // again from its new state.
  if (!hidden) {
    if (Retest(p, chainAt) && was) shownStale_ = true;
    hidden = p.culls && p.off;
  }
  chainPlacedAt_.push_back(chainAt);
  hidden_.push_back(hidden ? 1 : 0);
  const auto emitters = static_cast<uint32_t>(emitters_.size());
  const auto ui = static_cast<uint32_t>(ui_.size());
  below_.push_back({emitters, emitters, ui, ui});
  if (p.culls) cullAbove = &node;
  const size_t spritesBefore = newSprites_.size();
  const size_t components = node.DrawsNothing() ? 0 : node.ComponentCount();
  for (size_t i = 0; i < components; ++i) {
    if (!node.MayDraw(i)) continue;
    const Component& c = node.ComponentAt(i);
    if (!c.IsDrawable() || !c.IsActiveAndEnabled()) continue;
    const auto& drawable = static_cast<const Drawable&>(c);
    switch (drawable.DrawnAs()) {
      case Drawable::Kind::Sprite: {
        const auto& sprite = static_cast<const SpriteView&>(drawable);
        newSprites_.push_back({&sprite, static_cast<uint32_t>(self), sprite.SortingOrder()});
        break;
      }
      case Drawable::Kind::Particles:
        emitters_.push_back({top ? top : &node, cullAbove ? cullAbove : &node,
                             &static_cast<const ParticleEmitter&>(drawable)});
        break;
      case Drawable::Kind::Ui: ui_.push_back(&static_cast<const UiElement&>(drawable)); break;
    }
  }
  ownSprites = newSprites_.size() - spritesBefore;
  return self;
}

void RenderList::Close(int32_t self, size_t ownSprites) {
  const auto at = static_cast<size_t>(self);
  if (ownSprites == 0 && placed_.size() == at + 1) {
    placed_.pop_back();
    below_.pop_back();
    chainPlacedAt_.pop_back();
    hidden_.pop_back();
    return;
  }
  placed_[at].end = static_cast<uint32_t>(placed_.size());
  below_[at].emittersEnd = static_cast<uint32_t>(emitters_.size());
  below_[at].uiEnd = static_cast<uint32_t>(ui_.size());
}

// Kept sprites keep their order among themselves, as their subtrees keep
// theirs; so the sprites stay sorted by order and place in the tree, which
// is the order of a stable sort by order over tree order. The sprites of
// one node are all kept or all new, in the order of its components. The
// kept entries stay hidden or shown as they were.
void RenderList::MergeSprites() {
  SortByOrder(newSprites_);
  const auto moveKept = [&](std::vector<Sprite>& sprites, std::vector<uint32_t>* from) {
    size_t kept = 0;
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Sprite& sprite = sprites[i];
      const uint32_t at = movedTo_[sprite.at];
      if (at == kGone) continue;
      if (from) from->push_back(static_cast<uint32_t>(i));
      sprites[kept++] = {sprite.view, at, sprite.sortingOrder};
    }
    sprites.resize(kept);
  };
  // From the back, each newcomer after those it follows: what sorts before
  // the first of them stays put, and the rest moves in blocks.
  const auto mergeNew = [&](std::vector<Sprite>& sprites, std::vector<uint32_t>* placed) {
    const auto before = [](const Sprite& a, const Sprite& b) {
      return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.at < b.at;
    };
    const size_t kept = sprites.size();
    sprites.resize(kept + newSprites_.size());
    auto end = sprites.begin() + static_cast<ptrdiff_t>(kept);
    for (size_t fresh = newSprites_.size(); fresh > 0; --fresh) {
      const Sprite& sprite = newSprites_[fresh - 1];
      const auto at = std::upper_bound(sprites.begin(), end, sprite, before);
      std::move_backward(at, end, end + static_cast<ptrdiff_t>(fresh));
      const auto to = at + static_cast<ptrdiff_t>(fresh) - 1;
      *to = sprite;
      if (placed) placed->push_back(static_cast<uint32_t>(to - sprites.begin()));
      end = at;
    }
  };
  stillShown_.clear();
  freshShown_.clear();
  moveKept(sprites_, nullptr);
  moveKept(shown_, &stillShown_);
  mergeNew(sprites_, nullptr);
  std::erase_if(newSprites_, [&](const Sprite& sprite) { return hidden_[sprite.at] != 0; });
  mergeNew(shown_, &freshShown_);
}

// Stable, by sorting order. A scene's orders span a few dozen values, so a
// count of each takes one pass where a merge sort of a board's sprites
// takes many; a wide span falls back on the merge sort.
void RenderList::SortByOrder(std::vector<Sprite>& sprites) {
  if (sprites.size() < 64) {
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite& a, const Sprite& b) { return a.sortingOrder < b.sortingOrder; });
    return;
  }
  const auto [lo, hi] = std::minmax_element(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) {
    return a.sortingOrder < b.sortingOrder;
  });
  const int64_t first = lo->sortingOrder;
  const auto span = static_cast<size_t>(static_cast<int64_t>(hi->sortingOrder) - first + 1);
  if (span > sprites.size()) {
    std::stable_sort(sprites.begin(), sprites.end(),
                     [](const Sprite& a, const Sprite& b) { return a.sortingOrder < b.sortingOrder; });
    return;
  }
  orderStarts_.assign(span + 1, 0);
  for (const Sprite& sprite : sprites) ++orderStarts_[static_cast<size_t>(sprite.sortingOrder - first) + 1];
  for (size_t i = 1; i <= span; ++i) orderStarts_[i] += orderStarts_[i - 1];
  sorted_.resize(sprites.size());
  for (const Sprite& sprite : sprites) sorted_[orderStarts_[static_cast<size_t>(sprite.sortingOrder - first)]++] = sprite;
  sprites.swap(sorted_);
}

void RenderList::NoteClip(const SceneNode& node) {
  // A board has one or two; a scene with many clipping nodes starts over.
  constexpr size_t kMost = 64;
  for (auto& [at, rect] : clips_) {
    if (at != &node) continue;
    if (rect != node.ClipRect()) clipsChanged_ = true;
    rect = node.ClipRect();
    return;
  }
  if (clips_.size() == kMost) clips_.clear();
  clips_.emplace_back(&node, node.ClipRect());
  clipsChanged_ = true;
}

// ---- Placing ----

// Parents come before their children, so each chain's stamp is one step
// from its parent's. A cull circle is tested again only when its chain or
// the camera moved since the last test.
void RenderList::Place(bool cameraMoved, bool& reshown, bool& moved) {
  const uint64_t now = SceneNode::PlacementClock();
  if (cameraMoved)
    for (Placed& p : placed_) p.viewed = false;
  constexpr size_t kAhead = 8;
  bool flipped = false;
  moved = false;
  for (size_t i = 0; i < placed_.size();) {
    if (i + kAhead < placed_.size()) placed_[i + kAhead].node->PrefetchTransform();
    Placed& p = placed_[i];
    uint64_t at = p.node->PlacedAt();
    if (p.parent >= 0) at = std::max(at, chainPlacedAt_[static_cast<size_t>(p.parent)]);
    chainPlacedAt_[i] = at;
    flipped = Retest(p, at) || flipped;
    if (p.culls && p.off) {
      std::fill(hidden_.begin() + static_cast<ptrdiff_t>(i),
                hidden_.begin() + static_cast<ptrdiff_t>(p.end), uint8_t{1});
      i = p.end;
      continue;
    }
    moved = moved || at > worldPlacedAt_;
    hidden_[i] = 0;
    ++i;
  }
  placedAt_ = now;
  reshown = flipped || shownStale_;
  if (!reshown) return;
  shown_.clear();
  for (const Sprite& sprite : sprites_)
    if (!hidden_[sprite.at]) shown_.push_back(sprite);
  shownStale_ = false;
}

bool RenderList::Retest(Placed& p, uint64_t chainAt) {
  if (!p.culls) return false;
  const bool circleHolds = p.circleAt != 0 && p.circleAt >= chainAt;
  if (circleHolds && p.viewed) return false;
  if (!circleHolds) {
    const SceneNode& node = *p.node;
    const Vec3 scale = node.WorldScale();
    p.radius = node.CullRadius();
    p.reach = p.radius * std::max(std::abs(scale.x), std::abs(scale.y));
    p.centre = node.WorldPosition().XY();
    p.circleAt = SceneNode::PlacementClock();
  }
  const bool off = OffScreen(p);
  const bool flipped = off != p.off;
  p.off = off;
  p.viewed = true;
  return flipped;
}

// ---- The world's items ----

// The sprites lie all over memory in drawing order; asking for them a few
// ahead lets their loads overlap.
void RenderList::Prefetch(const SpriteView& sprite) {
  const char* at = reinterpret_cast<const char*>(&sprite);
  __builtin_prefetch(at);
  __builtin_prefetch(at + 64);
  __builtin_prefetch(at + sizeof(SpriteView) - 1);
}

void RenderList::AddSprites(const Camera& camera) {
  constexpr size_t kAhead = 12;
  count_ = 0;  // an edit in place may have written some
  const size_t n = shown_.size();
  ++worldWrites_;
  // Sprites gone or long unseen leave their room behind; it is let go at
  // times, at the price of working their corners out once more.
  if (kept_.size() > 2 * n + 1024) kept_.clear();
  if (itemSlot_.size() < n) itemSlot_.resize(n);
  // Room for the particles and the interface too, in one go: a list built
  // from nothing would grow item by item.
  if (items_.capacity() < n) items_.reserve(n + n / 4);
  for (size_t i = 0; i < n; ++i) {
    if (i + kAhead < n) Prefetch(*shown_[i + kAhead].view);
    const Sprite& sprite = shown_[i];
    if (count_ == items_.size()) items_.emplace_back();
    WriteSprite(count_++, sprite, camera);
  }
}

uint32_t RenderList::KeptSlot(const SpriteView& sprite) const {
  const SpriteView::ListPlace place = sprite.PlaceInList();
  if (place.list != id_ || place.slot >= kept_.size() || kept_[place.slot].owner != &sprite)
    return UINT32_MAX;
  return place.slot;
}

// Every shown sprite had its place noted when it was last written; a
// changed sprite noted before the last whole write, or let go since, is not
// shown. One whose place another list noted since is written whole again.
bool RenderList::RestyleSprites(const Camera& camera) {
  std::span<const SpriteView* const> changed;
  if (!SpriteView::ChangedSince(lookedAt_, changed)) return false;
  for (const SpriteView* sprite : changed) {
    if (!sprite || !sprite->IsActiveAndEnabled()) continue;  // gone, or never gathered
    const uint32_t slot = KeptSlot(*sprite);
    if (slot == UINT32_MAX) return false;
    const KeptCorners& kept = kept_[slot];
    if (kept.drawnIn == worldWrites_) WriteSprite(kept.item, shown_[kept.item], camera);
  }
  return true;
}

// The sprites still shown kept their order, so each item moves once, to
// its sprite's new place: those that move back go front to back, those
// that move on back to front, and neither finds its place taken by one yet
// to move; then the fresh ones are written in the places left. Those that
// keep their places, as all before the first change do, stay as they are.
bool RenderList::EditSprites(const Camera& camera) {
  const size_t n = shown_.size(), still = stillShown_.size();
  // Room left behind by sprites gone is let go only by a whole write.
  if (still + freshShown_.size() != n || kept_.size() > 2 * n + 1024) return false;
  if (itemSlot_.size() < std::max(n, worldCount_)) itemSlot_.resize(std::max(n, worldCount_));
  if (items_.size() < n) items_.resize(n);
  // The items let go no longer answer for their sprites' looks.
  for (size_t k = 0, old = 0; old < worldCount_; ++old) {
    if (k < still && stillShown_[k] == old) ++k;
    else kept_[itemSlot_[old]].drawnIn = 0;
  }
  std::reverse(freshShown_.begin(), freshShown_.end());  // noted back to front
  stillTo_.resize(still);
  for (size_t i = 0, k = 0, fresh = 0; i < n; ++i) {
    if (fresh < freshShown_.size() && freshShown_[fresh] == i) ++fresh;
    else stillTo_[k++] = static_cast<uint32_t>(i);
  }
  const auto move = [&](size_t k) {
    const uint32_t from = stillShown_[k], to = stillTo_[k];
    Relocate(items_[from], items_[to]);
    itemSlot_[to] = itemSlot_[from];
    kept_[itemSlot_[to]].item = to;
  };
  for (size_t k = 0; k < still; ++k)
    if (stillTo_[k] < stillShown_[k]) move(k);
  for (size_t k = still; k > 0; --k)
    if (stillTo_[k - 1] > stillShown_[k - 1]) move(k - 1);
  for (const uint32_t at : freshShown_) WriteSprite(at, shown_[at], camera);
  count_ = worldCount_ = n;
  return true;
}

// The item's fields to another place; what holds memory is swapped, so
// that no string or vector lets its storage go.
void RenderList::Relocate(DrawItem& from, DrawItem& to) {
  to.kind = from.kind;
  to.layer = from.layer;
  to.color = from.color;
  // Neighbours mostly draw the same sprite, and quads carry no text: a
  // swap of short strings costs more than telling that none is needed.
  if (to.sprite != from.sprite) to.sprite.swap(from.sprite);
  to.corners = from.corners;
  to.sortingOrder = from.sortingOrder;
  to.floats.swap(from.floats);
  if (!to.text.empty() || !from.text.empty()) to.text.swap(from.text);
  to.rect = from.rect;
  to.fontSize = from.fontSize;
  to.align = from.align;
  to.clip = from.clip;
}

// The world's items are those of the last build, one for each shown sprite,
// and their looks and sizes are as the last build or restyle wrote them.
void RenderList::MoveSprites(const Camera& camera, bool cameraMoved) {
  constexpr size_t kAhead = 8;
  const ScreenFromWorld toScreen(camera);
  const size_t n = shown_.size();
  for (size_t i = 0; i < n; ++i) {
    // Those whose chain moved since the last build walk up it.
    if (i + kAhead < n && chainPlacedAt_[shown_[i + kAhead].at] > worldPlacedAt_)
      placed_[shown_[i + kAhead].at].node->PrefetchTransform();
    const uint64_t chainAt = chainPlacedAt_[shown_[i].at];
    if (!cameraMoved && chainAt <= worldPlacedAt_) continue;
    KeptCorners& kept = kept_[itemSlot_[i]];
    if (kept.at < chainAt) TransformCorners(*placed_[shown_[i].at].node, kept.size, kept.offset, kept);
    toScreen(kept.worldX, kept.worldY, items_[i].corners);
  }
}

// ---- Emitters and view ----

// Only emitters with particles draw anything, and most never have any.
void RenderList::CollectEmitters() {
  drawnEmitters_.clear();
  const size_t n = emitters_.size();
  for (size_t i = 0; i < n;) {
    const Emitter& e = emitters_[i];
    if (e.top->BusyEmittersBelow() == 0) {
      while (i < n && emitters_[i].top == e.top) ++i;
      continue;
    }
    if (e.guard->BusyEmittersBelow() == 0) {
      while (i < n && emitters_[i].guard == e.guard) ++i;
      continue;
    }
    if (e.emitter->ParticleCount() > 0) drawnEmitters_.push_back(e.emitter);
    ++i;
  }
  std::stable_sort(drawnEmitters_.begin(), drawnEmitters_.end(),
                   [](const ParticleEmitter* a, const ParticleEmitter* b) {
                     return a->Settings().sortingOrder < b->Settings().sortingOrder;
                   });
}

bool RenderList::FollowCamera(const Camera& camera) {
  const auto same = [](Vec2 a, Vec2 b) {
    return Bits<uint64_t>(a) == Bits<uint64_t>(b);
  };
  if (hasCamera_ && same(camera.position, camera_.position) &&
      same(camera.screenSize, camera_.screenSize) &&
      Bits<uint32_t>(camera.orthographicSize) == Bits<uint32_t>(camera_.orthographicSize))
    return false;
  camera_ = camera;
  hasCamera_ = true;
  return true;
}

// Two pixels to spare, so that rounding never drops an edge on screen.
bool RenderList::OffScreen(const Placed& p) const {
  const float r = p.reach + 2 * pixel_;
  const Vec2 at = p.centre;
  return at.x + r < viewMin_.x || at.x - r > viewMax_.x || at.y + r < viewMin_.y ||
         at.y - r > viewMax_.y;
}

// ---- Items ----

DrawItem& RenderList::Next(DrawKind kind) {
  if (count_ == items_.size()) items_.emplace_back();
  DrawItem& item = items_[count_++];
  item.kind = kind;
  item.layer = layer_;
  item.sortingOrder = 0;
  item.floats.clear();
  item.sprite.clear();
  item.text.clear();
  item.clip.reset();
  return item;
}

void RenderList::WriteSprite(size_t at, const Sprite& shown, const Camera& camera) {
  const SpriteView& sprite = *shown.view;
  const uint64_t placedAt = chainPlacedAt_[shown.at];
  uint32_t slot = KeptSlot(sprite);
  if (slot == UINT32_MAX) {
    slot = static_cast<uint32_t>(kept_.size());
    kept_.push_back({&sprite, {}, {}, {}, {}, 0});
    sprite.NotePlaceInList({id_, slot});
  }
  KeptCorners& kept = kept_[slot];
  const Vec2 size = sprite.Size();
  const Vec2 offset = sprite.Offset();
  if (kept.at == 0 || kept.at < placedAt || Bits<uint64_t>(kept.size) != Bits<uint64_t>(size) ||
      Bits<uint64_t>(kept.offset) != Bits<uint64_t>(offset))
    TransformCorners(sprite.Node(), size, offset, kept);
  kept.drawnIn = worldWrites_;
  kept.item = static_cast<uint32_t>(at);
  itemSlot_[at] = slot;
  DrawItem& item = items_[at];
  item.kind = DrawKind::Quad;
  item.layer = DrawLayer::World;
  item.color = sprite.Color();
  item.sprite.assign(sprite.Sprite());
  const ScreenFromWorld toScreen(camera);
  toScreen(kept.worldX, kept.worldY, item.corners);
  const SceneNode* clipBy = placed_[shown.at].clipBy;
  item.clip = clipBy ? clipBy->ClipRect() : std::nullopt;
  item.sortingOrder = sprite.SortingOrder();
  item.floats.assign(sprite.Floats().begin(), sprite.Floats().end());
  item.text.clear();
}

void RenderList::TransformCorners(const SceneNode& node, Vec2 size, Vec2 offset, KeptCorners& kept) {
  const Vec2 half = size * 0.5f;
  kept.worldX = {-half.x + offset.x, half.x + offset.x, half.x + offset.x, -half.x + offset.x};
  kept.worldY = {-half.y + offset.y, -half.y + offset.y, half.y + offset.y, half.y + offset.y};
  node.TransformPointsXY(kept.worldX, kept.worldY);
  kept.size = size;
  kept.offset = offset;
  kept.at = SceneNode::PlacementClock();
}

// Each particle faces the screen, its size in world units.
void RenderList::AddParticles(const ParticleEmitter& emitter, const Camera& camera) {
  const ParticleSettings& settings = emitter.Settings();
  const float pixelsPerUnit = camera.PixelsPerUnit();
  const Vec2 screen = camera.screenSize;
  for (const Particle& p : emitter.LiveParticles()) {
    const Vec2 centre = camera.WorldToScreenPoint(emitter.ToWorld(p.position));
    const float size = p.startSize * pixelsPerUnit;
    const float reach = std::abs(size) * 0.5f + 2;  // pixels, two to spare
    if (centre.x + reach < 0 || centre.y + reach < 0 || centre.x - reach > screen.x ||
        centre.y - reach > screen.y)
      continue;  // wholly off screen
    AddQuad(settings.sprite, Rect{centre, {size, size}}, p.color, settings.sortingOrder);
  }
}

void RenderList::AddQuad(std::string_view sprite, const std::array<Vec2, 4>& corners, Rgba color,
                         int sortingOrder) {
  DrawItem& item = Next(DrawKind::Quad);
  item.sprite.assign(sprite);
  item.corners = corners;
  item.color = color;
  item.sortingOrder = sortingOrder;
}

void RenderList::AddQuad(std::string_view sprite, Rect rect, Rgba color, int sortingOrder) {
  const Vec2 lo = rect.Min(), hi = rect.Max();
  AddQuad(sprite, {Vec2{lo.x, lo.y}, Vec2{hi.x, lo.y}, Vec2{hi.x, hi.y}, Vec2{lo.x, hi.y}}, color,
          sortingOrder);
}

void RenderList::AddText(std::string_view text, Rect rect, float fontSize, Rgba color,
                         TextAlign align) {
  DrawItem& item = Next(DrawKind::Text);
  item.text.assign(text);
  item.rect = rect;
  item.fontSize = fontSize;
  item.color = color;
  item.align = align;
}

}  // namespace gf
