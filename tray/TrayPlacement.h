// The tray's placement rule on plain numbers: which shown form takes a
// removed cell, else which buffer slot. The forms manager places live cells
// by it and the solver predicts play by it, so the two cannot drift apart.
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

  TrayPlacement() = delete;
};

}  // namespace gf
