/*
 * Holds the colour ids, the direction steps and CellLibrary's lookup to literal values, so a
 * changed stored number or lookup rule shows up here. The library tests hand a list of entries to
 * the constructor and read it back through Get, which answers from a cache made from the public
 * colors list. An id that is not listed gets the first entry.
 */
#include <gtest/gtest.h>

#include "board/Cell.h"
#include "records/CellLibrary.h"
#include "records/ColorId.h"
#include "records/MoveDirection.h"

namespace gf {
namespace {

constexpr Rgba kRedA{1, 0, 0, 1};
constexpr Rgba kBlue{0, 0, 1, 1};
constexpr Rgba kRedC{0.5f, 0, 0, 1};

TEST(ColorIdTest, StoredNumbersAreFixed) {
  EXPECT_EQ(static_cast<int>(ColorId::None), 0);
  EXPECT_EQ(static_cast<int>(ColorId::Blue), 1);
  EXPECT_EQ(static_cast<int>(ColorId::Nude), 12);
  EXPECT_EQ(static_cast<int>(ColorId::Cell), 1000);
  EXPECT_TRUE(IsPlayColor(1) && IsPlayColor(12));
  EXPECT_FALSE(IsPlayColor(0) || IsPlayColor(13) || IsPlayColor(1000));
  EXPECT_TRUE(IsDeclaredColorId(0) && IsDeclaredColorId(1000));
  EXPECT_FALSE(IsDeclaredColorId(13) || IsDeclaredColorId(-1));
}

TEST(MoveDirectionTest, StepsFollowTheArrow) {
  struct Case {
    MoveDirection direction;
    Vec2 world;
    Vec2i grid;
  };
  // The last two rows cast numbers that match none of the four named directions; both must give a
  // zero step in world and grid form alike.
  const Case cases[] = {{MoveDirection::Up, {0, 1}, {0, 1}},
                        {MoveDirection::Down, {0, -1}, {0, -1}},
                        {MoveDirection::Left, {-1, 0}, {-1, 0}},
                        {MoveDirection::Right, {1, 0}, {1, 0}},
                        {static_cast<MoveDirection>(4), {0, 0}, {0, 0}},
                        {static_cast<MoveDirection>(-1), {0, 0}, {0, 0}}};
  for (const Case& c : cases) {
    EXPECT_EQ(WorldStep(c.direction), c.world) << static_cast<int>(c.direction);
    EXPECT_EQ(GridStep(c.direction), c.grid) << static_cast<int>(c.direction);
    EXPECT_EQ(Cell::DirectionToVector(c.direction), c.world) << static_cast<int>(c.direction);
    EXPECT_EQ(Cell::DirectionToOffset(c.direction), c.grid) << static_cast<int>(c.direction);
  }
  // Neighbour search order: up, down, left, right.
  EXPECT_EQ(kGridSteps[0], Vec2i(0, 1));
  EXPECT_EQ(kGridSteps[1], Vec2i(0, -1));
  EXPECT_EQ(kGridSteps[2], Vec2i(-1, 0));
  EXPECT_EQ(kGridSteps[3], Vec2i(1, 0));
}

TEST(CellLibraryTest, GetReturnsTheListedEntryOrFallsBackToTheFirst) {
  const CellLibrary library({{ColorId::Cell, Rgba::White(), "tile"},
                             {ColorId::Blue, kBlue, "blue_tile"}});
  const ColorEntry blue = library.Get(ColorId::Blue);
  EXPECT_EQ(blue.color, kBlue);
  EXPECT_EQ(blue.sprite, "blue_tile");
  // Green is not listed, so the first entry comes back whole: its colorId reads Cell, not the id
  // asked for.
  const ColorEntry missing = library.Get(ColorId::Green);
  EXPECT_EQ(missing.colorId, ColorId::Cell);
  EXPECT_EQ(missing.sprite, "tile");
}

TEST(CellLibraryTest, RepeatedIdKeepsItsFirstPlaceWithTheLastValue) {
  // Red's last value "c" takes over the front place of "a", so the unlisted Green falls back to
  // "c" and not to "b".
  const CellLibrary library({{ColorId::Red, kRedA, "a"},
                             {ColorId::Blue, kBlue, "b"},
                             {ColorId::Red, kRedC, "c"}});
  for (int round = 0; round < 2; ++round) {  // the cache is rebuilt each time
    EXPECT_EQ(library.Get(ColorId::Red).sprite, "c");
    EXPECT_EQ(library.Get(ColorId::Green).sprite, "c");
    EXPECT_EQ(library.Get(ColorId::Blue).sprite, "b");
  }
}

TEST(CellLibraryTest, CacheFollowsTheListOnlyWhenItsLengthChanges) {
  CellLibrary library({{ColorId::Red, kRedA, "a"}});
  EXPECT_EQ(library.Get(ColorId::Red).sprite, "a");
  // An edit in place leaves the length at 1, so Get goes on answering "a" from the cache.
  library.colors[0].sprite = "edited";
  EXPECT_EQ(library.Get(ColorId::Red).sprite, "a");
  // The length goes from 1 to 2, so the next Get rebuilds the cache and picks up the earlier edit
  // too.
  library.colors.push_back({ColorId::Blue, kBlue, "b"});
  EXPECT_EQ(library.Get(ColorId::Red).sprite, "edited");
}

TEST(CellLibraryTest, EmptyLibraryGivesANeutralEntry) {
  const CellLibrary library;
  const ColorEntry entry = library.Get(ColorId::Red);
  EXPECT_EQ(entry.color, Rgba::White());
  EXPECT_EQ(entry.sprite, "");
}

}  // namespace
}  // namespace gf
