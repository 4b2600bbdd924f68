// The tray's placement rule on plain numbers: which shown form takes a
// removed cell, else which buffer slot, and the refill and second try when
// neither does. The forms manager places live cells by it and the solver
// predicts play by it, so the two cannot drift apart.
#pragma once

#include <cstdint>
#include <span>

namespace gf {

class TrayPlacement final {
 public:
  // What one shown form offers a removed cell.
  struct FormOffer {
    bool takesColor = false;  // a free slot of the cell's colour
    int freeSlots = 0;        // free slots of any colour
  };
  enum class Where : std::uint8_t { Form, Buffer, Nowhere };
  struct Placement {
    Where where = Where::Nowhere;
    int index = -1;  // in the shown forms' list, or among the buffer slots
  };

  // Of the shown forms that take the cell's colour, the one with the fewest
  // free slots, the earlier in the list on a tie; else the leftmost free
  // buffer slot (`bufferOccupied` is zero for a free slot); else nowhere.
  static Placement Place(std::span<const FormOffer> shown, std::span<const std::int8_t> bufferOccupied);

  // The step for one removed cell, for the live tray and the solver's
  // picture of it alike: its placement; when nothing takes it, a refill
  // from the buffer (which can free buffer room, never form room) and the
  // placement again. Nowhere after that is the loss, which the caller
  // declares. `tray` gives Place() for the cell, and what Refill needs.
  template <typename Tray>
  static Placement PlaceRemoved(Tray& tray) {
    if (const Placement first = tray.Place(); first.where != Where::Nowhere) return first;
    Refill(tray);
    return tray.Place();
  }

  // The refill: each buffered cell, in buffer order, goes to the first shown
  // form that takes it. `tray` gives BufferSize(), BufferOccupied(slot),
  // FormCount(), MoveToForm(slot, form) (false when the form does not take
  // the cell) and AfterBufferSlot(slot), called for each occupied slot once
  // its cell has moved or stayed.
  template <typename Tray>
  static void Refill(Tray& tray) {
    for (int slot = 0; slot < tray.BufferSize(); ++slot) {
      if (!tray.BufferOccupied(slot)) continue;
      for (int form = 0; form < tray.FormCount(); ++form)
        if (tray.MoveToForm(slot, form)) break;
      tray.AfterBufferSlot(slot);
    }
  }

  TrayPlacement() = delete;
};

}  // namespace gf
