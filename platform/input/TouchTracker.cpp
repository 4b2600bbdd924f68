#include "platform/input/TouchTracker.h"

#include <algorithm>

namespace gf {

namespace {

bool Lifts(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

}  // namespace

// A pointer is down from its press until its release is queued.
bool TouchTracker::IsLive(const Pointer& p) {
  return !p.ended && (p.pending.empty() || !Lifts(p.pending.back().phase));
}

TouchTracker::Pointer* TouchTracker::Find(int64_t key) {
  for (Pointer& p : pointers_)
    if (p.key == key && IsLive(p)) return &p;
  return nullptr;
}

bool TouchTracker::IsDown(int64_t key) const {
  return std::any_of(pointers_.begin(), pointers_.end(),
                     [key](const Pointer& p) { return p.key == key && IsLive(p); });
}

// A pointer whose release has been reported gives its id back at once.
int TouchTracker::FreeFingerId() const {
  for (int id = 0;; ++id)
    if (std::none_of(pointers_.begin(), pointers_.end(),
                     [id](const Pointer& p) { return p.fingerId == id && !p.ended; }))
      return id;
}

void TouchTracker::Down(int64_t key, Vec2 position) {
  // A second press of a pointer that is down (a lost release) lifts it first.
  if (Find(key)) Up(key, position);
  pointers_.push_back({key, FreeFingerId(), position, {{TouchPhase::Began, position}}, false});
}

// Moves between two phase changes merge into one: only the latest position
// of a frame matters.
void TouchTracker::Move(int64_t key, Vec2 position) {
  Pointer* p = Find(key);
  if (!p) return;
  if (!p->pending.empty() && p->pending.back().phase == TouchPhase::Moved)
    p->pending.back().position = position;
  else
    p->pending.push_back({TouchPhase::Moved, position});
}

void TouchTracker::Up(int64_t key, Vec2 position) {
  if (Pointer* p = Find(key)) p->pending.push_back({TouchPhase::Ended, position});
}

void TouchTracker::Cancel(int64_t key) {
  if (Pointer* p = Find(key)) p->pending.push_back({TouchPhase::Canceled, p->position});
}

void TouchTracker::CancelAll() {
  for (Pointer& p : pointers_)
    if (IsLive(p)) p.pending.push_back({TouchPhase::Canceled, p.position});
}

std::vector<Touch> TouchTracker::NextFrame() {
  std::erase_if(pointers_, [](const Pointer& p) { return p.ended; });
  std::vector<Touch> touches;
  for (Pointer& p : pointers_) {
    TouchPhase phase = TouchPhase::Stationary;
    if (!p.pending.empty()) {
      const Event e = p.pending.front();
      p.pending.pop_front();
      phase = e.phase;
      p.position = e.position;
    }
    p.ended = Lifts(phase);
    touches.push_back({p.fingerId, phase, p.position});
  }
  std::sort(touches.begin(), touches.end(),
            [](const Touch& a, const Touch& b) { return a.fingerId < b.fingerId; });
  return touches;
}

}  // namespace gf
