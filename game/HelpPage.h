// The help page's own keys: Up and Down scroll the credits a few lines at a
// time, as the wheel does (Escape closing the page is the controls' part).
#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gf {

class UiScrollView;

class HelpPage final : public Component {
 public:
  // Designer-set.
  Ref<UiScrollView> credits;

 protected:
  void Update() override;
};

}  // namespace gf
