// Keeps a screen-space UI element over a point of the world: a burst that
// belongs to a hand drawn among the board's sprites must spark where the
// hand's fingertip is on screen.
#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class UiElement;

class WorldPointAnchor final : public Component {
 public:
  Ref<UiElement> element;
  Ref<SceneNode> target;

  WorldPointAnchor() { ReceivePreRender(); }

  // Moves the element's centre over the target's screen point now.
  void Follow();

 protected:
  void OnEnable() override { Follow(); }
  void PreRender() override { Follow(); }
};

}  // namespace gf
