/*
 * Plays the tray through its whole cycle: removed cells go to a form or to the buffer, full forms
 * rise away, and queued forms replace them and draw on the buffer. A slot is occupied as soon as
 * its cell is assigned, but it closes only after the sand has landed and the lid has come down,
 * and a form is full only when its slots are closed. Tests therefore check assignments right after
 * Remove and step frames before checking anything about closing, completion or replacement.
 * Form(i) and Buffer(i) follow the tray's current lists, so tests keep a pointer to a form that is
 * about to move or leave.
 */
#include <gtest/gtest.h>

#include "tests/tray/TrayFixture.h"

namespace gf::testing {
namespace {

using FormsManagerTest = TrayFixture;

float X(FormView& form) { return form.Node().LocalPosition().x; }
float Y(FormView& form) { return form.Node().LocalPosition().y; }

// The forms given are split between those shown and those waiting: 5 forms give three x values and
// 2 queued.
struct SpacingCase {
  int forms;
  std::vector<float> xs;
  size_t queued;
};

// Also used as the test's name suffix, so it must stay unique per case and hold only letters,
// digits and underscores.
std::string Name(const SpacingCase& c) { return std::to_string(c.forms) + "Forms"; }

void PrintTo(const SpacingCase& c, std::ostream* os) { *os << Name(c); }

class FormSpacingTest : public TrayFixture, public ::testing::WithParamInterface<SpacingCase> {};

// Shown forms stand 4 apart around 0, so three give -4, 0, 4 and two give -2, 2.
TEST_P(FormSpacingTest, InitShowsUpToThreeFormsCentredOnTheRoot) {
  std::vector<SlotsForm> forms(static_cast<size_t>(GetParam().forms), MakeForm({{kRed}}));
  MakeTray(forms, 5);
  ASSERT_EQ(Tray().activeForms.size(), GetParam().xs.size());
  for (size_t i = 0; i < GetParam().xs.size(); ++i) EXPECT_FLOAT_EQ(X(Form(i)), GetParam().xs[i]);
  EXPECT_EQ(Tray().formsQueue.size(), GetParam().queued);
  // Five buffer slots, 1.1 apart.
  ASSERT_EQ(Tray().bufferSlots.size(), 5u);
  // The row is centred too: the first of five stands at -(5 - 1) / 2 * 1.1 = -2.2.
  for (int i = 0; i < 5; ++i)
    EXPECT_NEAR(Buffer(static_cast<size_t>(i)).Node().LocalPosition().x, -2.2f + 1.1f * i, 1e-5f);
  // The forms slide from the template's height to 0.
  Seconds(0.35f);
  for (size_t i = 0; i < GetParam().xs.size(); ++i) EXPECT_FLOAT_EQ(Y(Form(i)), 0);
}

INSTANTIATE_TEST_SUITE_P(Spacing, FormSpacingTest,
                         ::testing::Values(SpacingCase{5, {-4, 0, 4}, 2}, SpacingCase{2, {-2, 2}, 0},
                                           SpacingCase{1, {0}, 0}),
                         [](const auto& info) { return Name(info.param); });

// The new order comes from where the forms stand, not from their order in the list. The form moved
// to x = -9 becomes Form(0) and goes to -2, and the former first form goes to 2.
TEST_F(FormsManagerTest, RecenteringSortsByXAndSpacesForTheFormsShown) {
  MakeTray({MakeForm({{kRed}}), MakeForm({{kRed}}), MakeForm({{kRed}})});
  FormView* right = &Form(2);
  FormView* left = &Form(0);
  Tray().activeForms.erase(Tray().activeForms.begin() + 1);
  right->Node().SetLocalPosition({-9, 0, 0});  // now leftmost
  Tray().RecenterActiveForms();
  // Recentering is a slide, so the positions are read only after it has had time to finish.
  Seconds(0.6f);
  ASSERT_EQ(Tray().activeForms.size(), 2u);
  EXPECT_EQ(&Form(0), right);
  EXPECT_FLOAT_EQ(X(*right), -2);
  EXPECT_FLOAT_EQ(X(*left), 2);
}

TEST_F(FormsManagerTest, PlacedCellLandsInItsSlotAndTheLidClosesOverIt) {
  MakeTray({MakeForm({{kRed, kRed}})});
  Cell& cell = Remove(kRed);
  SlotView& slot = *Form(0).slots[0];
  EXPECT_EQ(slot.OccupiedCell(), &cell);
  EXPECT_FALSE(slot.IsClosed());

  SandParticlePathFollower& sand = *cell.sandParticle;
  // The first grain to arrive hands the cell over: it becomes a child of the slot, sits at its
  // origin and is disabled, while the rest of the sand is still flying.
  ASSERT_GE(RunUntil([&] { return sand.firstArrived; }), 0);
  EXPECT_EQ(cell.Node().Parent(), &slot.Node());
  EXPECT_EQ(cell.Node().LocalPosition(), Vec3(0, 0, 0));
  EXPECT_FALSE(cell.Enabled());

  ASSERT_GE(RunUntil([&] { return sand.allArrived; }), 0);
  // Sand all in, lid still closing: occupied, not closed, the form not full.
  EXPECT_FALSE(slot.IsFree());
  EXPECT_FALSE(slot.IsClosed());
  EXPECT_FALSE(Form(0).IsFull());
  EXPECT_TRUE(slot.slotTop->ActiveSelf());
  const int closing = RunUntilClosed(slot);
  // Frames are checked one by one, so the measured time can be off by about a frame; the tolerance
  // is one and a half.
  EXPECT_NEAR(closing * kDt, 0.48f, 1.5f * kDt);
  EXPECT_EQ(slot.slotTop->LocalPosition().y, 0);
  EXPECT_FALSE(cell.spriteRenderer->Enabled());  // hidden under the lid
}

TEST_F(FormsManagerTest, CellGoesToTheAcceptingFormWithFewestFreeSlots) {
  // The forms start with 2, 3 and 1 free slots, and all three accept red.
  MakeTray({MakeForm({{kRed, kRed}}), MakeForm({{kRed, kBlue, kBlue}}), MakeForm({{kRed}})});
  Cell& first = Remove(kRed);
  EXPECT_EQ(Form(2).slots[0]->OccupiedCell(), &first);
  // Form 0 has two free slots, form 1 three.
  Cell& second = Remove(kRed);
  EXPECT_EQ(Form(0).slots[0]->OccupiedCell(), &second);
  // Now form 0 has 1 free, form 1 has 3 free.
  Cell& third = Remove(kRed);
  EXPECT_EQ(Form(0).slots[1]->OccupiedCell(), &third);
  // Forms 0 and 2 have no free slot left, so form 1 takes the cell although it has the most room.
  Cell& fourth = Remove(kRed);
  EXPECT_EQ(Form(1).slots[2]->OccupiedCell(), &fourth);  // red sorts after blue
}

TEST_F(FormsManagerTest, TiesGoToTheEarlierFormAndOtherwiseToTheLeftmostFreeBufferSlot) {
  // Both forms have two free slots and accept red, so only their order decides. No form takes
  // green, which sends both green cells to the buffer.
  MakeTray({MakeForm({{kRed, kBlue}}), MakeForm({{kYellow, kRed}})}, 3);
  Cell& red = Remove(kRed);
  // Red is given first but stands in slot 1, because the slots in the tray are ordered by colour.
  EXPECT_EQ(Form(0).slots[1]->OccupiedCell(), &red);
  Cell& green = Remove(kGreen);
  Cell& green2 = Remove(kGreen);
  EXPECT_EQ(Buffer(0).OccupiedCell(), &green);
  EXPECT_EQ(Buffer(1).OccupiedCell(), &green2);
  EXPECT_TRUE(Buffer(2).IsFree());
}

// The first cell claims the red slot before any sand has flown. Otherwise both cells would be sent
// to the same slot.
TEST_F(FormsManagerTest, TwoCellsForOneSlotInOneFrame) {
  MakeTray({MakeForm({{kRed, kBlue}})}, 2);
  Cell& a = MakeCell(kRed);
  Cell& b = MakeCell(kRed);
  RemoveAll({&a, &b});
  EXPECT_EQ(Form(0).slots[1]->OccupiedCell(), &a);
  EXPECT_EQ(Buffer(0).OccupiedCell(), &b);
}

TEST_F(FormsManagerTest, AFullBufferMakesRoomByRefillingThenTakesTheNewCell) {
  // One buffer slot and one shown form: red finds only the blue form and takes up the whole
  // buffer.
  MakeTray({MakeForm({{kBlue}}), MakeForm({{kRed}})}, 1, 1);
  Cell& red = Remove(kRed);
  ASSERT_GE(RunUntilClosed(Buffer(0)), 0);
  FormView* redForm = Tray().SpawnNextForm(false);  // a form for red shows up
  ASSERT_NE(redForm, nullptr);
  // Green has no form and the buffer is full, so red moves to its new form first and green gets
  // the slot it leaves. The game must go on, as a full buffer is lost only if refilling frees
  // nothing.
  Cell& green = Remove(kGreen);
  EXPECT_EQ(redForm->slots[0]->OccupiedCell(), &red);
  EXPECT_EQ(Buffer(0).OccupiedCell(), &green);
  EXPECT_TRUE(game->IsGame());
  // The red cell's sand now flies from the buffer into the form.
  ASSERT_GE(RunUntilClosed(*redForm->slots[0]), 0);
  EXPECT_EQ(red.Node().Parent(), &redForm->slots[0]->Node());
}

TEST_F(FormsManagerTest, CompletedFormIsReplacedAndTheNewOneTakesABufferedCell) {
  MakeTray({MakeForm({{kBlue}}), MakeForm({{kRed}})}, 2, 1);
  Cell& red = Remove(kRed);
  ASSERT_GE(RunUntilClosed(Buffer(0)), 0);
  // The form leaves the active list when it is full, so Form(0) cannot reach it later.
  FormView* done = &Form(0);
  Remove(kBlue);
  ASSERT_GE(RunUntil([&] { return Tray().activeForms.empty(); }), 0);
  const double full = engine.clock.realtime;
  EXPECT_TRUE(done->capContainer->ActiveSelf());

  // The replacement appears where the full form stood, above the tray, when
  // the full form has risen away (1.28 s on real time).
  ASSERT_GE(RunUntil([&] { return !Tray().activeForms.empty(); }), 0);
  const double spawned = engine.clock.realtime;
  EXPECT_NEAR(spawned - full, 1.28, 1.5 * kDt);
  FormView& next = Form(0);
  // The new form starts its slide at height 8 and takes the buffered cell about 0.1 s later, while
  // still on its way down.
  EXPECT_FLOAT_EQ(Y(next), 8);
  EXPECT_TRUE(Tray().formsQueue.empty());

  ASSERT_GE(RunUntil([&] { return Buffer(0).IsFree(); }), 0);
  EXPECT_NEAR(engine.clock.realtime - spawned, 0.1, 1.5 * kDt);
  EXPECT_EQ(next.slots[0]->OccupiedCell(), &red);
  Frames(1);
  EXPECT_EQ(engine.scene.Root().Find("Board/Forms")->ChildCount(), 1u);  // the old one is gone
  // With the 0.1 s already spent, this passes the 0.35 s in which forms reach height 0.
  Seconds(0.3f);
  EXPECT_FLOAT_EQ(Y(next), 0);
}

TEST_F(FormsManagerTest, LastFormFoundFullWinsAtOnceWhileItsAnimationPlaysOn) {
  MakeTray({MakeForm({{kRed}})});
  Remove(kRed);
  SlotView& slot = *Form(0).slots[0];
  FormView* form = &Form(0);
  // The reference turns false once the form is destroyed, so it can be tested where the plain
  // pointer could not. The form rises for 1.28 s: it is still there after 1.0 s and gone after 1.4
  // s.
  Ref<FormView> formRef(form);
  ASSERT_GE(RunUntil([&] { return slot.IsClosed(); }), 0);
  EXPECT_FALSE(game->IsGame());  // declared in the very frame the form filled
  EXPECT_TRUE(Tray().activeForms.empty());
  Seconds(1.0f);
  EXPECT_TRUE(formRef);  // still rising
  Seconds(0.4f);
  EXPECT_FALSE(formRef);
}

TEST_F(FormsManagerTest, SlotsClosingInOneFrameCompleteTheirFormOnce) {
  MakeTray({MakeForm({{kRed, kRed}}), MakeForm({{kBlue}}), MakeForm({{kYellow}})}, 6, 1);
  // Both cells start at their slots and land at once, so the two lids close together.
  LandAtOnce();
  Cell& a = MakeCell(kRed, AtSlot(*Form(0).slots[0]));
  Cell& b = MakeCell(kRed, AtSlot(*Form(0).slots[1]));
  RemoveAll({&a, &b});
  SlotView& s0 = *Form(0).slots[0];
  SlotView& s1 = *Form(0).slots[1];
  // Waiting for either slot stops at the first one to close; the next check then proves that the
  // other closed in that same frame.
  ASSERT_GE(RunUntil([&] { return s0.IsClosed() || s1.IsClosed(); }), 0);
  EXPECT_TRUE(s0.IsClosed() && s1.IsClosed());  // the same frame
  EXPECT_TRUE(Tray().activeForms.empty());
  // The queue is untouched while the full form rises. Completing the form twice would bring out
  // two replacements and leave the queue at 0 instead of 1 below.
  EXPECT_EQ(Tray().formsQueue.size(), 2u);
  Seconds(1.5f);
  EXPECT_EQ(Tray().activeForms.size(), 1u);
  EXPECT_EQ(Tray().formsQueue.size(), 1u);
  EXPECT_EQ(engine.scene.Root().Find("Board/Forms")->ChildCount(), 1u);
  EXPECT_TRUE(game->IsGame());
}

TEST_F(FormsManagerTest, NoReplacementOrRecenteringWhenTheQueueIsEmpty) {
  MakeTray({MakeForm({{kRed}}), MakeForm({{kBlue}})});
  Remove(kRed);
  ASSERT_GE(RunUntil([&] { return Tray().activeForms.size() == 1; }), 0);
  // Longer than the 1.28 s a full form takes to leave, so a late replacement or slide would show.
  // The blue form keeps its place at x = 2 instead of moving to 0.
  Seconds(2);
  ASSERT_EQ(Tray().activeForms.size(), 1u);
  EXPECT_FLOAT_EQ(X(Form(0)), 2);
  EXPECT_TRUE(game->IsGame());
}

TEST_F(FormsManagerTest, AfterTheEndACellIsDroppedNeverPlaced) {
  MakeTray({MakeForm({{kRed, kRed}})}, 2);
  game->SetIsGame(false);
  Cell& cell = Remove(kRed);
  EXPECT_TRUE(Form(0).slots[0]->IsFree());
  EXPECT_TRUE(Buffer(0).IsFree());
  // The cell gets no slot, but its sand still flies towards the second buffer slot and scatters
  // there.
  EXPECT_TRUE(cell.sandParticle->scatterOnArrival);
  EXPECT_EQ(cell.sandParticle->target.Get(), &Buffer(1).Node());
}

TEST_F(FormsManagerTest, CountColorsTalliesByColour) {
  Cell& a = MakeCell(kRed);
  Cell& b = MakeCell(kBlue);
  Cell& c = MakeCell(kRed);
  const auto counts = FormsManager::CountColors({&a, &b, &c});
  EXPECT_EQ(counts.at(ColorId::Red), 2);
  EXPECT_EQ(counts.at(ColorId::Blue), 1);
  // Colours that do not occur get no entry, so callers cannot expect a zero for them.
  EXPECT_EQ(counts.size(), 2u);
}

TEST_F(FormsManagerTest, OccupiedCellReadsAsNoneOnceTheCellIsDestroyed) {
  MakeTray({MakeForm({{kBlue}})}, 2);
  Cell& cell = Remove(kRed);
  ASSERT_EQ(Buffer(0).OccupiedCell(), &cell);
  // No frame has run since the removal, so the cell goes while its placement is still under way.
  // The reference is dead from here on; the slot must notice by itself and count as free.
  engine.scene.DestroyNow(cell.Node());
  EXPECT_EQ(Buffer(0).OccupiedCell(), nullptr);
  EXPECT_TRUE(Buffer(0).IsFree());
  Frames(200);  // nothing runs against the destroyed cell
}

}  // namespace
}  // namespace gf::testing
