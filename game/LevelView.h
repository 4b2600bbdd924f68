// A label that shows "Level {0}" with the current level's number each time
// the panel holding it appears, so a result window names the level played.
#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gf {

class UiLabel;

class LevelView final : public Component {
 public:
  // Designer-set.
  Ref<UiLabel> levelText;

  LevelView() { DisableUpdates(); }

  void Refresh();

 protected:
  void OnEnable() override { Refresh(); }
};

}  // namespace gf
