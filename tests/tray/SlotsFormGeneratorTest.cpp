/*
 * Checks how GroupColorsInsideForm deals a form's colour ids out again. Each case builds a form
 * from rows of ids, regroups it in place and reads it back as rows; the number and lengths of the
 * rows stay, while the ids come out ascending in reading order.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "tray/SlotsFormGenerator.h"

namespace gf {
namespace {

using Rows = std::vector<std::vector<int>>;

SlotsForm MakeForm(const Rows& rows) {
  SlotsForm form;
  for (const auto& r : rows) {
    SlotsRow row;
    for (int id : r) row.slots.push_back({static_cast<ColorId>(id)});
    form.rows.push_back(row);
  }
  return form;
}

// The inverse of MakeForm. An empty row gives an empty inner vector, so the comparison covers the
// row count too.
Rows Read(const SlotsForm& form) {
  Rows rows;
  for (const auto& row : form.rows) {
    rows.emplace_back();
    for (const auto& slot : row.slots) rows.back().push_back(static_cast<int>(slot.colorId));
  }
  return rows;
}

// For example {{2, 1}, {1}, {2, 2, 1}} reads as 2 1 1 2 2 1, sorts to 1 1 1 2 2 2 and is dealt
// back into rows of 2, 1 and 3.
struct GroupingCase {
  // Also becomes the gtest name, so it must be unique and free of spaces.
  const char* name;
  Rows before;
  Rows after;
};

void PrintTo(const GroupingCase& c, std::ostream* os) { *os << c.name; }

class GroupColorsInsideFormTest : public ::testing::TestWithParam<GroupingCase> {};

TEST_P(GroupColorsInsideFormTest, RegroupsInReadingOrder) {
  SlotsForm form = MakeForm(GetParam().before);
  SlotsFormGenerator::GroupColorsInsideForm(form);
  EXPECT_EQ(Read(form), GetParam().after);
}

// Blue 1, Red 2, Yellow 3, None 0, Cell 1000.
INSTANTIATE_TEST_SUITE_P(
    Cases, GroupColorsInsideFormTest,
    ::testing::Values(
        GroupingCase{"HoleMovesFromMiddleRowToTopLeft",
                     {{2, 1, 2}, {0, 1, 3}, {2, 1, 1}},
                     {{0, 1, 1}, {1, 1, 2}, {2, 2, 3}}},
        GroupingCase{"RaggedRowsKeepTheirLengths",
                     {{2, 1}, {1}, {2, 2, 1}},
                     {{1, 1}, {1}, {2, 2, 2}}},
        GroupingCase{"HolesSpillPastAShortTopRow", {{2}, {0, 1, 0}}, {{0}, {0, 1, 2}}},
        GroupingCase{"CellIdSortsLast", {{1000, 1}, {3, 0}}, {{0, 1}, {3, 1000}}},
        GroupingCase{"AlreadySortedIsUnchanged", {{1, 1, 2}, {3}}, {{1, 1, 2}, {3}}},
        GroupingCase{"OneColourIsUnchanged", {{4, 4}, {4, 4}}, {{4, 4}, {4, 4}}},
        GroupingCase{"EmptyRowsAreUnchanged", {{}, {}}, {{}, {}}},
        GroupingCase{"NoRows", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace gf
