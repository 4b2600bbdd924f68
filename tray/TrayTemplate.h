// The tray part of a board template: the forms root, the buffer root with its
// frame sprite, and the FormsManager on the board's node with the level's
// forms and the designer's form and slot templates.
#pragma once

#include <string>

#include "platform/core/Math.h"
#include "platform/scene/SceneNode.h"
#include "tray/FormTemplate.h"
#include "tray/SlotTemplate.h"

namespace gf {

class CellLibrary;
class FormsManager;
struct TrayData;

struct TraySettings {
  FormSettings form;
  // The shown forms are drawn smaller than the board's cells, so that three
  // forms three slots wide fit across the portrait screen.
  float formsScale = 0.8f;
  SlotSettings formSlot;
  // Buffer slots have no lid, so a buffered cell stays in sight; their dashed,
  // see-through well keeps them apart from form slots of every colour.
  SlotSettings bufferSlot = [] {
    SlotSettings s;
    s.hasLid = false;
    s.sprite = "slot_buffer";
    return s;
  }();
  std::string bufferFrameSprite = "form_bg";
  Vec2 bufferFrameSize{6.9f, 1.25f};  // the width follows the slot count
  int bufferFrameSortingOrder = 10;
};

// Adds the tray to a board node that is still being built (inactive in the
// hierarchy, so that the manager wakes with its fields set).
FormsManager& AddFormsManager(SceneNode& boardNode, const TrayData& tray,
                              const CellLibrary& library, const TraySettings& settings = {});

}  // namespace gf
