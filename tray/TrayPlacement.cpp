/*
 * Scans the shown forms once for the best taker and turns to the buffer row only when none
 * qualifies.
 */
#include "tray/TrayPlacement.h"

#include <climits>

namespace gf {

TrayPlacement::Placement TrayPlacement::Place(std::span<const FormOffer> shown,
                                              std::span<const std::int8_t> bufferOccupied) {
  Placement choice;
  int best = INT_MAX;
  for (size_t i = 0; i < shown.size(); ++i) {
    // The >= keeps the earlier form on a tie: with 4, 2 and 2 free slots, all taking the colour,
    // index 1 wins.
    if (!shown[i].takesColor || shown[i].freeSlots >= best) continue;
    best = shown[i].freeSlots;
    choice = {Where::Form, static_cast<int>(i)};
  }
  if (choice.where == Where::Form) return choice;
  for (size_t i = 0; i < bufferOccupied.size(); ++i)
    if (bufferOccupied[i] == 0) return {Where::Buffer, static_cast<int>(i)};
  return {};
}

}  // namespace gf
