#include "platform/SpriteView.h"

#include "platform/SceneNode.h"

namespace gf {

// The render list keeps its sprites sorted until told the order changed.
void SpriteView::SetSortingOrder(int order) {
  if (order == sortingOrder_) return;
  sortingOrder_ = order;
  SceneNode::TreeChanged();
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
