/*
 * Builds forms from rows of colour numbers and checks where their slots stand, how large the
 * background is and what a form without slots answers. A 0 in a row is a hole: it gets no slot but
 * keeps its column. Each test instantiates a form from its template first and calls Build
 * afterwards, since Build is what creates the slots.
 */
#include <gtest/gtest.h>

#include "tests/tray/TrayFixture.h"
#include "tray/FormTemplate.h"
#include "tray/FormView.h"

namespace gf::testing {
namespace {

// Slots are one unit apart and centred by the widest row and the number of rows. With four columns
// the first x is -(4 - 1) / 2 = -1.5.
struct LayoutCase {
  const char* name;
  Rows rows;
  std::vector<Vec2> slots;  // local positions in reading order
  // A three by three form has scale 1, so each axis is the count divided by 3: one row of four
  // gives 4/3 by 1/3.
  Vec2 backgroundScale;
};

// GoogleTest picks this up to print the case's name in failure messages.
void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }

// TrayFixture is already a test fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FormLayoutTest : public TrayFixture, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(FormLayoutTest, SlotsStandOnTheSharedColumnsCentredOnTheContainer) {
  SceneNode& parent = engine.scene.CreateNode("Forms");
  FormView& form = FormTemplate(FormSettings{}, SlotTemplate(SlotSettings{}, &library))
                       .Instantiate(parent);
  form.Build(MakeForm(GetParam().rows));

  ASSERT_EQ(form.slots.size(), GetParam().slots.size());
  for (size_t i = 0; i < form.slots.size(); ++i) {
    EXPECT_FLOAT_EQ(form.slots[i]->Node().LocalPosition().x, GetParam().slots[i].x) << i;
    EXPECT_FLOAT_EQ(form.slots[i]->Node().LocalPosition().y, GetParam().slots[i].y) << i;
  }
  // Counting the children as well shows that a hole leaves no empty node behind.
  EXPECT_EQ(form.slotsContainer->ChildCount(), GetParam().slots.size());
  EXPECT_FLOAT_EQ(form.background->LocalScale().x, GetParam().backgroundScale.x);
  EXPECT_FLOAT_EQ(form.background->LocalScale().y, GetParam().backgroundScale.y);
  EXPECT_EQ(form.cap->LocalScale(), form.background->LocalScale());
}

// Short rows start at the shared left column and are not centred on their own: the single slot in
// RowsOfThreeOneAndTwo stands at x = -1. In the first case the hole is skipped, so the list starts
// at (0, 1) and has eight entries.
INSTANTIATE_TEST_SUITE_P(
    Layouts, FormLayoutTest,
    ::testing::Values(
        LayoutCase{"ThreeByThreeWithTopLeftHole",
                   {{0, 1, 1}, {1, 1, 2}, {2, 2, 3}},
                   {{0, 1}, {1, 1}, {-1, 0}, {0, 0}, {1, 0}, {-1, -1}, {0, -1}, {1, -1}},
                   {1, 1}},
        LayoutCase{"RowsOfThreeOneAndTwo",
                   {{1, 1, 1}, {2}, {3, 3}},
                   {{-1, 1}, {0, 1}, {1, 1}, {-1, 0}, {-1, -1}, {0, -1}},
                   {1, 1}},
        LayoutCase{"OneRowOfFour",
                   {{1, 1, 2, 2}},
                   {{-1.5f, 0}, {-0.5f, 0}, {0.5f, 0}, {1.5f, 0}},
                   {4.0f / 3, 1.0f / 3}},
        LayoutCase{"TwoByTwo", {{1, 1}, {2, 2}}, {{-0.5f, 0.5f}, {0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, -0.5f}}, {2.0f / 3, 2.0f / 3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrayFixture, FormSlotsTakeTheirTintAndPutTheLidAway) {
  SceneNode& parent = engine.scene.CreateNode("Forms");
  FormView& form = FormTemplate(FormSettings{}, SlotTemplate(SlotSettings{}, &library))
                       .Instantiate(parent);
  form.Build(MakeForm({{kRed, kBlue}}));
  // Good only until the next Build, which replaces the slots.
  SlotView& red = *form.slots[0];
  EXPECT_EQ(red.colorId, ColorId::Red);
  EXPECT_EQ(red.spriteRenderer->Color(), library.Get(ColorId::Red).color);
  EXPECT_FALSE(red.slotTop->ActiveSelf());
  // Rebuilding replaces the slots.
  form.Build(MakeForm({{kGreen}}));
  // The old nodes get one frame to leave the container before its children are counted.
  Frames(1);
  ASSERT_EQ(form.slots.size(), 1u);
  EXPECT_EQ(form.slotsContainer->ChildCount(), 1u);
}

// With no slots there is none left to fill, so the form counts as full. TryPlace is called even
// though CanPlace says no, because it has to refuse by itself.
TEST_F(TrayFixture, AFormOfHolesOnlyIsFullAndTakesNothing) {
  SceneNode& parent = engine.scene.CreateNode("Forms");
  FormView& form = FormTemplate(FormSettings{}, SlotTemplate(SlotSettings{}, &library))
                       .Instantiate(parent);
  form.Build(MakeForm({{0, 0}, {0}}));
  Cell& cell = MakeCell(kRed);
  EXPECT_TRUE(form.slots.empty());
  EXPECT_TRUE(form.IsFull());
  EXPECT_EQ(form.CountFree(), 0);
  EXPECT_FALSE(form.CanPlace(cell));
  EXPECT_FALSE(form.TryPlace(cell));
}

}  // namespace
}  // namespace gf::testing
