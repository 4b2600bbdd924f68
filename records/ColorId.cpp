/*
 * Names each declared colour through a switch without a default, so compilers that warn about
 * unhandled enumerators can flag a new colour left unnamed.
 */
#include "records/ColorId.h"

namespace gf {

std::string_view ColorIdName(ColorId id) {
  switch (id) {
    case ColorId::None: return "None";
    case ColorId::Blue: return "Blue";
    case ColorId::Red: return "Red";
    case ColorId::Yellow: return "Yellow";
    case ColorId::Green: return "Green";
    case ColorId::Purple: return "Purple";
    case ColorId::Pink: return "Pink";
    case ColorId::Orange: return "Orange";
    case ColorId::Grey: return "Grey";
    case ColorId::White: return "White";
    case ColorId::Black: return "Black";
    case ColorId::Brown: return "Brown";
    case ColorId::Nude: return "Nude";
    case ColorId::Cell: return "Cell";
  }
  // Reached when a number matching no enumerator, such as 13, was cast to ColorId.
  return "?";
}

}  // namespace gf
