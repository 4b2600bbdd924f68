// The words of a lesson window, for fingers or for a mouse: a lesson asks
// for what the player's device can do ("Pinch or scroll to zoom" where
// there is a mouse), and changes its words when a mouse turns up, or when
// the player picks another language.
#pragma once

#include <string>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/ui/UiLabel.h"

namespace gf {

class LessonWords final : public Component {
 public:
  // The keys of the two lines' texts.
  struct Lines {
    std::string first, second;
  };

  Ref<UiLabel> firstLine, secondLine;
  Lines touch, mouse;

  // It stays in the update walk: the scene starts only the components in
  // it, and only started ones are called before the picture.
  LessonWords() { ReceivePreRender(); }

  // The lines' keys for the device in use now.
  const Lines& Current() const;

 protected:
  void OnEnable() override { Refresh(); }
  // Before every picture: the first wheel turn (or another language) may
  // have come this frame.
  void PreRender() override { Refresh(); }

 private:
  void Refresh();
};

}  // namespace gf
