#include "tray/SlotsFormGenerator.h"

#include <algorithm>
#include <vector>

namespace gf {

void SlotsFormGenerator::GroupColorsInsideForm(SlotsForm& form) {
  std::vector<gf::ColorId> colors;
  for (const SlotsRow& row : form.rows)
    for (const SlotData& slot : row.slots) colors.push_back(slot.colorId);

  std::sort(colors.begin(), colors.end(), [](gf::ColorId a, gf::ColorId b) {
    return static_cast<int>(a) < static_cast<int>(b);
  });

  // One running index across rows: a colour's run may wrap onto the next row.
  size_t k = 0;
  for (SlotsRow& row : form.rows)
    for (SlotData& slot : row.slots) slot.colorId = colors[k++];
}

}  // namespace gf
