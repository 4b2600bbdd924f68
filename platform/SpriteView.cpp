#include "platform/SpriteView.h"

namespace gf {

float SpriteView::GetFloat(const std::string& name, float fallback) const {
  for (const auto& [key, value] : floats_)
    if (key == name) return value;
  return fallback;
}

void SpriteView::SetFloat(const std::string& name, float value) {
  for (auto& [key, v] : floats_)
    if (key == name) {
      v = value;
      return;
    }
  floats_.emplace_back(name, value);
}

}  // namespace gf
