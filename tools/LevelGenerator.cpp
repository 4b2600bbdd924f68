// Sections, each opening with a "// ---- " line:
//   Pieces         form outlines, groups' ways, a board's layers
//   The queue      the forms a board's colours fill, in the order they come
//   Building       the knobs, a board in its outline, the lessons
//   The search     the attempts, their proof and rating, the candidates

#include "tools/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "records/ColorId.h"
#include "tools/BoardShape.h"
#include "tools/LevelValidator.h"
#include "tools/SeededRandom.h"

namespace gf {
namespace {

// ---- Pieces -----------------------------------------------------------

constexpr int kPlayColors = 12;
// The rounds after which a cell that has not moved never will: the board is locked.
constexpr int kNeverFree = 256;

// Form outlines by slot count: rows of 1 (slot) and 0 (hole), top row first,
// at most three wide so that three forms fit across the tray.
const std::map<int, std::vector<std::vector<std::vector<int>>>>& FormShapes() {
  // Build makes forms of 1 to 9 slots, and MakeForm looks the size up with at(), which throws on a
  // missing key. An outline needs as many 1s as its key: with fewer, MakeForm would drop colours,
  // and with more it would leave slots set to None.
  static const std::map<int, std::vector<std::vector<std::vector<int>>>> shapes = {
      {1, {{{1}}}},
      {2, {{{1, 1}}, {{1}, {1}}}},
      {3, {{{1, 1, 1}}, {{0, 1}, {1, 1}}, {{1, 1}, {1}}}},
      {4, {{{1, 1}, {1, 1}}, {{1, 1, 1}, {1}}, {{0, 1, 1}, {1, 1}}}},
      {5, {{{1, 1, 1}, {1, 1}}, {{0, 1, 0}, {1, 1, 1}, {0, 1}}, {{1, 1}, {1, 1, 1}}}},
      {6, {{{1, 1, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1}, {1}}, {{0, 1, 1}, {1, 1, 1}, {1}}}},
      {7, {{{1, 1, 1}, {1, 1, 1}, {1}}, {{0, 1, 1}, {1, 1, 1}, {1, 1}}}},
      {8, {{{1, 1, 1}, {1, 0, 1}, {1, 1, 1}}, {{1, 1, 1}, {1, 1, 1}, {1, 1}}}},
      {9, {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}}},
  };
  return shapes;
}

struct Group {
  int color = 0;
  MoveDirection direction = MoveDirection::Up;
  int groupId = -1;
  float speed = 0;  // 0: the game's default
  std::vector<Vec2i> places;
};

// Picks the way to the edge nearest the group's centre, with ties broken by chance. On a 5 x 5
// board, places (0, 2) and (1, 2) have their centre at (0.5, 2): Left is 0.5 away, Down and Up 2,
// Right 3.5, so Left wins. A lone cell at (2, 2) is 2 from all four edges and may face anywhere.
// The group must not be empty, as its size divides the sums.
MoveDirection Outward(const Group& g, int width, int height, SeededRandom& random) {
  double cx = 0, cy = 0;
  for (Vec2i p : g.places) {
    cx += p.x;
    cy += p.y;
  }
  cx /= static_cast<double>(g.places.size());
  cy /= static_cast<double>(g.places.size());
  const std::pair<double, MoveDirection> ways[] = {{cx, MoveDirection::Left},
                                                   {width - 1 - cx, MoveDirection::Right},
                                                   {cy, MoveDirection::Down},
                                                   {height - 1 - cy, MoveDirection::Up}};
  double best = 1e9;
  std::vector<MoveDirection> nearest;
  for (const auto& [distance, way] : ways) {
    if (distance < best - 1e-9) {
      best = distance;
      nearest.clear();
    }
    if (std::fabs(distance - best) < 1e-9) nearest.push_back(way);
  }
  return random.Pick(nearest);
}

// Sorting puts equal colours side by side, and the outline is then filled from its top row.
// Colours 5, 2, 2 in the outline {0, 1}, {1, 1} give a top row of None, 2 and a second row of 2,
// 5.
SlotsForm MakeForm(std::vector<int> colors, SeededRandom& random) {
  const auto& shapes = FormShapes().at(static_cast<int>(colors.size()));
  const auto& outline = random.Pick(shapes);
  std::sort(colors.begin(), colors.end());
  SlotsForm form;
  size_t next = 0;
  for (const auto& row : outline) {
    SlotsRow r;
    for (int slot : row) r.slots.push_back({slot && next < colors.size() ? static_cast<ColorId>(colors[next++]) : ColorId::None});
    form.rows.push_back(r);
  }
  return form;
}

// The places ahead of a cell in its way, to the grid's edge.
template <typename Visit>
void ForEachAhead(Vec2i from, MoveDirection way, int width, int height, Visit visit) {
  const Vec2i step = GridStep(way);
  for (Vec2i p = from + step; p.x >= 0 && p.y >= 0 && p.x < width && p.y < height; p = p + step) visit(p);
}

// Peels the board a group at a time: each group taken gets a way that no
// group still standing blocks, so that taking them in that order clears the
// board with every group leaving whole. The groups taken earlier are the
// ones standing in its way at the start. False when no group is free.
bool ClearWays(std::vector<Group>& groups, std::vector<int>& owner, int width, int height, double outward,
               double crossing, SeededRandom& random) {
  constexpr int kTaken = -2;
  std::vector<char> standing(groups.size(), 1);
  std::vector<std::vector<MoveDirection>> free(groups.size());
  for (size_t left = groups.size(); left > 0; --left) {
    std::vector<int> choices;
    for (size_t g = 0; g < groups.size(); ++g) {
      if (!standing[g]) continue;
      free[g].clear();
      for (MoveDirection way : kMoveDirections) {
        bool clear = true;
        for (Vec2i p : groups[g].places)
          ForEachAhead(p, way, width, height, [&](Vec2i a) {
            const int o = owner[static_cast<size_t>(a.y * width + a.x)];
            if (o >= 0 && o != static_cast<int>(g)) clear = false;
          });
        if (clear) free[g].push_back(way);
      }
      if (!free[g].empty()) choices.push_back(static_cast<int>(g));
    }
    if (choices.empty()) return false;
    Group& g = groups[static_cast<size_t>(random.Pick(choices))];
    const std::vector<MoveDirection>& ways = free[static_cast<size_t>(&g - groups.data())];
    // Crossing: the way over the most places of groups already taken.
    auto crossed = [&](MoveDirection way) {
      int n = 0;
      for (Vec2i p : g.places)
        ForEachAhead(p, way, width, height, [&](Vec2i a) { n += owner[static_cast<size_t>(a.y * width + a.x)] == kTaken; });
      return n;
    };
    if (random.Chance(crossing)) {
      g.direction = ways.front();
      for (MoveDirection way : ways)
        if (crossed(way) > crossed(g.direction)) g.direction = way;
    } else if (random.Chance(outward)) {
      const MoveDirection nearest = Outward(g, width, height, random);
      g.direction = std::find(ways.begin(), ways.end(), nearest) != ways.end() ? nearest : random.Pick(ways);
    } else {
      g.direction = random.Pick(ways);
    }
    standing[static_cast<size_t>(&g - groups.data())] = 0;
    for (Vec2i p : g.places) owner[static_cast<size_t>(p.y * width + p.x)] = kTaken;
  }
  return true;
}

// How many rounds of "tap everything that can move" each cell waits before
// it first moves, with the tray out of the way: a measure of how deep in
// the board a colour lies.
// With `wholeOnly` a round taps only the groups that leave whole: on a
// board peeled clear that never locks, where a group stopping in a lane
// it was not peeled for could.
std::vector<int> AccessLayers(const LevelData& level, bool wholeOnly) {
  LevelData open = level;
  std::map<int, int> counts;
  for (const CellData& c : open.levelTemplate.cells) ++counts[static_cast<int>(c.colorId)];
  SlotsForm all;
  SlotsRow row;
  for (const auto& [color, n] : counts)
    for (int i = 0; i < n; ++i) row.slots.push_back({static_cast<ColorId>(color)});
  all.rows.push_back(row);
  open.levelTemplate.tray.forms = {all};
  open.levelTemplate.tray.formsCount = 1;
  open.bufferSlotsCount = 0;
  const SolverModel model(open);
  const LevelRater rater(model);
  std::vector<int> layer(static_cast<size_t>(model.CellCount()), -1);
  ModelState state = model.Start();
  for (int round = 0; round < kNeverFree && state.outcome == ModelState::Outcome::Playing; ++round) {
    const std::vector<int> movable = rater.MovableGroups(state);
    if (movable.empty()) break;
    for (int rep : movable) {
      const std::vector<int> group = model.Group(state, rep);
      TapOutcome t = model.Tap(state, rep);
      if (wholeOnly && static_cast<int>(t.exits.size()) != t.groupSize) continue;
      for (int m : group)
        if (layer[static_cast<size_t>(m)] < 0) layer[static_cast<size_t>(m)] = round;
      if (t.moved && t.after.outcome == ModelState::Outcome::Playing) state = std::move(t.after);
    }
  }
  for (int& l : layer)
    if (l < 0) l = kNeverFree;
  return layer;
}

// ---- The queue --------------------------------------------------------

// Each colour's cells in chunks, chunks joined into forms of up to nine,
// the queue ordered by how deep its colours lie: outer first for an easy
// level, buried first for a hard one, blurred by chance.
std::vector<std::vector<int>> ShuffledForms(const BoardData& board, const std::map<int, int>& cellsOf,
                                            const std::vector<int>& layers, double h, SeededRandom& random) {
  std::vector<std::vector<int>> chunks;
  for (const auto& [color, n] : cellsOf) {
    int left = n;
    while (left > 0) {
      int k = std::min(left, random.Between(2, h < 0.3 ? 6 : 9));
      if (left - k == 1 && k < 9) ++k;
      chunks.push_back(std::vector<int>(static_cast<size_t>(k), color));
      left -= k;
    }
  }
  random.Shuffle(chunks);
  const double mix = 0.15 + 0.5 * h;
  std::vector<std::vector<int>> forms;
  while (!chunks.empty()) {
    std::vector<int> form = chunks.back();
    chunks.pop_back();
    while (!chunks.empty() && form.size() + chunks.back().size() <= 9 && random.Chance(mix)) {
      form.insert(form.end(), chunks.back().begin(), chunks.back().end());
      chunks.pop_back();
    }
    forms.push_back(form);
  }
  std::map<int, double> depth;
  std::map<int, int> counted;
  for (size_t i = 0; i < board.cells.size(); ++i) {
    depth[static_cast<int>(board.cells[i].colorId)] += layers[i];
    ++counted[static_cast<int>(board.cells[i].colorId)];
  }
  for (auto& [color, d] : depth) d /= counted[color];
  double lo = 1e9, hi = -1e9;
  std::vector<std::pair<double, size_t>> keyed;
  for (size_t f = 0; f < forms.size(); ++f) {
    double d = 0;
    for (int c : forms[f]) d += depth[c];
    d /= static_cast<double>(forms[f].size());
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    keyed.push_back({d, f});
  }
  const double spread = (hi - lo + 1) * (0.2 + 0.8 * h);
  for (auto& [key, f] : keyed) key = (1 - 2 * h) * key + spread * random.Unit();
  std::stable_sort(keyed.begin(), keyed.end());
  std::vector<std::vector<int>> ordered;
  for (const auto& [key, f] : keyed) ordered.push_back(forms[f]);
  return ordered;
}

// On a large board a colour's mean depth says nothing: every colour lies
// everywhere, and a queue ordered by it wants cells from all over the board
// at once, more than any buffer holds. Here each form takes the cells of one
// stretch of the board's layers, outer first, each cell moved a few rounds
// earlier or later by chance (more for a harder level), so the queue follows
// the order the board opens up in without spelling it out.
std::vector<std::vector<int>> LayeredForms(const BoardData& board, const std::vector<int>& layers, double h,
                                           SeededRandom& random) {
  const double window = 0.5 + 3.5 * h;
  std::vector<std::pair<double, int>> keyed;  // (when it is wanted, colour)
  for (size_t i = 0; i < board.cells.size(); ++i)
    keyed.push_back({layers[i] + window * random.Unit(), static_cast<int>(board.cells[i].colorId)});
  std::stable_sort(keyed.begin(), keyed.end());
  std::map<int, std::pair<std::vector<int>, int>> open;  // colour -> (chunk so far, its size)
  std::vector<std::vector<int>> chunks;
  for (const auto& [key, color] : keyed) {
    auto [it, fresh] = open.try_emplace(color);
    if (fresh) it->second.second = random.Between(2, h < 0.3 ? 6 : 9);
    it->second.first.push_back(color);
    if (static_cast<int>(it->second.first.size()) < it->second.second) continue;
    chunks.push_back(std::move(it->second.first));
    open.erase(it);
  }
  for (auto& [color, chunk] : open) chunks.push_back(std::move(chunk.first));
  const double mix = 0.15 + 0.5 * h;
  std::vector<std::vector<int>> forms;
  for (size_t c = 0; c < chunks.size();) {
    std::vector<int> form = chunks[c++];
    while (c < chunks.size() && form.size() + chunks[c].size() <= 9 && random.Chance(mix)) {
      form.insert(form.end(), chunks[c].begin(), chunks[c].end());
      ++c;
    }
    forms.push_back(form);
  }
  return forms;
}

}  // namespace

// ---- Building ---------------------------------------------------------

std::string LevelGenerator::CheckKnobs(const GeneratorKnobs& k) {
  if (k.width < 1 || k.height < 1 || k.width > 40 || k.height > 40) return "the board's size must be 1 to 40 cells a side";
  if (!BoardShape::Known(k.shape)) return "unknown shape '" + k.shape + "'";
  const int colors = k.palette.empty() ? k.colors : static_cast<int>(k.palette.size());
  if (colors < 1 || colors > kPlayColors) return "the number of colours must be 1 to 12";
  for (int c : k.palette)
    if (!IsPlayColor(c)) return "palette colour " + std::to_string(c) + " is not a play colour (1 to 12)";
  if (k.bufferSlots < 0 || k.bufferSlots > 12) return "buffer slots must be 0 to 12";
  if (k.formsCount < 1 || k.formsCount > 4) return "forms shown must be 1 to 4";
  if (k.difficulty < 0 || k.difficulty > 1) return "the difficulty is a share from 0 to 1";
  if (k.attempts < 1 || k.rollouts < 1 || k.maxStates < 1 || k.maxTaps < 1)
    return "attempts, rollouts, states and taps must be at least 1";
  if (k.ways != "auto" && k.ways != "free" && k.ways != "clear") return "the ways are auto, free or clear, not '" + k.ways + "'";
  if (k.longGroups < 0 || k.longGroups > 1 || k.crossing < 0 || k.crossing > 1)
    return "the shares of long and crossing groups are from 0 to 1";
  for (float v : k.speeds)
    if (!(v >= 0.5f) || v > LevelValidator::kMaxExactSpeed) return "a group's speed is 0.5 to 15 cells a second";
  return "";
}

// Expects knobs that pass CheckKnobs: the colour count is used to cut the shuffled list of 12. A
// given palette keeps its order. A drawn one is sorted, so ties for the rarest colour in Build go
// to the lowest number.
LevelGenerator::LevelGenerator(GeneratorKnobs knobs) : knobs_(std::move(knobs)) {
  palette_ = knobs_.palette;
  if (palette_.empty()) {
    std::vector<int> all(kPlayColors);
    std::iota(all.begin(), all.end(), 1);
    SeededRandom random(SeededRandom::Stream(knobs_.seed, 0xC0108));
    random.Shuffle(all);
    palette_.assign(all.begin(), all.begin() + knobs_.colors);
    std::sort(palette_.begin(), palette_.end());
  }
}

// Gives -1, no forced tap, outside the two lesson places. Candidates passes the result to both the
// solver and the rater, so both start from the tap the tutorial demands.
int LevelGenerator::ForcedFirstTap(const SolverModel& model, int place) {
  if (place != kFirstTapPlace && place != kBufferLessonPlace) return -1;
  return model.TutorialCell();
}

// Hardness 0 gives small, outward-facing groups of few colours in forms that
// want the outer cells first; 1 gives groups facing anywhere and forms that
// want the buried colours first.
bool LevelGenerator::ClearWaysWanted() const {
  if (knobs_.ways == "auto") return knobs_.width * knobs_.height > kFreeWaysPlaces;
  return knobs_.ways == "clear";
}

LevelGenerator::Built LevelGenerator::Build(SeededRandom& random, double h, LevelData& level) const {
  const int w = knobs_.width;
  const int ht = knobs_.height;
  const std::vector<char> mask = BoardShape::Mask(knobs_.shape, w, ht);
  std::vector<int> owner(static_cast<size_t>(w * ht), -1);
  auto inside = [&](Vec2i p) { return p.x >= 0 && p.y >= 0 && p.x < w && p.y < ht; };
  auto free = [&](Vec2i p) {
    return inside(p) && mask[static_cast<size_t>(p.y * w + p.x)] && owner[static_cast<size_t>(p.y * w + p.x)] < 0;
  };

  std::vector<Vec2i> spots;
  for (int y = 0; y < ht; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[static_cast<size_t>(y * w + x)]) spots.push_back({x, y});
  random.Shuffle(spots);

  const double fill = 0.88 + 0.12 * h;
  const bool clearWays = ClearWaysWanted();
  // A large board's groups grow with it, so that clearing it takes no more
  // taps than the hint looks ahead.
  const int fewest = clearWays ? std::max(1, static_cast<int>(std::ceil(fill * spots.size() / 130.0)) - 1) : 1;
  const int largest = std::max(h < 0.3 ? 4 : 5, fewest + 2);
  const double outward = std::clamp(1.0 - 0.95 * h, 0.05, 1.0);
  std::vector<Group> groups;
  std::map<int, int> cellsOf;
  for (int c : palette_) cellsOf[c] = 0;
  int nextGroupId = 1;
  // A touching group of the same colour and way would merge with it.
  auto SeparateFromNeighbours = [&](Group& g, size_t self) {
    for (Vec2i p : g.places)
      for (Vec2i s : kGridSteps) {
        const Vec2i n = p + s;
        if (!inside(n)) continue;
        const int o = owner[static_cast<size_t>(n.y * w + n.x)];
        if (o < 0 || o == static_cast<int>(self) || (clearWays && o > static_cast<int>(self))) continue;
        if (groups[static_cast<size_t>(o)].color == g.color && groups[static_cast<size_t>(o)].direction == g.direction &&
            g.groupId == groups[static_cast<size_t>(o)].groupId)
          g.groupId = nextGroupId++;
      }
  };
  for (Vec2i spot : spots) {
    if (!free(spot) || !random.Chance(fill)) continue;
    Group g;
    g.places.push_back(spot);
    owner[static_cast<size_t>(spot.y * w + spot.x)] = static_cast<int>(groups.size());
    const bool snake = knobs_.longGroups > 0 && random.Chance(knobs_.longGroups);
    const int size = snake ? random.Between(5, 9) : random.Between(std::max(h < 0.3 ? 2 : 1, fewest), largest);
    Vec2i heading = snake ? kGridSteps[static_cast<size_t>(random.Below(4))] : Vec2i{};
    while (static_cast<int>(g.places.size()) < size) {
      std::vector<Vec2i> options;
      if (snake) {
        // A snake grows from its head, mostly straight on, turning now and then.
        const Vec2i head = g.places.back();
        if (free(head + heading) && random.Chance(0.6)) options.push_back(head + heading);
        else
          for (Vec2i s : kGridSteps)
            if (free(head + s)) options.push_back(head + s);
      }
      if (options.empty())
        for (Vec2i p : g.places)
          for (Vec2i s : kGridSteps)
            if (free(p + s)) options.push_back(p + s);
      if (options.empty()) break;
      const Vec2i p = random.Pick(options);
      if (snake) {
        const Vec2i d{p.x - g.places.back().x, p.y - g.places.back().y};
        if (std::abs(d.x) + std::abs(d.y) == 1) heading = d;
      }
      owner[static_cast<size_t>(p.y * w + p.x)] = static_cast<int>(groups.size());
      g.places.push_back(p);
    }
    // The colour with the fewest cells so far, most of the time, so that
    // every colour of the palette shows.
    if (random.Chance(0.6)) {
      g.color = palette_.front();
      for (int c : palette_)
        if (cellsOf[c] < cellsOf[g.color]) g.color = c;
    } else {
      g.color = random.Pick(palette_);
    }
    if (!clearWays) {
      g.direction = random.Chance(outward) ? Outward(g, w, ht, random) : kMoveDirections[static_cast<size_t>(random.Below(4))];
      SeparateFromNeighbours(g, groups.size());
    }
    if (!knobs_.speeds.empty()) g.speed = random.Pick(knobs_.speeds);
    cellsOf[g.color] += static_cast<int>(g.places.size());
    groups.push_back(g);
  }
  for (int c : palette_)
    if (cellsOf[c] == 0) return Built::NoBoard;
  if (clearWays) {
    std::vector<int> peeled = owner;
    if (!ClearWays(groups, peeled, w, ht, outward, knobs_.crossing, random)) return Built::Locked;
    for (size_t i = 0; i < groups.size(); ++i) SeparateFromNeighbours(groups[i], i);
  }

  BoardData& board = level.levelTemplate;
  board = BoardData();
  board.width = w;
  board.height = ht;
  board.position = knobs_.boardPosition;
  board.scale = knobs_.boardScale;
  for (const Group& g : groups)
    for (Vec2i p : g.places) {
      CellData c;
      c.index = p;
      c.position = {p.x - (w - 1) * 0.5f, p.y - (ht - 1) * 0.5f, 0};
      c.colorId = static_cast<ColorId>(g.color);
      c.direction = g.direction;
      c.groupId = g.groupId;
      if (g.speed > 0) c.speed = g.speed;
      board.cells.push_back(c);
    }
  std::sort(board.cells.begin(), board.cells.end(), [](const CellData& a, const CellData& b) {
    return a.index.y != b.index.y ? a.index.y < b.index.y : a.index.x < b.index.x;
  });
  for (size_t i = 0; i < board.cells.size(); ++i) board.cells[i].name = "Cell " + std::to_string(i);

  level.bufferSlotsCount = knobs_.bufferSlots;
  board.tray.formsCount = knobs_.formsCount;
  const std::vector<int> layers = AccessLayers(level, clearWays);
  // A board some of whose cells can never move is lost before it starts.
  if (std::find(layers.begin(), layers.end(), kNeverFree) != layers.end()) return Built::Locked;
  const std::vector<std::vector<int>> forms =
      clearWays ? LayeredForms(board, layers, h, random) : ShuffledForms(board, cellsOf, layers, h, random);
  board.tray.forms.clear();
  for (const std::vector<int>& form : forms) board.tray.forms.push_back(MakeForm(form, random));

  level.formsPosition = knobs_.formsPosition;
  level.bufferPosition = knobs_.bufferPosition;
  level.isHardLevel = knobs_.hard;
  return AddLesson(level) ? Built::Level : Built::NoBoard;
}

// The first lesson points at a group that leaves whole into a shown form;
// the buffer lesson at a small group whose colour no shown form wants yet,
// so that it waits in the buffer. Every cell of the pointed group is a
// tutorial cell, so a tap anywhere on it is taken.
bool LevelGenerator::AddLesson(LevelData& level) const {
  const bool firstTap = knobs_.place == kFirstTapPlace;
  const bool bufferLesson = knobs_.place == kBufferLessonPlace;
  if (!firstTap && !bufferLesson) return true;
  auto buffered = [](const ModelState& s) {
    return static_cast<size_t>(std::count_if(s.buffer.begin(), s.buffer.end(), [](std::int8_t b) { return b != 0; }));
  };
  const SolverModel model(level);
  const ModelState start = model.Start();
  for (int rep : LevelRater(model).MovableGroups(start)) {
    const std::vector<int> group = model.Group(start, rep);
    LevelData lesson = level;
    if (bufferLesson) {
      // With fewer than four buffer slots no group qualifies.
      if (group.size() > 2 || level.bufferSlotsCount < 4) continue;
      // Its colour's forms go to the back of the queue, so it waits.
      const auto color = static_cast<ColorId>(model.ColorOf(rep));
      std::vector<SlotsForm>& forms = lesson.levelTemplate.tray.forms;
      // The partition is stable, so the rest of the queue keeps its order. Only the tray changes,
      // so the group's cell numbers hold in the new model too.
      std::stable_partition(forms.begin(), forms.end(), [color](const SlotsForm& f) {
        for (const SlotsRow& row : f.rows)
          for (const SlotData& s : row.slots)
            if (s.colorId == color) return false;
        return true;
      });
    }
    const SolverModel lessonModel(lesson);
    const TapOutcome tap = lessonModel.Tap(lessonModel.Start(), rep);
    if (tap.exits.size() != group.size() || tap.after.outcome != ModelState::Outcome::Playing) continue;
    // A buffer lesson needs the whole group waiting, a first lesson none of it. If too few forms
    // lack the colour, a shown form takes the cells, the count falls short and the next group is
    // tried.
    if (buffered(tap.after) != (bufferLesson ? group.size() : 0)) continue;
    for (int m : group) lesson.levelTemplate.cells[static_cast<size_t>(m)].isTutorialCell = true;
    level = std::move(lesson);
    return true;
  }
  return false;
}

std::uint64_t LevelGenerator::RatingSeed(std::uint64_t seed, int place) {
  return SeededRandom::Stream(seed, static_cast<std::uint64_t>(std::max(0, place - 1)));
}

// ---- The search -------------------------------------------------------

// A board with free ways is proven by the exact search, whose figures are
// the rating's. A board peeled clear, mostly a large one, is first proven
// by the hint's greedy search on a short bound: it wins such a board in
// little more states than taps or loses its way, and a board it does not
// win quickly is seldom worth the time a longer search takes there.
SolverLimits LevelGenerator::ProofLimits(int cells) const {
  if (!ClearWaysWanted()) return {knobs_.maxTaps, knobs_.maxStates};
  SolverLimits limits = kGreedyLimits;
  limits.maxTaps = knobs_.maxTaps;
  limits.maxStates = std::min(knobs_.maxStates, Solver::kQuickGreedyStates + cells);
  return limits;
}

std::vector<GeneratedLevel> LevelGenerator::Candidates(GeneratorProgress* progress) const {
  std::vector<GeneratedLevel> found;
  double nearest = -1;
  const double target = Target(knobs_);
  double hardness = target;
  for (int attempt = 0; attempt < knobs_.attempts; ++attempt) {
    SeededRandom random(SeededRandom::Stream(knobs_.seed, static_cast<std::uint64_t>(attempt) + 1));
    GeneratedLevel candidate;
    candidate.attempt = attempt;
    const Built built = Build(random, hardness, candidate.level);
    if (built == Built::NoBoard) continue;
    if (progress) ++progress->tried;
    if (built == Built::Locked) {
      hardness = std::max(0.0, hardness - 0.05);
      continue;
    }
    const SolverModel model(candidate.level);
    const int firstTap = ForcedFirstTap(model, knobs_.place);
    const Solution solution = Solver(model, ProofLimits(model.CellCount())).Solve(firstTap);
    if (!solution.found) {
      hardness = std::max(0.0, hardness - 0.05);
      continue;
    }
    RatingOptions options;
    options.rollouts = knobs_.rollouts;
    options.seed = RatingSeed(knobs_.seed, knobs_.place);
    options.firstTap = firstTap;
    options.limits = {knobs_.maxTaps, knobs_.maxStates};
    // The bounds need the first two players; a target may need another.
    options.players = {true, true, false, false, false};
    if (knobs_.targetPlayer) options.players[static_cast<size_t>(*knobs_.targetPlayer)] = true;
    for (Player p : kLadder) {
      const auto i = static_cast<size_t>(p);
      if (knobs_.minShare[i] > 0 || knobs_.maxShare[i] < 1) options.players[i] = true;
    }
    options.solve = false;
    const LevelRater rater(model);
    candidate.rating = rater.Rate(options);
    // On a board peeled clear the proof is a quick greedy one; the kept
    // level's figures are those of `rate`, which searches further.
    rater.AddSolution(candidate.rating, solution, options);
    const Rating& r = candidate.rating;
    candidate.inBounds = r.RandomShare() >= knobs_.minRandom && r.RandomShare() <= knobs_.maxRandom &&
                         r.GreedyShare() >= knobs_.minGreedy && r.GreedyCeiling() <= knobs_.maxGreedy;
    for (Player p : kLadder)
      candidate.inBounds = candidate.inBounds && r.Share(p) >= knobs_.minShare[static_cast<size_t>(p)] &&
                           r.Ceiling(p) <= knobs_.maxShare[static_cast<size_t>(p)];
    // Counted last, and only as far as asked: it runs the solver once a tap.
    if (candidate.inBounds && knobs_.minWinningFirstTaps > 0)
      candidate.inBounds = LevelRater(model).CountWinningFirstTaps(firstTap, options.limits, knobs_.minWinningFirstTaps)
                               .winning >= knobs_.minWinningFirstTaps;
    const double miss = target - Hardness(knobs_, r);
    if (nearest < 0 || std::fabs(miss) < std::fabs(target - nearest)) nearest = Hardness(knobs_, r);
    if (progress) {
      ++progress->won;
      progress->best = nearest;
    }
    found.push_back(candidate);
    if (candidate.inBounds && std::fabs(miss) <= knobs_.tolerance) break;
    hardness = std::clamp(hardness + 0.6 * miss, 0.0, 1.0);
  }
  std::stable_sort(found.begin(), found.end(), [&](const GeneratedLevel& a, const GeneratedLevel& b) {
    if (a.inBounds != b.inBounds) return a.inBounds;
    return std::fabs(Hardness(knobs_, a.rating) - target) < std::fabs(Hardness(knobs_, b.rating) - target);
  });
  return found;
}

}  // namespace gf
