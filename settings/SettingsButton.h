// The on-screen toggle of one of the two switches: flips it, starts or stops
// the music for the sound switch, and shows the switch's state in its icon.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/Ref.h"

namespace gf {

class UiImage;

class SettingsButton final : public Component {
 public:
  enum class Type { Sound = 0, Vibration = 1 };

  // Designer-set.
  Type type = Type::Sound;
  Ref<UiImage> icon;
  std::string onSprite;
  std::string offSprite;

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
