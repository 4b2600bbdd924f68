// The tweening facility: a pool of tween slots, advanced once a frame.
//
// Sections, each opening with a "// ---- " line:
//   Records                     what a slot holds: getters and setters, shakes, sequence items
//   The pool                    slots in chunks, handles checked by generation, reuse
//   Reading and writing values  start values, loops and yoyos, eases, shakes
//   Moving through time         seeking a tween or a sequence, callbacks on the way
//   The frame                   one update of every scaled and unscaled tween
//   Making tweens               value tweens, sequence items and callbacks
//   TweenHandle                 settings, kills and sequence building through a handle
//   Tweens                      the helpers for nodes and sprites, delayed calls, kills
#include "platform/animation/Tweens.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <variant>

#include "platform/core/Random.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"

namespace gf {
namespace {

// ---- Records ----

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// Frame times are floats summed in doubles; a tween or callback due within
// this much of the playhead counts as reached, so that 3 x 0.1 s reaches 0.3 s.
constexpr double kTimeEpsilon = 1e-5;
constexpr uint32_t kChunkBits = 8;
constexpr uint32_t kChunkSize = 1u << kChunkBits;

enum class State : uint8_t { Free, Active, Done };
enum class Kind : uint8_t { Value, Sequence };

template <class T>
struct Access {
  std::function<T()> get;
  std::function<void(T)> set;
};

struct Shake {
  SceneNode* node = nullptr;
  Vec3 strength;
  int vibrato = 10;
  float randomness = 0;
  bool snapping = false;
  bool fadeOut = true;
  uint64_t seed = 0;
};

using Accessor = std::variant<std::monostate, Access<float>, Access<Vec3>, Access<Rgba>, Shake>;

// One entry of a sequence's timeline: a tween (child) or a callback.
struct Item {
  double time = 0;
  double span = 0;
  uint32_t child = kNone;
  TweenCallback callback;
};

// Values are kept as four floats whatever their type: x y z for a Vec3, r g b
// a for a colour, x for a float.
struct Quad {
  float v[4] = {0, 0, 0, 0};
};

Quad ToQuad(float f) { return {{f, 0, 0, 0}}; }
Quad ToQuad(Vec3 p) { return {{p.x, p.y, p.z, 0}}; }
Quad ToQuad(Rgba c) { return {{c.r, c.g, c.b, c.a}}; }

// Exact at both ends: t == 0 gives a, t == 1 gives b.
float Mix(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

// A deterministic draw in [-1, 1] for shake number i.
float Deviation(uint64_t seed, uint64_t i) {
  return static_cast<float>(Mix64(seed * 1000003u + i + kMixStep) >> 40) / static_cast<float>(1u << 23) - 1.0f;
}

}  // namespace

// ---- The pool ----

struct Tweens::Impl {
  struct Slot {
    // Touched every frame.
    uint32_t generation = 1;
    State state = State::Free;
    Kind kind = Kind::Value;
    bool unscaled = false;
    bool started = false;  // start value read
    bool applied = false;  // positioned at least once in the current pass
    bool walking = false;  // a sequence in the middle of its own timeline
    Ease ease = kDefaultEase;
    LoopType loopType = LoopType::Restart;
    int loops = 1;
    uint32_t parent = kNone;
    uint64_t born = 0;
    double elapsed = 0;
    double last = 0;
    float delay = 0;
    float duration = 0;
    Quad from, to;
    Ref<const Object> target;
    std::vector<Item> items;
    Accessor access;
    TweenCallback onUpdate;
    // Touched at the ends.
    TweenCallback onComplete, onKill;
    Vec3 home;  // a shake's resting place
    double lastInsert = 0;

    double Total() const { return loops < 0 ? kInfinity : static_cast<double>(duration) * loops; }
    double Span() const { return delay + Total(); }
  };

  struct Entry {
    uint32_t index;
    uint32_t generation;
  };

  Tweens* owner = nullptr;
  std::vector<std::unique_ptr<Slot[]>> chunks;
  uint32_t slotCount = 0;
  std::vector<uint32_t> freeSlots;
  std::vector<Entry> active;
  std::vector<uint32_t> pendingRelease;
  uint64_t updates = 0;
  uint64_t shakes = 0;
  int busy = 0;
  bool updating = false;

  Slot& At(uint32_t i) { return chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }
  const Slot& At(uint32_t i) const { return chunks[i >> kChunkBits][i & (kChunkSize - 1)]; }

  Slot* Resolve(const TweenHandle& h) {
    if (h.owner_ != owner || h.index_ >= slotCount) return nullptr;
    Slot& s = At(h.index_);
    return s.generation == h.generation_ && s.state == State::Active ? &s : nullptr;
  }

  // Alive and, if inside sequences, every enclosing sequence alive too.
  bool IsLive(uint32_t i) const {
    for (;;) {
      const Slot& s = At(i);
      if (s.state != State::Active) return false;
      if (s.parent == kNone) return true;
      i = s.parent;
    }
  }

  bool IsAncestor(uint32_t maybeAncestor, uint32_t i) const {
    for (; i != kNone; i = At(i).parent)
      if (i == maybeAncestor) return true;
    return false;
  }

  TweenHandle Handle(uint32_t i) { return TweenHandle(owner, i, At(i).generation); }

  uint32_t Allocate() {
    uint32_t i;
    if (!freeSlots.empty()) {
      i = freeSlots.back();
      freeSlots.pop_back();
    } else {
      if ((slotCount & (kChunkSize - 1)) == 0) chunks.push_back(std::make_unique<Slot[]>(kChunkSize));
      i = slotCount++;
    }
    Slot& s = At(i);
    s.state = State::Active;
    s.born = updates;
    active.push_back({i, s.generation});
    return i;
  }

  // Releasing destroys callbacks; while any callback may be running up the
  // stack, it waits.
  struct BusyScope {
    Impl& impl;
    explicit BusyScope(Impl& i) : impl(i) { ++impl.busy; }
    ~BusyScope() {
      if (--impl.busy == 0) impl.ReleasePending();
    }
  };

  void ReleasePending() {
    while (!pendingRelease.empty()) {
      const uint32_t i = pendingRelease.back();
      pendingRelease.pop_back();
      Release(i);
    }
  }

  void Release(uint32_t i) {
    Slot& s = At(i);
    for (Item& item : s.items)
      if (item.child != kNone) Release(item.child);
    s.items.clear();
    s.access = std::monostate{};
    s.onUpdate = nullptr;
    s.onComplete = nullptr;
    s.onKill = nullptr;
    s.target.Reset();
    s.state = State::Free;
    s.kind = Kind::Value;
    s.unscaled = s.started = s.applied = s.walking = false;
    s.ease = kDefaultEase;
    s.loopType = LoopType::Restart;
    s.loops = 1;
    s.parent = kNone;
    s.elapsed = s.last = s.lastInsert = 0;
    s.delay = s.duration = 0;
    ++s.generation;
    freeSlots.push_back(i);
  }

  // Children are released with their root, so only roots go on the list.
  void Retire(uint32_t i) { pendingRelease.push_back(i); }

  void KillSlot(uint32_t i) {
    Slot& s = At(i);
    if (s.state != State::Active) return;
    s.state = State::Done;
    if (s.onKill) s.onKill();
    for (size_t k = 0; k < s.items.size(); ++k)
      if (s.items[k].child != kNone) KillSlot(s.items[k].child);
    if (s.parent == kNone) Retire(i);
  }

  void Complete(uint32_t i) {
    Slot& s = At(i);
    s.state = State::Done;
    if (s.onComplete) s.onComplete();
    Retire(i);
  }

  static bool TargetGone(const Slot& s) { return s.target.WasSet() && !s.target.Get(); }

  bool TargetsAlive(const Slot& s) const {
    if (TargetGone(s)) return false;
    for (const Item& item : s.items)
      if (item.child != kNone && !TargetsAlive(At(item.child))) return false;
    return true;
  }

  bool Targets(const Slot& s, const Object* target) const {
    if (s.target.WasSet() && s.target.Get() == target) return true;
    for (const Item& item : s.items)
      if (item.child != kNone && Targets(At(item.child), target)) return true;
    return false;
  }

  // ---- Reading and writing values ----

  void CaptureStart(Slot& s) {
    std::visit(
        [&](auto& a) {
          using A = std::decay_t<decltype(a)>;
          if constexpr (std::is_same_v<A, Shake>) {
            if (a.node) s.home = a.node->LocalPosition();
          } else if constexpr (!std::is_same_v<A, std::monostate>) {
            if (a.get) s.from = ToQuad(a.get());
          }
        },
        s.access);
  }

  // Where in one loop (0..1) local time puts the tween; a loop boundary
  // counts as the end of the loop before it.
  static float LoopFraction(const Slot& s, double local) {
    if (s.duration <= 0) return s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0 ? 0 : 1;
    const double n = local / s.duration;
    double k = std::floor(n);
    double f = n - k;
    if (k > 0 && f == 0) {
      k -= 1;
      f = 1;
    }
    if (s.loops >= 0 && k >= s.loops) {
      k = s.loops - 1;
      f = 1;
    }
    if (s.loopType == LoopType::Yoyo && std::fmod(k, 2.0) == 1) f = 1 - f;
    return static_cast<float>(f);
  }

  Vec3 ShakeOffset(const Shake& shake, float progress, double span) const {
    if (!(progress > 0) || progress >= 1) return {};
    const int count = std::max(1, static_cast<int>(std::lround(span * shake.vibrato)));
    const float along = progress * count;
    const int k = std::min(static_cast<int>(along), count - 1);
    const float f = along - k;
    const Vec3 a = ShakePoint(shake, k, count), b = ShakePoint(shake, k + 1, count);
    return a + (b - a) * f;
  }

  // Turning point i of the shake path; the path starts and ends at rest, and
  // each point reverses the one before, turned by up to `randomness` degrees.
  static Vec3 ShakePoint(const Shake& shake, int i, int count) {
    if (i <= 0 || i >= count) return {};
    const float amplitude = shake.fadeOut ? 1.0f - static_cast<float>(i) / count : 1.0f;
    const float sign = i % 2 == 1 ? 1.0f : -1.0f;
    const float angle = shake.randomness * kPi / 180 * Deviation(shake.seed, i);
    const float c = std::cos(angle), sn = std::sin(angle);
    const float dx = std::clamp(sign * (c - sn), -1.0f, 1.0f);
    const float dy = std::clamp(sign * (sn + c), -1.0f, 1.0f);
    return Scale(shake.strength, Vec3(dx, dy, sign)) * amplitude;
  }

  void ApplyValue(Slot& s, double local) {
    const float e = Evaluate(s.ease, LoopFraction(s, local));
    auto mix = [&](int c) { return Mix(s.from.v[c], s.to.v[c], e); };
    if (auto* f = std::get_if<Access<float>>(&s.access)) {
      if (f->set) f->set(mix(0));
    } else if (auto* p = std::get_if<Access<Vec3>>(&s.access)) {
      if (p->set) p->set(Vec3(mix(0), mix(1), mix(2)));
    } else if (auto* c = std::get_if<Access<Rgba>>(&s.access)) {
      if (c->set) c->set(Rgba(mix(0), mix(1), mix(2), mix(3)));
    } else if (auto* shake = std::get_if<Shake>(&s.access)) {
      if (!shake->node) return;
      Vec3 p2 = s.home + ShakeOffset(*shake, e, s.duration);
      if (shake->snapping) p2 = Vec3(std::round(p2.x), std::round(p2.y), std::round(p2.z));
      shake->node->SetLocalPosition(p2);
    }
  }

  // ---- Moving through time ----

  // Puts slot i at time t of its own span (delay included). Returns false
  // when `root` died on the way, so the caller stops touching it.
  bool Seek(uint32_t i, double t, Entry root) {
    Slot& s = At(i);
    // A callback earlier in this step may have destroyed the target.
    if (TargetGone(s)) {
      KillSlot(root.index);
      return false;
    }
    double local = t - s.delay;
    if (local < -kTimeEpsilon && !s.applied) return true;  // still waiting
    const double total = s.Total();
    local = std::clamp(local, 0.0, total);
    if (local > total - kTimeEpsilon) local = total;
    if (s.applied && local == s.last) return true;
    const bool first = !s.applied;
    const double from = s.last;
    const bool wasDone = s.applied && s.last >= total;
    s.applied = true;
    s.last = local;
    if (!s.started) {
      s.started = true;
      CaptureStart(s);
    }
    if (s.kind == Kind::Sequence) {
      s.walking = true;
      const bool ok = Walk(s, first ? 0 : from, local, first, root);
      s.walking = false;
      if (!ok) return false;
    } else {
      ApplyValue(s, local);
    }
    if (s.onUpdate) {
      s.onUpdate();
      if (!Alive(root)) return false;
    }
    if (s.parent != kNone && !wasDone && local >= total && s.onComplete) {
      s.onComplete();
      if (!Alive(root)) return false;
    }
    return true;
  }

  bool Alive(Entry root) const {
    const Slot& s = At(root.index);
    return s.generation == root.generation && s.state == State::Active;
  }

  // Moves a sequence's playhead from `from` to `to` (both in loop-inclusive
  // time), pass by pass.
  bool Walk(Slot& s, double from, double to, bool inclusive, Entry root) {
    const double dur = s.duration;
    if (dur <= 0) return inclusive ? MovePass(s, 0, 0, true, root) : true;
    const int64_t lastPass = s.loops < 0 ? std::numeric_limits<int64_t>::max() : std::max(1, s.loops) - 1;
    auto clampPass = [&](double k) { return std::clamp<int64_t>(static_cast<int64_t>(k), 0, lastPass); };
    auto within = [&](double x) { return std::clamp(x, 0.0, dur); };
    auto mapped = [&](int64_t k, double x) {
      return s.loopType == LoopType::Yoyo && k % 2 == 1 ? dur - x : x;
    };
    if (to >= from) {
      // A pass boundary belongs to the end of the pass before it.
      auto passOf = [&](double t) { return clampPass(std::ceil((t - kTimeEpsilon) / dur) - 1); };
      const int64_t k0 = passOf(from), k1 = passOf(to);
      for (int64_t k = k0; k <= k1; ++k) {
        if (k > k0) inclusive = BeginPass(s);
        const double a = k == k0 ? within(from - k * dur) : 0;
        const double b = k == k1 ? within(to - k * dur) : dur;
        if (!MovePass(s, mapped(k, a), mapped(k, b), inclusive, root)) return false;
        inclusive = false;
      }
    } else {
      // Going back (inside a parent's yoyo): a boundary belongs to the start.
      auto passOf = [&](double t) { return clampPass(std::floor((t + kTimeEpsilon) / dur)); };
      const int64_t k0 = passOf(from), k1 = passOf(to);
      for (int64_t k = k0; k >= k1; --k) {
        if (k < k0) inclusive = BeginPass(s);
        const double a = k == k0 ? within(from - k * dur) : dur;
        const double b = k == k1 ? within(to - k * dur) : 0;
        if (!MovePass(s, mapped(k, a), mapped(k, b), inclusive, root)) return false;
        inclusive = false;
      }
    }
    return true;
  }

  // A restart replays the timeline from its beginning, callbacks at 0
  // included; a yoyo turn plays it back from where it stands.
  bool BeginPass(Slot& s) {
    if (s.loopType != LoopType::Restart) return false;
    Rewind(s);
    return true;
  }

  void Rewind(Slot& s) {
    for (Item& item : s.items) {
      if (item.child == kNone) continue;
      Slot& c = At(item.child);
      c.applied = false;
      c.last = 0;
      Rewind(c);
    }
  }

  // Moves within one pass from p0 to p1 (either way), touching items in time
  // order along the direction of travel.
  bool MovePass(Slot& s, double p0, double p1, bool inclusive, Entry root) {
    const bool forward = p1 >= p0;
    const size_t n = s.items.size();
    for (size_t step = 0; step < n; ++step) {
      Item& item = s.items[forward ? step : n - 1 - step];
      if (item.child == kNone) {
        const bool hit = forward
                             ? (inclusive || item.time > p0 + kTimeEpsilon) && item.time <= p1 + kTimeEpsilon
                             : (inclusive || item.time < p0 - kTimeEpsilon) && item.time >= p1 - kTimeEpsilon;
        if (hit && item.callback) {
          item.callback();
          if (!Alive(root)) return false;
        }
        continue;
      }
      Slot& c = At(item.child);
      if (!c.applied && p1 + kTimeEpsilon < item.time) continue;  // not reached yet
      if (!Seek(item.child, std::clamp(p1 - item.time, 0.0, item.span), root)) return false;
    }
    return true;
  }

  // ---- The frame ----

  void Update(float scaledDt, float unscaledDt) {
    if (updating) return;
    updating = true;
    {
      BusyScope busyScope(*this);
      const uint64_t frame = updates;
      const size_t n = active.size();
      for (size_t k = 0; k < n; ++k) {
        const Entry e = active[k];
        Slot& s = At(e.index);
        if (s.generation != e.generation || s.state != State::Active || s.parent != kNone) continue;
        if (s.born == frame) continue;  // made this frame: starts next frame
        if ((s.target.WasSet() || !s.items.empty()) && !TargetsAlive(s)) {
          KillSlot(e.index);
          continue;
        }
        s.elapsed += s.unscaled ? unscaledDt : scaledDt;
        const double end = s.Span();
        if (s.elapsed > end - kTimeEpsilon) s.elapsed = end;
        if (!Seek(e.index, s.elapsed, e)) continue;
        if (s.elapsed >= end && Alive(e)) Complete(e.index);
      }
      ++updates;
      Compact();
    }
    updating = false;
  }

  void Compact() {
    std::erase_if(active, [&](const Entry& e) {
      const Slot& s = At(e.index);
      return s.generation != e.generation || s.state != State::Active || s.parent != kNone;
    });
  }

  // ---- Making tweens ----

  template <class T>
  TweenHandle MakeValue(std::function<T()> getter, std::function<void(T)> setter, T end, float duration) {
    const uint32_t i = Allocate();
    Slot& s = At(i);
    s.duration = std::max(0.0f, duration);
    s.to = ToQuad(end);
    s.access.emplace<Access<T>>(Access<T>{std::move(getter), std::move(setter)});
    return Handle(i);
  }

  void Add(const TweenHandle& sequence, double time, const TweenHandle& tween) {
    Slot* seq = Resolve(sequence);
    Slot* child = Resolve(tween);
    if (!seq || !child || seq->kind != Kind::Sequence || seq->walking) return;
    if (child->parent != kNone || child->started || IsAncestor(tween.index_, sequence.index_)) return;
    child->parent = sequence.index_;
    if (child->loops < 0) child->loops = 1;
    time = std::max(0.0, time);
    Item item;
    item.time = time;
    item.span = child->Span();
    item.child = tween.index_;
    InsertItem(*seq, std::move(item));
    seq->duration = static_cast<float>(std::max<double>(seq->duration, time + child->Span()));
    seq->lastInsert = time;
  }

  void AddCallback(const TweenHandle& sequence, double time, TweenCallback callback) {
    Slot* seq = Resolve(sequence);
    if (!seq || seq->kind != Kind::Sequence || seq->walking) return;
    time = std::max(0.0, time);
    Item item;
    item.time = time;
    item.callback = std::move(callback);
    InsertItem(*seq, std::move(item));
    seq->duration = static_cast<float>(std::max<double>(seq->duration, time));
  }

  static void InsertItem(Slot& seq, Item item) {
    auto at = std::upper_bound(seq.items.begin(), seq.items.end(), item.time,
                               [](double t, const Item& other) { return t < other.time; });
    seq.items.insert(at, std::move(item));
  }
};

// ---- TweenHandle ----

bool TweenHandle::IsActive() const {
  if (!owner_) return false;
  auto& impl = *owner_->impl_;
  return impl.Resolve(*this) && impl.IsLive(index_);
}

void TweenHandle::Kill() {
  if (!owner_) return;
  auto& impl = *owner_->impl_;
  Tweens::Impl::Slot* s = impl.Resolve(*this);
  if (!s || s->parent != kNone) return;
  Tweens::Impl::BusyScope busy(impl);
  impl.KillSlot(index_);
}

namespace {
// Settings that shape a tween's timing cannot change once a sequence has
// laid it out.
template <class S, class F>
TweenHandle& Change(TweenHandle& h, S* s, bool timing, F&& change) {
  if (s && !(timing && s->parent != kNone)) change(*s);
  return h;
}
}  // namespace

TweenHandle& TweenHandle::SetEase(Ease ease) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, false,
                [&](auto& s) { s.ease = ease; });
}

TweenHandle& TweenHandle::SetLoops(int count, LoopType type) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, true, [&](auto& s) {
    s.loops = count < 0 ? -1 : std::max(1, count);
    s.loopType = type;
  });
}

TweenHandle& TweenHandle::SetUpdate(bool unscaled) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, true,
                [&](auto& s) { s.unscaled = unscaled; });
}

TweenHandle& TweenHandle::SetDelay(float seconds) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, true,
                [&](auto& s) { s.delay = std::max(0.0f, seconds); });
}

TweenHandle& TweenHandle::SetTarget(const Object* target) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, false,
                [&](auto& s) { s.target = Ref<const Object>(target); });
}

TweenHandle& TweenHandle::OnUpdate(TweenCallback callback) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, false,
                [&](auto& s) { s.onUpdate = std::move(callback); });
}

TweenHandle& TweenHandle::OnComplete(TweenCallback callback) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, false,
                [&](auto& s) { s.onComplete = std::move(callback); });
}

TweenHandle& TweenHandle::OnKill(TweenCallback callback) {
  return Change(*this, owner_ ? owner_->impl_->Resolve(*this) : nullptr, false,
                [&](auto& s) { s.onKill = std::move(callback); });
}

TweenHandle& TweenHandle::Append(TweenHandle tween) {
  if (owner_) {
    auto& impl = *owner_->impl_;
    if (auto* s = impl.Resolve(*this)) impl.Add(*this, s->duration, tween);
  }
  return *this;
}

TweenHandle& TweenHandle::Join(TweenHandle tween) {
  if (owner_) {
    auto& impl = *owner_->impl_;
    if (auto* s = impl.Resolve(*this)) impl.Add(*this, s->lastInsert, tween);
  }
  return *this;
}

TweenHandle& TweenHandle::Insert(float time, TweenHandle tween) {
  if (owner_) owner_->impl_->Add(*this, time, tween);
  return *this;
}

TweenHandle& TweenHandle::AppendInterval(float seconds) {
  if (!owner_) return *this;
  auto* s = owner_->impl_->Resolve(*this);
  if (s && s->kind == Kind::Sequence && !s->walking) s->duration += std::max(0.0f, seconds);
  return *this;
}

TweenHandle& TweenHandle::AppendCallback(TweenCallback callback) {
  if (!owner_) return *this;
  auto& impl = *owner_->impl_;
  if (auto* s = impl.Resolve(*this)) impl.AddCallback(*this, s->duration, std::move(callback));
  return *this;
}

TweenHandle& TweenHandle::InsertCallback(float time, TweenCallback callback) {
  if (owner_) owner_->impl_->AddCallback(*this, time, std::move(callback));
  return *this;
}

float TweenHandle::Duration() const {
  if (!owner_) return 0;
  const auto* s = owner_->impl_->Resolve(*this);
  return s ? s->duration : 0;
}

// ---- Tweens ----

Tweens::Tweens() : impl_(std::make_unique<Impl>()) {
  impl_->owner = this;
  impl_->active.reserve(256);
  impl_->pendingRelease.reserve(256);
  impl_->freeSlots.reserve(256);
}

// Callbacks are dropped unrun: what they capture may already be gone.
Tweens::~Tweens() = default;

TweenHandle Tweens::To(std::function<float()> getter, std::function<void(float)> setter, float end,
                       float duration) {
  return impl_->MakeValue<float>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::To(std::function<Vec3()> getter, std::function<void(Vec3)> setter, Vec3 end,
                       float duration) {
  return impl_->MakeValue<Vec3>(std::move(getter), std::move(setter), end, duration);
}

TweenHandle Tweens::To(std::function<Rgba()> getter, std::function<void(Rgba)> setter, Rgba end,
                       float duration) {
  return impl_->MakeValue<Rgba>(std::move(getter), std::move(setter), end, duration);
}

// The helpers capture raw pointers: the target check before every step
// keeps them from outliving the node or sprite.
TweenHandle Tweens::MovePosition(SceneNode& node, Vec3 end, float duration) {
  SceneNode* n = &node;
  return To([n] { return n->WorldPosition(); }, [n](Vec3 p) { n->SetWorldPosition(p); }, end, duration)
      .SetTarget(n);
}

TweenHandle Tweens::MoveLocalPosition(SceneNode& node, Vec3 end, float duration) {
  SceneNode* n = &node;
  return To([n] { return n->LocalPosition(); }, [n](Vec3 p) { n->SetLocalPosition(p); }, end, duration)
      .SetTarget(n);
}

TweenHandle Tweens::MoveLocalX(SceneNode& node, float end, float duration) {
  SceneNode* n = &node;
  return To([n] { return n->LocalPosition().x; },
            [n](float x) {
              Vec3 p = n->LocalPosition();
              p.x = x;
              n->SetLocalPosition(p);
            },
            end, duration)
      .SetTarget(n);
}

TweenHandle Tweens::MoveLocalY(SceneNode& node, float end, float duration) {
  SceneNode* n = &node;
  return To([n] { return n->LocalPosition().y; },
            [n](float y) {
              Vec3 p = n->LocalPosition();
              p.y = y;
              n->SetLocalPosition(p);
            },
            end, duration)
      .SetTarget(n);
}

TweenHandle Tweens::ScaleTo(SceneNode& node, Vec3 end, float duration) {
  SceneNode* n = &node;
  return To([n] { return n->LocalScale(); }, [n](Vec3 s) { n->SetLocalScale(s); }, end, duration)
      .SetTarget(n);
}

TweenHandle Tweens::ScaleTo(SceneNode& node, float end, float duration) {
  return ScaleTo(node, Vec3(end, end, end), duration);
}

TweenHandle Tweens::ColorTo(SpriteView& sprite, Rgba end, float duration) {
  SpriteView* v = &sprite;
  return To([v] { return v->Color(); }, [v](Rgba c) { v->SetColor(c); }, end, duration).SetTarget(v);
}

TweenHandle Tweens::FadeTo(SpriteView& sprite, float alpha, float duration) {
  SpriteView* v = &sprite;
  return To([v] { return v->Color().a; },
            [v](float a) {
              Rgba c = v->Color();
              c.a = a;
              v->SetColor(c);
            },
            alpha, duration)
      .SetTarget(v);
}

TweenHandle Tweens::ShakePosition(SceneNode& node, float duration, Vec3 strength, int vibrato,
                                  float randomness, bool snapping, bool fadeOut) {
  const uint32_t i = impl_->Allocate();
  Impl::Slot& s = impl_->At(i);
  s.duration = std::max(0.0f, duration);
  s.access.emplace<Shake>(Shake{&node, strength, std::max(1, vibrato), std::clamp(randomness, 0.0f, 180.0f),
                                snapping, fadeOut, ++impl_->shakes});
  s.target = Ref<const Object>(&node);
  return impl_->Handle(i);
}

TweenHandle Tweens::Sequence() {
  const uint32_t i = impl_->Allocate();
  impl_->At(i).kind = Kind::Sequence;
  return impl_->Handle(i);
}

TweenHandle Tweens::DelayedCall(float delay, TweenCallback callback, bool ignoreTimeScale) {
  const uint32_t i = impl_->Allocate();
  Impl::Slot& s = impl_->At(i);
  s.delay = std::max(0.0f, delay);
  s.unscaled = ignoreTimeScale;
  s.onComplete = std::move(callback);
  return impl_->Handle(i);
}

void Tweens::KillAll() {
  Impl::BusyScope busy(*impl_);
  const size_t n = impl_->active.size();
  for (size_t k = 0; k < n; ++k) {
    const Impl::Entry e = impl_->active[k];
    const Impl::Slot& s = impl_->At(e.index);
    if (s.generation == e.generation && s.parent == kNone) impl_->KillSlot(e.index);
  }
}

int Tweens::Kill(const Object* target) {
  if (!target) return 0;
  Impl::BusyScope busy(*impl_);
  int killed = 0;
  const size_t n = impl_->active.size();
  for (size_t k = 0; k < n; ++k) {
    const Impl::Entry e = impl_->active[k];
    const Impl::Slot& s = impl_->At(e.index);
    if (s.generation != e.generation || s.state != State::Active || s.parent != kNone) continue;
    if (!impl_->Targets(s, target)) continue;
    impl_->KillSlot(e.index);
    ++killed;
  }
  return killed;
}

int Tweens::ActiveCount() const {
  int count = 0;
  for (const Impl::Entry& e : impl_->active) {
    const Impl::Slot& s = impl_->At(e.index);
    if (s.generation == e.generation && s.state == State::Active && s.parent == kNone) ++count;
  }
  return count;
}

void Tweens::Update(float scaledDt, float unscaledDt) { impl_->Update(scaledDt, unscaledDt); }

}  // namespace gf
