// Keeps a node over another one in the x-y plane. The tutorial's hand uses
// it to stay on its cell while the level's intro zooms and the player pans.
#pragma once

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class NodeFollower final : public Component {
 public:
  Ref<SceneNode> target;

  NodeFollower() { ReceivePreRender(); }

  // Moves over the target now (z = 0); nothing once the target is gone.
  void Follow();

 protected:
  // After the tweens: the intro's zoom moves the board in them.
  void PreRender() override { Follow(); }
};

}  // namespace gf
