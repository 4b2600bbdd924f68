/*
 * Generates small levels from fixed knobs and checks that they repeat, follow the knobs and come
 * with a rating. The tests start from one small set of knobs, change what they need and mostly
 * look at the first candidate. Lesson levels are also loaded into the solver's model, where the
 * forced first tap is carried out to see where its cells go. Knobs that cannot work are checked
 * through their error text alone, without generating anything.
 */
#include <gtest/gtest.h>

#include <set>

#include "level/BoardWriter.h"
#include "tools/BoardShape.h"
#include "tools/LevelGenerator.h"

namespace gf {
namespace {

// The first test repeats the 40 rollouts as a literal and uses seed 6 as the different seed, so
// change those together with these values.
GeneratorKnobs Small() {
  GeneratorKnobs k;
  k.seed = 5;
  k.width = 5;
  k.height = 5;
  k.colors = 3;
  k.attempts = 6;
  k.rollouts = 40;
  return k;
}

// Being a set, the result tells which colours occur and not how many cells each one has.
std::set<int> ColorsOf(const BoardData& board) {
  std::set<int> colors;
  for (const CellData& c : board.cells) colors.insert(static_cast<int>(c.colorId));
  return colors;
}

TEST(LevelGeneratorTest, SameSeedAndKnobsSameLevelAndEveryOneIsWon) {
  const std::vector<GeneratedLevel> a = LevelGenerator(Small()).Candidates();
  const std::vector<GeneratedLevel> b = LevelGenerator(Small()).Candidates();
  ASSERT_FALSE(a.empty());
  // Equal sizes keep b[i] in range in the loop below.
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    // Levels are compared as written text, so only differences that the writer puts out are
    // noticed.
    EXPECT_EQ(BoardWriter::Text(a[i].level.levelTemplate), BoardWriter::Text(b[i].level.levelTemplate));
    EXPECT_TRUE(a[i].rating.solved);
    EXPECT_EQ(a[i].rating.rollouts, 40);
  }
  GeneratorKnobs other = Small();
  other.seed = 6;
  EXPECT_NE(BoardWriter::Text(LevelGenerator(other).Candidates().front().level.levelTemplate),
            BoardWriter::Text(a.front().level.levelTemplate));
}

TEST(LevelGeneratorTest, KnobsShapeTheBoardTrayAndEntry) {
  GeneratorKnobs k = Small();
  // Width and height differ so that swapping the two would show.
  k.width = 7;
  k.height = 6;
  k.shape = "ring";
  // The ids have gaps, so a generator that merely numbered its colours 1, 2, 3 would fail the
  // colour check.
  k.palette = {2, 9, 11};
  k.bufferSlots = 4;
  k.formsCount = 2;
  k.hard = true;
  k.boardPosition = {0.5f, 1.5f, 0};
  const GeneratedLevel made = LevelGenerator(k).Candidates().front();
  const BoardData& board = made.level.levelTemplate;
  EXPECT_EQ(board.width, 7);
  EXPECT_EQ(board.height, 6);
  EXPECT_EQ(ColorsOf(board), (std::set<int>{2, 9, 11}));
  // The mask is stored row by row: the cell at (2, 1) on this board of width 7 reads entry 1 * 7 +
  // 2 = 9.
  const std::vector<char> mask = BoardShape::Mask("ring", 7, 6);
  int slots = 0;
  for (const SlotsForm& f : board.tray.forms)
    for (const SlotsRow& r : f.rows) {
      EXPECT_LE(r.slots.size(), 3u);
      // A slot of colour None is a hole and adds 0 to the count.
      for (const SlotData& s : r.slots) slots += s.colorId != ColorId::None;
    }
  for (const CellData& c : board.cells) EXPECT_TRUE(mask[static_cast<size_t>(c.index.y * 7 + c.index.x)]) << c.name;
  EXPECT_EQ(slots, static_cast<int>(board.cells.size()));  // every cell has its slot
  EXPECT_EQ(board.tray.formsCount, 2);
  EXPECT_EQ(made.level.bufferSlotsCount, 4);
  EXPECT_TRUE(made.level.isHardLevel);
  EXPECT_FLOAT_EQ(board.position.x, 0.5f);
}

// The lesson's hinted group is whole: every one of its cells is a tutorial
// cell, and no other cell is.
TEST(LevelGeneratorTest, LessonsPointAtAWholeGroupThatGoesWhereTheLessonSays) {
  for (int place : {LevelGenerator::kFirstTapPlace, LevelGenerator::kBufferLessonPlace}) {
    GeneratorKnobs k = Small();
    k.place = place;
    const GeneratedLevel made = LevelGenerator(k).Candidates().front();
    const SolverModel model(made.level);
    const int first = LevelGenerator::ForcedFirstTap(model, place);
    // A negative index means no forced tap was found, and it must not reach the model calls below.
    ASSERT_GE(first, 0) << place;
    const std::vector<int> group = model.Group(model.Start(), first);
    int tutorial = 0;
    for (int i = 0; i < model.CellCount(); ++i) tutorial += model.IsTutorialCell(i);
    // The equal count and the membership check below work together: if a group of three holds
    // three tutorial cells and the board has three in total, none can lie outside the group.
    EXPECT_EQ(tutorial, static_cast<int>(group.size())) << place;
    for (int m : group) EXPECT_TRUE(model.IsTutorialCell(m)) << place;
    const TapOutcome tap = model.Tap(model.Start(), first);
    EXPECT_EQ(tap.exits.size(), group.size()) << place;
    int buffered = 0;
    for (std::int8_t b : tap.after.buffer) buffered += b != 0;
    // The first-tap lesson must leave the buffer empty, while the buffer lesson must send the
    // whole group there: a group of three gives three non-zero entries.
    EXPECT_EQ(buffered, place == LevelGenerator::kBufferLessonPlace ? static_cast<int>(group.size()) : 0) << place;
  }
}

TEST(LevelGeneratorTest, KnobsThatMakeNoSenseAreNamed) {
  // The change is a plain function pointer, so the lambdas in the table cannot capture anything.
  struct Case {
    void (*change)(GeneratorKnobs&);
    const char* says;
  } cases[] = {
      {[](GeneratorKnobs& k) { k.width = 0; }, "size"},
      {[](GeneratorKnobs& k) { k.shape = "blob"; }, "unknown shape"},
      {[](GeneratorKnobs& k) { k.colors = 13; }, "colours"},
      {[](GeneratorKnobs& k) { k.palette = {0, 3}; }, "palette colour 0"},
      {[](GeneratorKnobs& k) { k.difficulty = 1.5; }, "difficulty"},
  };
  // An empty text means the knobs are accepted. This shows that the errors below come from the one
  // knob each case changes.
  EXPECT_EQ(LevelGenerator::CheckKnobs(Small()), "");
  for (const Case& c : cases) {
    GeneratorKnobs k = Small();
    c.change(k);
    EXPECT_NE(LevelGenerator::CheckKnobs(k).find(c.says), std::string::npos) << c.says;
  }
}

}  // namespace
}  // namespace gf
