// The form object copied for every shown form: slots container, background,
// cap (inactive until the form is complete) and praise sprite, with the
// designer's values.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/SceneNode.h"
#include "tray/SlotTemplate.h"

namespace gf {

class FormView;

struct FormSettings {
  float cellSpacing = 1;
  // Where a form starts its entry slide at level start (it slides to y 0).
  Vec3 localPosition{0, -3, 0};
  // Background and cap art, drawn for a 3 x 3 form at scale 1.
  std::string backgroundSprite = "form_bg";
  Vec2 backgroundSize{3.3f, 3.3f};
  int backgroundSortingOrder = 10;
  std::string capSprite = "cap";
  Vec2 capSize{3.3f, 3.3f};
  int capSortingOrder = 50;
  // The cap container waits above the form; the completion drops it to 0.
  float capRestingY = 1.0f;
  std::vector<std::string> praiseSprites{"praise_1", "praise_2", "praise_3"};
  Vec2 praiseSize{3, 1.2f};
  Vec3 praisePosition{0, 0, 0};
  int praiseSortingOrder = 60;
};

class FormTemplate {
 public:
  FormTemplate() = default;
  FormTemplate(FormSettings settings, SlotTemplate slotTemplate)
      : settings(std::move(settings)), slotTemplate(std::move(slotTemplate)) {}

  // A new, empty form under `parent`, at the template's local position.
  FormView& Instantiate(SceneNode& parent) const;

  FormSettings settings;
  SlotTemplate slotTemplate;
};

}  // namespace gf
