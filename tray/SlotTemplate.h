// The slot object copied for every slot of a form and of the buffer row: the
// slot sprite, an optional lid resting above it, and the designer's values.
#pragma once

#include <string>
#include <utility>

#include "platform/core/Math.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class CellLibrary;
class SlotView;

struct SlotSettings {
  std::string sprite = "slot";
  Vec2 size{0.92f, 0.92f};
  int sortingOrder = 20;
  // Form slots need a lid; a buffer slot may go without one, and then its
  // placement ends as soon as the last grain is in.
  bool hasLid = true;
  std::string lidSprite = "lid";
  Vec2 lidSize{0.96f, 0.96f};
  // Above the placed cell's sprites (which sort from 30 up).
  int lidSortingOrder = 45;
  // Where the lid rests in the template; its drop always ends at 0.
  float lidRestingY = 0.45f;
  Rgba dangerColor{1, 0.35f, 0.35f, 1};
  // The colour-blind symbol of a form slot waiting for its colour: over the
  // slot, under the cell that lands in it.
  float symbolSize = 0.5f;
  int symbolSortingOrder = 25;
};

class SlotTemplate {
 public:
  SlotTemplate() = default;
  explicit SlotTemplate(SlotSettings settings, const CellLibrary* library = nullptr)
      : settings(std::move(settings)), cellLibrary(library) {}

  // A new slot node under `parent`, at its local origin.
  SlotView& Instantiate(SceneNode& parent) const;

  SlotSettings settings;
  const CellLibrary* cellLibrary = nullptr;  // a shared asset, outlives every board
};

}  // namespace gf
