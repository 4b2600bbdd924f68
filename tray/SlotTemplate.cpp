/*
 * Builds one slot as a small node tree: the slot sprite on the root, a hidden symbol child and, if
 * the settings ask for it, a hidden lid child. A SlotView on the root is given references to them
 * and runs the slot from then on.
 */
#include "tray/SlotTemplate.h"

#include <string>

#include "platform/render/SpriteView.h"
#include "tray/SlotView.h"

namespace gf {

SlotView& SlotTemplate::Instantiate(SceneNode& parent) const {
  SceneNode& node = parent.CreateChild("Slot");
  auto& sprite = node.AddComponent<SpriteView>(settings.sprite);
  sprite.SetSize(settings.size);
  sprite.SetSortingOrder(settings.sortingOrder);

  auto& slot = node.AddComponent<SlotView>();
  slot.spriteRenderer = &sprite;
  slot.cellLibrary = cellLibrary;
  slot.dangerColor = settings.dangerColor;
  SceneNode& symbol = node.CreateChild("Symbol");
  auto& symbolSprite = symbol.AddComponent<SpriteView>(std::string());
  symbolSprite.SetSize({settings.symbolSize, settings.symbolSize});
  symbolSprite.SetSortingOrder(settings.symbolSortingOrder);
  // Starts hidden; SlotView::RefreshSymbol() decides later whether it shows.
  symbol.SetActive(false);
  slot.symbolRenderer = &symbolSprite;
  // Without a lid slotTop stays null, and SlotView::OnAllGrains() then ends a placement at the
  // last grain.
  if (settings.hasLid) {
    SceneNode& lid = node.CreateChild("Lid");
    lid.SetLocalPosition({0, settings.lidRestingY, 0});
    auto& lidSprite = lid.AddComponent<SpriteView>(settings.lidSprite);
    lidSprite.SetSize(settings.lidSize);
    lidSprite.SetSortingOrder(settings.lidSortingOrder);
    lid.SetActive(false);
    slot.slotTop = &lid;
    slot.slotTopRender = &lidSprite;
  }
  return slot;
}

}  // namespace gf
