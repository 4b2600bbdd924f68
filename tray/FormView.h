// One form on screen: the grid of slots built from a form's data, the
// background sized to it, the cap that closes over it when it is complete,
// and the praise that pops up then.
#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"
#include "tray/SlotTemplate.h"
#include "tray/SlotView.h"
#include "records/SlotsForm.h"

namespace gf {

class Cell;

class FormView final : public Component {
 public:
  // The background and cap art are drawn for a 3 x 3 form at scale 1.
  static constexpr float kArtCells = 3;

  FormView() { DisableUpdates(); }

  // Designer fields.
  SlotTemplate slotTemplate;
  float cellSpacing = 1;
  Ref<SceneNode> slotsContainer;  // its origin is the centre of the grid
  Ref<SceneNode> background;
  Ref<SceneNode> cap;
  Ref<SpriteView> praiseRenderer;
  std::vector<std::string> praiseSprites;
  Ref<SpriteView> capRenderer;
  Ref<SceneNode> capContainer;
  // Reading order, holes skipped.
  std::vector<Ref<SlotView>> slots;

  void Build(const SlotsForm& form);
  void UpdateBackgroundSize(int cols, int rows);
  void Clear();
  bool CanPlace(const Cell& cell) const;
  int CountFree() const;
  bool TryPlace(Cell& cell);
  bool IsFull() const;
  void PlayPraise();
};

}  // namespace gf
