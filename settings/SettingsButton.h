// The on-screen toggle of one of the switches: flips it, starts or stops the
// music for the sound switch, and shows the switch's state in its icon.
#pragma once

#include <functional>
#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"

namespace gf {

class UiImage;

class SettingsButton final : public Component {
 public:
  enum class Type { Sound = 0, Vibration = 1, Symbols = 2, Motion = 3 };

  // Designer-set.
  Type type = Type::Sound;
  Ref<UiImage> icon;
  std::string onSprite;
  std::string offSprite;
  // Runs after every toggle: whatever shows the switch's effect redraws.
  std::function<void()> onToggled;

  // The button's click action.
  void Toggle();
  // Shows the switch as it is stored now.
  void Refresh();

 protected:
  void Start() override { Refresh(); }

 private:
  bool SwitchIsOn() const;
};

}  // namespace gf
