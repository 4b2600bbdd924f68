/*
 * Builds the node tree of one form and wires a FormView to it. The form comes out without slots,
 * its cap and praise inactive; FormView::Build fills the slots and scales the art, and the
 * completion later shows the cap and praise.
 */
#include "tray/FormTemplate.h"

#include "platform/render/SpriteView.h"
#include "tray/FormView.h"

namespace gf {
namespace {

SpriteView& AddSprite(SceneNode& node, const std::string& sprite, Vec2 size, int order) {
  auto& view = node.AddComponent<SpriteView>(sprite);
  view.SetSize(size);
  view.SetSortingOrder(order);
  return view;
}

}  // namespace

FormView& FormTemplate::Instantiate(SceneNode& parent) const {
  const FormSettings& s = settings;
  SceneNode& node = parent.CreateChild("Form");
  node.SetLocalPosition(s.localPosition);

  SceneNode& background = node.CreateChild("Background");
  AddSprite(background, s.backgroundSprite, s.backgroundSize, s.backgroundSortingOrder);
  SceneNode& slots = node.CreateChild("Slots");

  SceneNode& capContainer = node.CreateChild("CapContainer");
  capContainer.SetLocalPosition({0, s.capRestingY, 0});
  // The cap art has a node of its own inside the container: FormView scales the art to the grid,
  // while the completion moves and scales the container, so neither overwrites the other.
  SceneNode& cap = capContainer.CreateChild("Cap");
  SpriteView& capSprite = AddSprite(cap, s.capSprite, s.capSize, s.capSortingOrder);
  capContainer.SetActive(false);

  SceneNode& praise = node.CreateChild("Praise");
  praise.SetLocalPosition(s.praisePosition);
  SpriteView& praiseSprite =
      AddSprite(praise, s.praiseSprites.empty() ? "" : s.praiseSprites.front(), s.praiseSize,
                s.praiseSortingOrder);
  praise.SetActive(false);

  // Build relies on the slot template, spacing and container set here, so it must come after this
  // wiring.
  auto& form = node.AddComponent<FormView>();
  form.slotTemplate = slotTemplate;
  form.cellSpacing = s.cellSpacing;
  form.slotsContainer = &slots;
  form.background = &background;
  form.cap = &cap;
  form.capRenderer = &capSprite;
  form.capContainer = &capContainer;
  form.praiseRenderer = &praiseSprite;
  form.praiseSprites = s.praiseSprites;
  return form;
}

}  // namespace gf
