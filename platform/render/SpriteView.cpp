#include "platform/render/SpriteView.h"

#include <algorithm>

#include "platform/scene/SceneNode.h"

namespace gf {

void SpriteView::Changed() {
  constexpr size_t kKept = 4096;
  if (changedSprites_.size() == kKept) {
    changedSprites_.clear();
    firstChangeAt_ = lookClock_ + 1;
  }
  Unlog();
  loggedAt_ = ++lookClock_;
  changedSprites_.push_back(this);
}

// A list that reads the record after its tree changed must find no sprite
// gone since, and one that changed often costs it one entry.
void SpriteView::Unlog() {
  if (loggedAt_ >= firstChangeAt_) changedSprites_[static_cast<size_t>(loggedAt_ - firstChangeAt_)] = nullptr;
  loggedAt_ = 0;
}

bool SpriteView::ChangedSince(uint64_t clock, std::span<const SpriteView* const>& out) {
  if (clock + 1 < firstChangeAt_) return false;
  const size_t from = static_cast<size_t>(clock + 1 - firstChangeAt_);
  out = std::span<const SpriteView* const>(changedSprites_).subspan(std::min(from, changedSprites_.size()));
  return true;
}

// The render list keeps its sprites sorted until told the order changed.
void SpriteView::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  Node().TreeChanged();
}

float SpriteView::GetFloat(const std::string& name, float fallback) const {
  for (const auto& [key, value] : floats_)
    if (key == name) return value;
  return fallback;
}

void SpriteView::SetFloat(const std::string& name, float value) {
  Changed();
  for (auto& [key, v] : floats_)
    if (key == name) {
      v = value;
      return;
    }
  floats_.emplace_back(name, value);
}

}  // namespace gf
