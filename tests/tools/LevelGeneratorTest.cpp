/*
 * Checks that the level generator repeats itself for a given seed, obeys its knobs and makes
 * levels that can be won. Tests start from the knobs of Small, change a few, and take levels from
 * LevelGenerator::Candidates. The results are judged by other parts of the tools: BoardShape for
 * outlines, SolverModel for groups and their ways, Solver for a win and LevelValidator for errors.
 * The helpers in the middle turn the model's slide previews into simple yes-or-no answers and
 * counts for the table of variety knobs.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>

#include "level/BoardWriter.h"
#include "tools/BoardShape.h"
#include "tools/LevelGenerator.h"
#include "tools/LevelValidator.h"

namespace gf {
namespace {

// The common starting point, returned by value so that each test changes its own copy. The seed is
// fixed, which makes a failure repeatable.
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

// Colour ids become plain ints so that the set can be compared with a palette written as numbers.
std::set<int> ColorsOf(const BoardData& board) {
  std::set<int> colors;
  for (const CellData& c : board.cells) colors.insert(static_cast<int>(c.colorId));
  return colors;
}

TEST(LevelGeneratorTest, SameSeedAndKnobsSameLevelAndEveryOneIsWon) {
  // Two separate generators are built, so the match cannot come from state kept inside one object.
  // Boards are compared as the text that would be written to a file.
  const std::vector<GeneratedLevel> a = LevelGenerator(Small()).Candidates();
  const std::vector<GeneratedLevel> b = LevelGenerator(Small()).Candidates();
  ASSERT_FALSE(a.empty());
  ASSERT_EQ(a.size(), b.size());
  for (size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(BoardWriter::Text(a[i].level.levelTemplate), BoardWriter::Text(b[i].level.levelTemplate));
    EXPECT_TRUE(a[i].rating.solved);
    EXPECT_EQ(a[i].rating.rollouts, 40);
  }
  GeneratorKnobs other = Small();
  other.seed = 6;
  // Different seeds are only required to differ in their first candidate.
  EXPECT_NE(BoardWriter::Text(LevelGenerator(other).Candidates().front().level.levelTemplate),
            BoardWriter::Text(a.front().level.levelTemplate));
}

TEST(LevelGeneratorTest, KnobsShapeTheBoardTrayAndEntry) {
  GeneratorKnobs k = Small();
  k.width = 7;
  k.height = 6;
  k.shape = "ring";
  // Three colours, the same number that Small asks for in its colors knob.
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
  // The mask is stored row by row, so the cell at (x, y) is found at y * 7 + x, 7 being the width.
  const std::vector<char> mask = BoardShape::Mask("ring", 7, 6);
  int slots = 0;
  for (const SlotsForm& f : board.tray.forms)
    for (const SlotsRow& r : f.rows) {
      // No row of a form may be wider than three slots; empty places count towards the width but
      // not towards the slots added up below.
      EXPECT_LE(r.slots.size(), 3u);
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
    // A negative result would mean that no first tap is forced. The check must stop the test
    // there, because the value is used as a cell number next.
    const int first = LevelGenerator::ForcedFirstTap(model, place);
    ASSERT_GE(first, 0) << place;
    const std::vector<int> group = model.Group(model.Start(), first);
    int tutorial = 0;
    // Counts tutorial cells over the whole board. If that equals the group's size and every member
    // is one, no cell outside the group can be.
    for (int i = 0; i < model.CellCount(); ++i) tutorial += model.IsTutorialCell(i);
    EXPECT_EQ(tutorial, static_cast<int>(group.size())) << place;
    for (int m : group) EXPECT_TRUE(model.IsTutorialCell(m)) << place;
    const TapOutcome tap = model.Tap(model.Start(), first);
    EXPECT_EQ(tap.exits.size(), group.size()) << place;
    // In the buffer, 0 marks a free place. The buffer lesson's group must end up there whole,
    // while the first tap's group must leave nothing there and so goes entirely to the forms.
    int buffered = 0;
    for (std::int8_t b : tap.after.buffer) buffered += b != 0;
    EXPECT_EQ(buffered, place == LevelGenerator::kBufferLessonPlace ? static_cast<int>(group.size()) : 0) << place;
  }
}

// Taking, again and again, any group that leaves whole clears the board.
bool ClearsGroupByGroup(const SolverModel& model) {
  // Cells are taken off the board directly instead of through Tap, so forms and buffer play no
  // part and only the ways out are judged. No backtracking is needed, because removing a group can
  // open a way but not close one.
  ModelState state = model.Start();
  for (;;) {
    const std::vector<int> reps = model.Groups(state);
    if (reps.empty()) return true;
    // Previews come back in the order of reps, so one index serves both. The search stops at the
    // first group whose cells all exit.
    const std::vector<SlidePreview> previews = model.Previews(state, reps);
    size_t g = 0;
    while (g < reps.size() && (!previews[g].moved || previews[g].exits != previews[g].groupSize)) ++g;
    // Groups remain but none can leave whole, so the board is stuck.
    if (g == reps.size()) return false;
    for (int m : model.Group(state, reps[g])) state.onBoard[static_cast<size_t>(m)] = 0;
  }
}

// Groups whose way is blocked at the start by a cell of another group.
int BlockedGroups(const SolverModel& model) {
  int blocked = 0;
  const ModelState start = model.Start();
  const std::vector<int> reps = model.Groups(start);
  // A group counts as blocked when fewer of its cells exit than it has: 1 of 3 counts, 3 of 3 does
  // not.
  for (const SlidePreview& p : model.Previews(start, reps)) blocked += p.exits < p.groupSize;
  return blocked;
}

// Groups gives one cell for each group, and Group turns it into the full list of members.
size_t LargestGroup(const SolverModel& model) {
  size_t largest = 0;
  for (int rep : model.Groups(model.Start())) largest = std::max(largest, model.Group(model.Start(), rep).size());
  return largest;
}

TEST(LevelGeneratorTest, EachVarietyKnobGivesASolvedValidBoardWithWhatItPromises) {
  struct Case {
    const char* name;
    void (*change)(GeneratorKnobs&);
    // This has to be a std::function because inOutline returns a lambda with a capture, which
    // cannot become a plain function pointer as change can.
    std::function<bool(const LevelData&, const SolverModel&)> holds;
  };
  auto inOutline = [](const char* shape) {
    return [shape](const LevelData& level, const SolverModel&) {
      const BoardData& b = level.levelTemplate;
      const std::vector<char> mask = BoardShape::Mask(shape, b.width, b.height);
      // A mask that covers the whole rectangle would let any board pass, so it counts as a
      // failure.
      if (std::count(mask.begin(), mask.end(), 1) == static_cast<long>(mask.size())) return false;  // no outline
      return std::all_of(b.cells.begin(), b.cells.end(), [&](const CellData& c) {
        return mask[static_cast<size_t>(c.index.y * b.width + c.index.x)] != 0;
      });
    };
  };
  // The crossing case needs both halves of its check: some group is blocked at the start, yet the
  // board still clears group by group.
  const Case cases[] = {
      {"heart", [](GeneratorKnobs& k) { k.shape = "heart"; }, inOutline("heart")},
      {"wave", [](GeneratorKnobs& k) { k.shape = "wave"; }, inOutline("wave")},
      {"islands", [](GeneratorKnobs& k) { k.shape = "islands"; }, inOutline("islands")},
      {"target", [](GeneratorKnobs& k) { k.shape = "target"; }, inOutline("target")},
      {"crescent", [](GeneratorKnobs& k) { k.shape = "crescent"; }, inOutline("crescent")},
      {"clear ways", [](GeneratorKnobs& k) { k.ways = "clear"; },
       [](const LevelData&, const SolverModel& m) { return ClearsGroupByGroup(m); }},
      {"clear ways, the default on a large board", [](GeneratorKnobs& k) { k.width = k.height = 11; },
       [](const LevelData&, const SolverModel& m) { return ClearsGroupByGroup(m); }},
      {"long groups", [](GeneratorKnobs& k) { k.longGroups = 0.6; },
       [](const LevelData&, const SolverModel& m) { return LargestGroup(m) >= 6; }},
      {"crossing ways", [](GeneratorKnobs& k) { k.ways = "clear", k.crossing = 1; },
       [](const LevelData&, const SolverModel& m) { return ClearsGroupByGroup(m) && BlockedGroups(m) > 0; }},
      {"speeds", [](GeneratorKnobs& k) { k.speeds = {2, 6}; },
       [](const LevelData& level, const SolverModel&) {
         std::set<float> seen;
         for (const CellData& c : level.levelTemplate.cells) seen.insert(c.speed);
         // Both speeds must occur and no others. Comparing floats exactly works here because 2 and
         // 6 have exact values.
         return seen == std::set<float>{2, 6};
       }},
  };
  for (const Case& c : cases) {
    GeneratorKnobs k = Small();
    k.width = 8;
    k.height = 8;
    k.attempts = 20;
    k.rollouts = 20;
    // Runs after the shared settings so that a case can override them, as the 11 x 11 board does
    // with the 8 x 8 size.
    c.change(k);
    ASSERT_EQ(LevelGenerator::CheckKnobs(k), "") << c.name;
    const std::vector<GeneratedLevel> made = LevelGenerator(k).Candidates();
    ASSERT_FALSE(made.empty()) << c.name;
    // A reference into made, which therefore has to outlive the checks below.
    const LevelData& level = made.front().level;
    EXPECT_TRUE(made.front().rating.solved) << c.name;
    SourceLevel source;
    source.index = 10;
    source.data = level;
    // Only errors fail the case; warnings from the validator are let through.
    EXPECT_FALSE(LevelValidator::HasErrors(LevelValidator::Check(source, true))) << c.name;
    const SolverModel model(level);
    // A search of its own, so the result does not rest only on the solved flag that the generator
    // reported above.
    EXPECT_TRUE(Solver(model, {}).FindWin().found) << c.name;
    EXPECT_TRUE(c.holds(level, model)) << c.name;
  }
}

TEST(LevelGeneratorTest, KnobsThatMakeNoSenseAreNamed) {
  struct Case {
    void (*change)(GeneratorKnobs&);
    const char* says;
  } cases[] = {
      {[](GeneratorKnobs& k) { k.width = 0; }, "size"},
      {[](GeneratorKnobs& k) { k.shape = "blob"; }, "unknown shape"},
      {[](GeneratorKnobs& k) { k.colors = 13; }, "colours"},
      {[](GeneratorKnobs& k) { k.palette = {0, 3}; }, "palette colour 0"},
      {[](GeneratorKnobs& k) { k.difficulty = 1.5; }, "difficulty"},
      {[](GeneratorKnobs& k) { k.ways = "any"; }, "ways"},
      {[](GeneratorKnobs& k) { k.longGroups = 2; }, "long and crossing"},
      {[](GeneratorKnobs& k) { k.speeds = {4, 40}; }, "speed"},
  };
  // The unchanged knobs have to pass first; after that, a complaint in the loop can only come from
  // the one knob its row changes.
  EXPECT_EQ(LevelGenerator::CheckKnobs(Small()), "");
  for (const Case& c : cases) {
    // Starts afresh for each row, so one bad knob does not carry over to the next.
    GeneratorKnobs k = Small();
    c.change(k);
    EXPECT_NE(LevelGenerator::CheckKnobs(k).find(c.says), std::string::npos) << c.says;
  }
}

}  // namespace
}  // namespace gf
