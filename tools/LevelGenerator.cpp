#include "tools/LevelGenerator.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>

#include "records/ColorId.h"
#include "tools/BoardShape.h"
#include "tools/SeededRandom.h"

namespace gf {
namespace {

constexpr int kPlayColors = 12;

// Form outlines by slot count: rows of 1 (slot) and 0 (hole), top row first,
// at most three wide so that three forms fit across the tray.
const std::map<int, std::vector<std::vector<std::vector<int>>>>& FormShapes() {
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
  std::vector<Vec2i> places;
};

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

// How many rounds of "tap everything that can move" each cell waits before
// it first moves, with the tray out of the way: a measure of how deep in
// the board a colour lies.
std::vector<int> AccessLayers(const LevelData& level) {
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
  for (int round = 0; round < 64 && state.outcome == ModelState::Outcome::Playing; ++round) {
    const std::vector<int> movable = rater.MovableGroups(state);
    if (movable.empty()) break;
    for (int rep : movable) {
      for (int m : model.Group(state, rep))
        if (layer[static_cast<size_t>(m)] < 0) layer[static_cast<size_t>(m)] = round;
      TapOutcome t = model.Tap(state, rep);
      if (t.moved && t.after.outcome == ModelState::Outcome::Playing) state = std::move(t.after);
    }
  }
  for (int& l : layer)
    if (l < 0) l = 64;
  return layer;
}

}  // namespace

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
  if (k.attempts < 1 || k.rollouts < 1 || k.maxStates < 1) return "attempts, rollouts and states must be at least 1";
  return "";
}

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

int LevelGenerator::ForcedFirstTap(const SolverModel& model, int place) {
  if (place != kFirstTapPlace && place != kBufferLessonPlace) return -1;
  return model.TutorialCell();
}

// Hardness 0 gives small, outward-facing groups of few colours in forms that
// want the outer cells first; 1 gives groups facing anywhere and forms that
// want the buried colours first.
bool LevelGenerator::Build(SeededRandom& random, double h, LevelData& level) const {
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
  const int largest = h < 0.3 ? 4 : 5;
  const double outward = std::clamp(1.0 - 0.95 * h, 0.05, 1.0);
  std::vector<Group> groups;
  std::map<int, int> cellsOf;
  for (int c : palette_) cellsOf[c] = 0;
  int nextGroupId = 1;
  for (Vec2i spot : spots) {
    if (!free(spot) || !random.Chance(fill)) continue;
    Group g;
    g.places.push_back(spot);
    owner[static_cast<size_t>(spot.y * w + spot.x)] = static_cast<int>(groups.size());
    const int size = random.Between(h < 0.3 ? 2 : 1, largest);
    while (static_cast<int>(g.places.size()) < size) {
      std::vector<Vec2i> options;
      for (Vec2i p : g.places)
        for (Vec2i s : kGridSteps)
          if (free(p + s)) options.push_back(p + s);
      if (options.empty()) break;
      const Vec2i p = random.Pick(options);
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
    g.direction = random.Chance(outward) ? Outward(g, w, ht, random) : kMoveDirections[static_cast<size_t>(random.Below(4))];
    // A touching group of the same colour and way would merge with it.
    for (Vec2i p : g.places)
      for (Vec2i s : kGridSteps) {
        const Vec2i n = p + s;
        if (!inside(n)) continue;
        const int o = owner[static_cast<size_t>(n.y * w + n.x)];
        if (o < 0 || o == static_cast<int>(groups.size())) continue;
        if (groups[static_cast<size_t>(o)].color == g.color && groups[static_cast<size_t>(o)].direction == g.direction &&
            g.groupId == groups[static_cast<size_t>(o)].groupId)
          g.groupId = nextGroupId++;
      }
    cellsOf[g.color] += static_cast<int>(g.places.size());
    groups.push_back(g);
  }
  for (int c : palette_)
    if (cellsOf[c] == 0) return false;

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
      board.cells.push_back(c);
    }
  std::sort(board.cells.begin(), board.cells.end(), [](const CellData& a, const CellData& b) {
    return a.index.y != b.index.y ? a.index.y < b.index.y : a.index.x < b.index.x;
  });
  for (size_t i = 0; i < board.cells.size(); ++i) board.cells[i].name = "Cell " + std::to_string(i);

  // Each colour's cells in chunks, chunks joined into forms of up to nine.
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

  // Order the queue by how deep its colours lie, outer first for an easy
  // level, buried first for a hard one, blurred by chance.
  level.bufferSlotsCount = knobs_.bufferSlots;
  board.tray.formsCount = knobs_.formsCount;
  const std::vector<int> layers = AccessLayers(level);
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
  board.tray.forms.clear();
  for (const auto& [key, f] : keyed) board.tray.forms.push_back(MakeForm(forms[f], random));

  level.formsPosition = knobs_.formsPosition;
  level.bufferPosition = knobs_.bufferPosition;
  level.isHardLevel = knobs_.hard;
  return AddLesson(level);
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
      if (group.size() > 2 || level.bufferSlotsCount < 4) continue;
      // Its colour's forms go to the back of the queue, so it waits.
      const auto color = static_cast<ColorId>(model.ColorOf(rep));
      std::vector<SlotsForm>& forms = lesson.levelTemplate.tray.forms;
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

std::vector<GeneratedLevel> LevelGenerator::Candidates(GeneratorProgress* progress) const {
  std::vector<GeneratedLevel> found;
  double nearest = -1;
  const double target = Target(knobs_);
  double hardness = target;
  for (int attempt = 0; attempt < knobs_.attempts; ++attempt) {
    SeededRandom random(SeededRandom::Stream(knobs_.seed, static_cast<std::uint64_t>(attempt) + 1));
    GeneratedLevel candidate;
    candidate.attempt = attempt;
    if (!Build(random, hardness, candidate.level)) continue;
    if (progress) ++progress->tried;
    const SolverModel model(candidate.level);
    const int firstTap = ForcedFirstTap(model, knobs_.place);
    const Solution solution = Solver(model, {120, knobs_.maxStates}).Solve(firstTap);
    if (!solution.found) {
      hardness = std::max(0.0, hardness - 0.05);
      continue;
    }
    RatingOptions options;
    options.rollouts = knobs_.rollouts;
    options.seed = RatingSeed(knobs_.seed, knobs_.place);
    options.firstTap = firstTap;
    options.limits = {120, knobs_.maxStates};
    // The bounds need the first two players; a target may need another.
    options.players = {true, true, false, false, false};
    if (knobs_.targetPlayer) options.players[static_cast<size_t>(*knobs_.targetPlayer)] = true;
    for (Player p : kLadder) {
      const auto i = static_cast<size_t>(p);
      if (knobs_.minShare[i] > 0 || knobs_.maxShare[i] < 1) options.players[i] = true;
    }
    candidate.rating = LevelRater(model).Rate(options);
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
