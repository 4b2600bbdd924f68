// Makes levels from a seed and a few knobs: a board of grouped, arrowed
// cells in a chosen outline, forms that its colours fill, and the level's
// settings. Only boards the solver wins are kept; each is rated by seeded
// rollouts and the one nearest the target difficulty comes first. The same
// seed and knobs give the same levels.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "level/LevelList.h"
#include "tools/LevelRater.h"

namespace gf {

class SeededRandom;

struct GeneratorKnobs {
  std::uint64_t seed = 1;
  int width = 6;
  int height = 6;
  std::string shape = "rectangle";
  int colors = 3;
  std::vector<int> palette;  // the colours to use; empty: `colors` of the twelve, picked by the seed
  int bufferSlots = 6;
  int formsCount = 3;        // forms shown side by side
  double difficulty = 0.5;   // the target: 1 - the mean of the two players' win shares
  // With a player named, the target is instead that player's win share.
  std::optional<Player> targetPlayer;
  double targetShare = 0.5;
  double tolerance = 0.04;
  // Bounds a kept level must meet, on the players' win shares.
  double minRandom = 0;
  double maxRandom = 1;
  double minGreedy = 0;
  double maxGreedy = 1;
  // The same for the players further up the ladder; a player is rated while
  // generating only where a bound or the target names it.
  std::array<double, kPlayers> minShare{};
  std::array<double, kPlayers> maxShare = {1, 1, 1, 1, 1};
  // The fewest different first taps after which the solver still wins.
  int minWinningFirstTaps = 0;
  // How the groups' ways are picked: "free" (any way, the board may lock),
  // "clear" (each group in turn gets a way clear of those still standing,
  // so that some order of taps clears the board), "auto" (free on boards of
  // up to kFreeWaysPlaces places, clear above).
  std::string ways = "auto";
  // The share of groups grown as long snaking lines (5 to 9 cells) that
  // wind around their neighbours.
  double longGroups = 0;
  // The share of groups, with clear ways, whose way crosses the most places
  // of groups that must leave before them.
  double crossing = 0;
  // Cells a second, one picked per group; empty: the game's default.
  std::vector<float> speeds;
  int attempts = 60;
  int rollouts = 300;
  int maxStates = 60000;     // the solver's bound while generating
  int maxTaps = 200;         // the most taps a kept level may need: what the hint can look ahead
  // The level's place in the pack (1 for the first), which decides the
  // lesson it carries: 1 the first tap, 6 the buffer. 0: no place.
  int place = 0;
  bool hard = false;         // the level's isHardLevel
  Vec3 boardPosition{0, 2.5f, 0};
  float boardScale = 1;
  Vec3 formsPosition{0, -6.6f, 0};
  Vec3 bufferPosition{0, -4.2f, 0};
};

struct GeneratedLevel {
  LevelData level;
  Rating rating;
  int attempt = 0;
  bool inBounds = false;
};

// How far a search has come, read by another thread while it runs.
struct GeneratorProgress {
  std::atomic<int> tried{0};  // boards built
  std::atomic<int> won{0};    // of them, boards the solver won
  // The difficulty of the level nearest the target so far; negative: none.
  std::atomic<double> best{-1};
  std::atomic<int> checked{0};  // candidates played on the game since
};

class LevelGenerator final {
 public:
  // The 1-based places of the two lessons whose first tap is on a shown group.
  static constexpr int kFirstTapPlace = 1;
  static constexpr int kBufferLessonPlace = 6;
  static constexpr int kFreeWaysPlaces = 100;

  // "" when the knobs make sense, else what is wrong with them.
  static std::string CheckKnobs(const GeneratorKnobs& knobs);

  explicit LevelGenerator(GeneratorKnobs knobs);

  // Every level the solver won, nearest the target (and within the bounds)
  // first; empty when no attempt gave one.
  std::vector<GeneratedLevel> Candidates(GeneratorProgress* progress = nullptr) const;

  // The seed of a level's rating rollouts: the one `rate` uses for the level
  // at that 1-based place, so that the two give the same figures.
  static std::uint64_t RatingSeed(std::uint64_t seed, int place);

  // The first tap a lesson forces (the first tutorial cell), or -1.
  static int ForcedFirstTap(const SolverModel& model, int place);

  // How far a rating is from easy (0) to hard (1) in the knobs' own terms,
  // and where they aim it.
  static double Hardness(const GeneratorKnobs& knobs, const Rating& rating) {
    return knobs.targetPlayer ? 1 - rating.Share(*knobs.targetPlayer) : rating.Difficulty();
  }
  static double Target(const GeneratorKnobs& knobs) {
    return knobs.targetPlayer ? 1 - knobs.targetShare : knobs.difficulty;
  }

  const std::vector<int>& Palette() const { return palette_; }

 private:
  enum class Built { Level, NoBoard, Locked };
  Built Build(SeededRandom& random, double hardness, LevelData& level) const;
  bool ClearWaysWanted() const;
  SolverLimits ProofLimits(int cells) const;
  bool AddLesson(LevelData& level) const;

  GeneratorKnobs knobs_;
  std::vector<int> palette_;
};

}  // namespace gf
