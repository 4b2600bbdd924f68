#include "daily/DailyLevel.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "platform/core/Random.h"
#include "records/ColorId.h"
#include "records/MoveDirection.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace gf {
namespace {

// The game's mixing rule on a counter: integers only, so the native build
// and the browser draw the same numbers.
class DailyRandom {
 public:
  explicit DailyRandom(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() { return Mix64(state_ += kMixStep); }
  // In [0, n), n > 0: the high bits times n, without a 128-bit product.
  int Below(int n) { return static_cast<int>(((Next() >> 32) * static_cast<std::uint64_t>(n)) >> 32); }
  int Between(int lo, int hi) { return lo + Below(hi - lo + 1); }
  // True `num` times in `den`.
  bool OneIn(int num, int den) { return Below(den) < num; }
  template <typename T>
  void Shuffle(std::vector<T>& items) {
    for (size_t i = items.size(); i > 1; --i) std::swap(items[i - 1], items[static_cast<size_t>(Below(static_cast<int>(i)))]);
  }

 private:
  std::uint64_t state_;
};

// Form outlines by slot count: rows of 1 (slot) and 0 (hole), top row first,
// at most three wide so that three forms fit across the tray.
const std::vector<std::vector<std::vector<int>>>& FormOutlines(int slots) {
  static const std::array<std::vector<std::vector<std::vector<int>>>, 10> outlines = {{
      {},
      {{{1}}},
      {{{1, 1}}, {{1}, {1}}},
      {{{1, 1, 1}}, {{0, 1}, {1, 1}}, {{1, 1}, {1}}},
      {{{1, 1}, {1, 1}}, {{1, 1, 1}, {1}}, {{0, 1, 1}, {1, 1}}},
      {{{1, 1, 1}, {1, 1}}, {{0, 1, 0}, {1, 1, 1}, {0, 1}}, {{1, 1}, {1, 1, 1}}},
      {{{1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1}, {1}}, {{0, 1, 1}, {1, 1, 1}, {1}}},
      {{{1, 1, 1}, {1, 1, 1}, {1}}, {{0, 1, 1}, {1, 1, 1}, {1, 1}}},
      {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 1}, {1, 1}}},
      {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}},
  }};
  return outlines[static_cast<size_t>(slots)];
}

constexpr int kMostSlots = 9;

struct Group {
  int color = 1;
  MoveDirection way = MoveDirection::Up;
  std::vector<Vec2i> places;
};

struct Plan {
  int width = 7;
  int height = 8;
  int colors = 4;
  int buffer = 5;
  std::vector<int> palette;
};

// The day's size and colours: a little variety from day to day, always a
// board that fits a phone held upright and takes a minute or two.
Plan DayPlan(DailyRandom& random) {
  Plan plan;
  plan.width = random.Between(5, 7);
  plan.height = random.Between(6, 8);
  plan.colors = random.Between(3, 5);
  plan.buffer = random.Between(5, 6);
  std::vector<int> all;
  for (int c = kFirstPlayColor; c <= kLastPlayColor; ++c) all.push_back(c);
  random.Shuffle(all);
  plan.palette.assign(all.begin(), all.begin() + plan.colors);
  std::sort(plan.palette.begin(), plan.palette.end());
  return plan;
}

// Cuts the board into small groups, each of one colour; the colour with the
// fewest cells so far most of the time, so every colour of the day shows.
std::vector<Group> GrowGroups(const Plan& plan, DailyRandom& random, std::vector<int>& owner) {
  const int w = plan.width, h = plan.height;
  owner.assign(static_cast<size_t>(w * h), -1);
  auto free = [&](Vec2i p) { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < h && owner[static_cast<size_t>(p.y * w + p.x)] < 0; };
  std::vector<Vec2i> spots;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) spots.push_back({x, y});
  random.Shuffle(spots);
  std::vector<int> cellsOf(static_cast<size_t>(kLastPlayColor + 1), 0);
  std::vector<Group> groups;
  for (Vec2i spot : spots) {
    // A few holes, so that no two days' outlines are the same block.
    if (!free(spot) || random.OneIn(1, 9)) continue;
    Group g;
    const int id = static_cast<int>(groups.size());
    g.places.push_back(spot);
    owner[static_cast<size_t>(spot.y * w + spot.x)] = id;
    const int size = random.Between(1, 4);
    while (static_cast<int>(g.places.size()) < size) {
      std::vector<Vec2i> options;
      for (Vec2i p : g.places)
        for (Vec2i s : kGridSteps)
          if (free(p + s)) options.push_back(p + s);
      if (options.empty()) break;
      const Vec2i p = options[static_cast<size_t>(random.Below(static_cast<int>(options.size())))];
      owner[static_cast<size_t>(p.y * w + p.x)] = id;
      g.places.push_back(p);
    }
    g.color = plan.palette[static_cast<size_t>(random.Below(plan.colors))];
    if (random.OneIn(2, 3))
      for (int c : plan.palette)
        if (cellsOf[static_cast<size_t>(c)] < cellsOf[static_cast<size_t>(g.color)]) g.color = c;
    cellsOf[static_cast<size_t>(g.color)] += static_cast<int>(g.places.size());
    groups.push_back(g);
  }
  return groups;
}

// Peels the board a group at a time, each taken group given a way that no
// group still standing blocks: taken in that order the board clears with
// every group leaving whole. The order taken is returned; empty when the
// peeling locked.
std::vector<int> ClearWays(std::vector<Group>& groups, std::vector<int> owner, const Plan& plan, DailyRandom& random) {
  const int w = plan.width, h = plan.height;
  std::vector<char> standing(groups.size(), 1);
  std::vector<int> order;
  for (size_t left = groups.size(); left > 0; --left) {
    std::vector<std::pair<int, MoveDirection>> choices;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (!standing[g]) continue;
      for (MoveDirection way : kMoveDirections) {
        bool clear = true;
        const Vec2i step = GridStep(way);
        for (Vec2i p : groups[g].places)
          for (Vec2i a = p + step; clear && a.x >= 0 && a.y >= 0 && a.x < w && a.y < h; a = a + step) {
            const int o = owner[static_cast<size_t>(a.y * w + a.x)];
            if (o >= 0 && o != static_cast<int>(g)) clear = false;
          }
        if (clear) choices.push_back({static_cast<int>(g), way});
      }
    }
    if (choices.empty()) return {};
    const auto [g, way] = choices[static_cast<size_t>(random.Below(static_cast<int>(choices.size())))];
    groups[static_cast<size_t>(g)].way = way;
    standing[static_cast<size_t>(g)] = 0;
    for (Vec2i p : groups[static_cast<size_t>(g)].places) owner[static_cast<size_t>(p.y * w + p.x)] = -1;
    order.push_back(g);
  }
  return order;
}

SlotsForm MakeForm(std::vector<int> colors, DailyRandom& random) {
  const auto& outlines = FormOutlines(static_cast<int>(colors.size()));
  const auto& outline = outlines[static_cast<size_t>(random.Below(static_cast<int>(outlines.size())))];
  std::sort(colors.begin(), colors.end());
  SlotsForm form;
  size_t next = 0;
  for (const auto& row : outline) {
    SlotsRow r;
    for (int slot : row)
      r.slots.push_back({slot && next < colors.size() ? static_cast<ColorId>(colors[next++]) : ColorId::None});
    form.rows.push_back(r);
  }
  return form;
}

// The queue follows the order the board was peeled in, a group or two
// earlier or later by chance: each colour's cells gather into chunks as
// they come free, and neighbouring chunks share a form now and then.
std::vector<SlotsForm> QueueForms(const std::vector<Group>& groups, const std::vector<int>& order, DailyRandom& random) {
  std::vector<int> wanted;  // colours in the order the peeling frees them
  std::vector<int> jittered = order;
  for (size_t i = 0; i + 1 < jittered.size(); ++i)
    if (random.OneIn(1, 4)) std::swap(jittered[i], jittered[i + 1]);
  for (int g : jittered)
    for (size_t k = 0; k < groups[static_cast<size_t>(g)].places.size(); ++k) wanted.push_back(groups[static_cast<size_t>(g)].color);

  std::vector<std::vector<int>> chunks;
  std::vector<std::vector<int>> open(static_cast<size_t>(kLastPlayColor + 1));
  std::vector<int> aim(static_cast<size_t>(kLastPlayColor + 1), 0);
  for (int color : wanted) {
    std::vector<int>& chunk = open[static_cast<size_t>(color)];
    if (chunk.empty()) aim[static_cast<size_t>(color)] = random.Between(2, 6);
    chunk.push_back(color);
    if (static_cast<int>(chunk.size()) < aim[static_cast<size_t>(color)]) continue;
    chunks.push_back(std::move(chunk));
    chunk.clear();
  }
  for (std::vector<int>& chunk : open)
    if (!chunk.empty()) chunks.push_back(std::move(chunk));

  std::vector<SlotsForm> forms;
  for (size_t c = 0; c < chunks.size();) {
    std::vector<int> form = chunks[c++];
    while (c < chunks.size() && form.size() + chunks[c].size() <= kMostSlots && random.OneIn(1, 3)) {
      form.insert(form.end(), chunks[c].begin(), chunks[c].end());
      ++c;
    }
    forms.push_back(MakeForm(form, random));
  }
  return forms;
}

LevelData Assemble(const Plan& plan, const std::vector<Group>& groups, std::vector<SlotsForm> forms) {
  LevelData level;
  BoardData& board = level.levelTemplate;
  board.width = plan.width;
  board.height = plan.height;
  board.position = {0, 2.1f, 0};
  int groupId = 1;
  for (const Group& g : groups) {
    for (Vec2i p : g.places) {
      CellData c;
      c.index = p;
      // Halves in integers: the same float on every build.
      c.position = {static_cast<float>(2 * p.x - (plan.width - 1)) / 2, static_cast<float>(2 * p.y - (plan.height - 1)) / 2, 0};
      c.colorId = static_cast<ColorId>(g.color);
      c.direction = g.way;
      c.groupId = groupId;
      board.cells.push_back(c);
    }
    ++groupId;
  }
  std::sort(board.cells.begin(), board.cells.end(), [](const CellData& a, const CellData& b) {
    return a.index.y != b.index.y ? a.index.y < b.index.y : a.index.x < b.index.x;
  });
  for (size_t i = 0; i < board.cells.size(); ++i) board.cells[i].name = "Cell " + std::to_string(i);
  board.tray.formsCount = 3;
  board.tray.forms = std::move(forms);
  level.formsPosition = {0, -6.6f, 0};
  level.bufferPosition = {0, -4.2f, 0};
  level.bufferSlotsCount = plan.buffer;
  return level;
}

// The hint's greedy search, on a bound a phone covers in a blink: a board
// peeled clear is won in little more states than taps, or not at all.
Solution Prove(const LevelData& level) {
  SolverLimits limits = kGreedyLimits;
  limits.maxStates = 400 + 4 * static_cast<int>(level.levelTemplate.cells.size());
  const SolverModel model(level);
  return Solver(model, limits).Solve();
}

std::uint64_t DaySeed(const DailyDate& date) {
  return Mix64(static_cast<std::uint64_t>(date.Days()) * 0xD1B54A32D192ED03ull ^ 0x6461696C79ull);
}

// A board no order of taps can lose: one colour in rows that leave upward,
// a form for every few cells and a buffer for all of them.
DailyLevelResult LastResort(const Plan& plan) {
  Plan easy = plan;
  easy.width = 3;
  easy.height = 3;
  easy.buffer = 9;
  std::vector<Group> groups;
  for (int x = 0; x < easy.width; ++x) {
    Group g;
    g.color = plan.palette.front();
    for (int y = 0; y < easy.height; ++y) g.places.push_back({x, y});
    groups.push_back(g);
  }
  DailyRandom random(1);
  std::vector<SlotsForm> forms;
  for (int i = 0; i < easy.width; ++i) forms.push_back(MakeForm(std::vector<int>(3, plan.palette.front()), random));
  DailyLevelResult result;
  result.level = Assemble(easy, groups, std::move(forms));
  result.solution = Prove(result.level).taps;
  result.attempt = DailyLevel::kMaxAttempts;
  return result;
}

}  // namespace

DailyLevelResult DailyLevel::Make(const DailyDate& date) {
  const std::uint64_t seed = DaySeed(date);
  DailyRandom planRandom(seed);
  const Plan plan = DayPlan(planRandom);
  for (int attempt = 0; attempt < kMaxAttempts; ++attempt) {
    DailyRandom random(Mix64(seed + static_cast<std::uint64_t>(attempt + 1) * kMixStep));
    std::vector<int> owner;
    std::vector<Group> groups = GrowGroups(plan, random, owner);
    bool everyColor = true;
    for (int c : plan.palette)
      everyColor = everyColor && std::any_of(groups.begin(), groups.end(), [c](const Group& g) { return g.color == c; });
    if (!everyColor) continue;
    const std::vector<int> order = ClearWays(groups, owner, plan, random);
    if (order.empty()) continue;
    LevelData level = Assemble(plan, groups, QueueForms(groups, order, random));
    Solution proof = Prove(level);
    if (!proof.found) continue;
    return {std::move(level), std::move(proof.taps), attempt};
  }
  return LastResort(plan);
}

// FNV-1a over the values the game builds the level from, floats by their bits.
std::uint32_t DailyLevel::Hash(const LevelData& level) {
  std::uint32_t h = 2166136261u;
  auto add = [&h](std::int64_t v) {
    for (int i = 0; i < 8; ++i) {
      h ^= static_cast<std::uint8_t>(v >> (8 * i));
      h *= 16777619u;
    }
  };
  auto addFloat = [&add](float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    add(bits);
  };
  const BoardData& b = level.levelTemplate;
  add(b.width);
  add(b.height);
  for (const CellData& c : b.cells) {
    add(c.index.x);
    add(c.index.y);
    addFloat(c.position.x);
    addFloat(c.position.y);
    add(static_cast<int>(c.colorId));
    add(static_cast<int>(c.direction));
    add(c.groupId);
    addFloat(c.speed);
  }
  add(b.tray.formsCount);
  for (const SlotsForm& f : b.tray.forms) {
    add(-1);
    for (const SlotsRow& r : f.rows) {
      add(-2);
      for (const SlotData& s : r.slots) add(static_cast<int>(s.colorId));
    }
  }
  add(level.bufferSlotsCount);
  return h;
}

}  // namespace gf
