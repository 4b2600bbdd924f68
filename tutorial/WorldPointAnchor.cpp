#include "tutorial/WorldPointAnchor.h"

#include "platform/engine/Engine.h"
#include "platform/ui/UiElement.h"

namespace gf {

void WorldPointAnchor::Follow() {
  UiElement* ui = element.Get();
  const SceneNode* point = target.Get();
  if (!ui || !point) return;
  const Vec2 screen = Engine::Get().camera.WorldToScreenPoint(point->WorldPosition());
  // A UI element adds its node's world position to its layout as pixels;
  // under a world node that is a position in world units, taken back out
  // here. Measured on the screen itself: the point is a screen point.
  UiLayout layout = ui->Layout();
  layout.onScreen = true;
  layout.anchorMin = layout.anchorMax = {0, 0};
  layout.offset = screen - ui->Node().WorldPosition().XY();
  ui->SetLayout(layout);
}

}  // namespace gf
