/*
 * Assembles the tray under a board node: a child for the forms, a child carrying the buffer frame,
 * and a FormsManager on the board node itself, filled from the level's tray data and the
 * designer's settings.
 */
#include "tray/TrayTemplate.h"

#include <cassert>

#include "level/LevelList.h"
#include "platform/render/SpriteView.h"
#include "tray/FormsManager.h"

namespace gf {

FormsManager& AddFormsManager(SceneNode& boardNode, const TrayData& tray,
                              const CellLibrary& library, const TraySettings& settings) {
  assert(!boardNode.ActiveInHierarchy() && "the manager must wake with its fields set");
  SceneNode& formsRoot = boardNode.CreateChild("Forms");
  // Only the forms shrink, not the buffer row: at the default 0.8 a slot 0.92 wide comes out 0.736
  // wide.
  formsRoot.SetLocalScale({settings.formsScale, settings.formsScale, 1});
  SceneNode& bufferRoot = boardNode.CreateChild("Buffer");
  auto& frame = bufferRoot.AddComponent<SpriteView>(settings.bufferFrameSprite);
  frame.SetSize(settings.bufferFrameSize);
  frame.SetSortingOrder(settings.bufferFrameSortingOrder);

  auto& manager = boardNode.AddComponent<FormsManager>();
  manager.formsCount = tray.formsCount;
  manager.width = tray.width;
  manager.height = tray.height;
  manager.forms = tray.forms;
  manager.formsRoot = &formsRoot;
  manager.bufferRoot = &bufferRoot;
  // The slot templates keep a bare pointer to the library, so it must outlive the tray.
  manager.formTemplate = FormTemplate(settings.form, SlotTemplate(settings.formSlot, &library));
  manager.slotTemplate = SlotTemplate(settings.bufferSlot, &library);
  return manager;
}

}  // namespace gf
