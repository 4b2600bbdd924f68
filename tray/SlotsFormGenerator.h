// Rearranges a form's colours before it is shown, so that each colour is one
// unbroken run in reading order and the holes gather at the top left.
#pragma once

#include "records/SlotsForm.h"

namespace gf {

class SlotsFormGenerator {
 public:
  SlotsFormGenerator() = delete;

  // Sorts the colours by their numeric id across the whole form, keeping
  // every row's length, and writes them back in reading order.
  static void GroupColorsInsideForm(SlotsForm& form);
};

}  // namespace gf
