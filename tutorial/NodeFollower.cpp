/*
 * Copies the target's x and y before each render, pinning z to 0.
 */
#include "tutorial/NodeFollower.h"

namespace gf {

void NodeFollower::Follow() {
  const SceneNode* over = target.Get();
  if (!over) return;
  const Vec3 at = over->WorldPosition();
  Node().SetWorldPosition({at.x, at.y, 0});
}

}  // namespace gf
