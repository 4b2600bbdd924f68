/*
 * Runs TrayPlacement::Place on small tables of shown forms and buffer contents and checks the
 * place it picks. A form that takes the colour comes before the buffer, and among several the one
 * with the fewest free slots wins, the earlier on a tie. Next comes the leftmost free buffer slot,
 * and failing both the answer is Nowhere with index -1.
 */
#include "tray/TrayPlacement.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace gf {
namespace {

using Where = TrayPlacement::Where;
using Offer = TrayPlacement::FormOffer;

struct Case {
  std::string name;
  std::vector<Offer> shown;
  std::vector<std::int8_t> buffer;  // zero: free
  Where where;
  // Counts forms or buffer slots, depending on where.
  int index;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class TrayPlacementTest : public ::testing::TestWithParam<Case> {};

TEST_P(TrayPlacementTest, PlacesByTheTraysRule) {
  const Case& c = GetParam();
  const TrayPlacement::Placement p = TrayPlacement::Place(c.shown, c.buffer);
  EXPECT_EQ(p.where, c.where);
  EXPECT_EQ(p.index, c.index);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TrayPlacementTest,
    ::testing::Values(
        Case{"FewestFreeSlotsWins", {{true, 5}, {true, 2}, {true, 3}}, {0, 0}, Where::Form, 1},
        Case{"EarlierFormOnATie", {{true, 4}, {true, 2}, {true, 2}}, {0}, Where::Form, 1},
        Case{"FormWithoutTheColourIsPassedOver", {{false, 1}, {true, 6}}, {0}, Where::Form, 1},
        Case{"LeftmostFreeBufferSlot", {{false, 1}, {false, 2}}, {3, 0, 0}, Where::Buffer, 1},
        Case{"NoFormsShown", {}, {0}, Where::Buffer, 0},
        Case{"NowhereWhenTheBufferIsFull", {{false, 3}}, {1, 2, 4}, Where::Nowhere, -1},
        Case{"NowhereWithoutBufferSlots", {}, {}, Where::Nowhere, -1}),
    [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

}  // namespace
}  // namespace gf
