/*
 * Searches best-first over board states for a line of taps that wins. The constructor queues the
 * start; Run then alternates between TakeNext, which unpacks the most promising state and lists
 * its taps, and TryNextTap, which plays one of them and queues what comes of it unless it is lost,
 * hopeless or already reached in as few taps. The working data sits in Open, while the answer
 * gathers in solution_. Solver's methods run such searches under different limits and join their
 * results.
 */
#include "solver/Solver.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <unordered_map>

namespace gf {
namespace {

// A state waiting in the open list is kept packed: a pair of bytes per cell
// and a few per form, a fraction of the state itself on a large board.
void PutShort(std::string& out, int v) {
  // Low byte first, as Short expects: 300 becomes 44 and 1. Only 16 bits are kept, so a value must
  // lie within 0 to 65535.
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>((v >> 8) & 0xff));
}

int Byte(const std::string& in, size_t& at) { return static_cast<unsigned char>(in[at++]); }

int Short(const std::string& in, size_t& at) {
  // Read in a statement of its own, because the order in which the operands of | are evaluated is
  // not fixed.
  const int low = Byte(in, at);
  return low | (Byte(in, at) << 8);
}

// Fields follow each other with no marks between them, so Unpack must read them in exactly this
// order and a change to one needs the same change in the other. The state's why text is not
// carried along.
std::string Pack(const ModelState& s) {
  std::string out;
  // Per form, the 5 is two bytes of spec, one of slot and two of freeTotal; the last 5 is
  // nextForm, the outcome and the two counts.
  out.reserve(s.position.size() * 2 + s.shown.size() * (5 + kModelColors) + s.buffer.size() + 5);
  for (size_t i = 0; i < s.position.size(); ++i) {
    // A cell resting past the edge stands at -1: 0 is kept for "left".
    out.push_back(static_cast<char>(s.onBoard[i] ? s.position[i].x + 2 : 0));
    out.push_back(static_cast<char>(s.onBoard[i] ? s.position[i].y + 2 : 0));
  }
  PutShort(out, s.nextForm);
  out.push_back(static_cast<char>(s.outcome));
  out.push_back(static_cast<char>(s.shown.size()));
  for (const ModelForm& f : s.shown) {
    PutShort(out, f.spec);
    out.push_back(static_cast<char>(f.slot));
    out.append(reinterpret_cast<const char*>(f.free.data()), f.free.size());
    PutShort(out, f.freeTotal);
  }
  out.push_back(static_cast<char>(s.buffer.size()));
  for (std::int8_t b : s.buffer) out.push_back(static_cast<char>(b));
  return out;
}

// The cell count has to come from the caller and match the packed state, since Pack does not write
// it.
ModelState Unpack(const std::string& in, size_t cells) {
  ModelState s;
  s.position.resize(cells);
  s.onBoard.resize(cells);
  size_t at = 0;
  for (size_t i = 0; i < cells; ++i) {
    const int x = Byte(in, at);
    const int y = Byte(in, at);
    s.onBoard[i] = x != 0;
    // Takes off the 2 that Pack added: a stored 5 is 3 again, and a stored 1 is -1.
    s.position[i] = x != 0 ? Vec2i{x - 2, y - 2} : Vec2i{};
  }
  s.nextForm = Short(in, at);
  s.outcome = static_cast<ModelState::Outcome>(Byte(in, at));
  s.shown.resize(static_cast<size_t>(Byte(in, at)));
  for (ModelForm& f : s.shown) {
    f.spec = Short(in, at);
    f.slot = Byte(in, at);
    for (std::uint8_t& c : f.free) c = static_cast<std::uint8_t>(Byte(in, at));
    f.freeTotal = Short(in, at);
  }
  s.buffer.resize(static_cast<size_t>(Byte(in, at)));
  for (std::int8_t& b : s.buffer) b = static_cast<std::int8_t>(Byte(in, at));
  return s;
}

// A node stays in the list after its packed state is gone, because the winning line is rebuilt
// through the parent numbers.
struct Node {
  int parent = -1;
  int tap = -1;
  int g = 0;
  std::string packed;  // empty once taken from the open list or let go
};

// The score f orders the list, g counts the taps made so far, and node is an index into Open's
// nodes.
struct OpenEntry {
  int f = 0;
  int g = 0;
  int node = 0;
};

// Fewest taps still needed first; among equals the deepest, which dives
// toward a win when the lower bound is tight; then the first made.
struct Before {
  bool operator()(const OpenEntry& a, const OpenEntry& b) const {
    if (a.f != b.f) return a.f < b.f;
    if (a.g != b.g) return a.g > b.g;
    // Node numbers differ, so no two entries compare equal and the set drops none of them.
    return a.node < b.node;
  }
};

// What the containers spend per entry beyond its payload, roughly as the
// standard library lays them out, rounded up.
constexpr std::size_t kSeenBytes = 48;
constexpr std::size_t kOpenBytes = 64;
constexpr std::size_t kStringBytes = 16;

// Counts capacity, the memory really held. An emptied string counts as 0, so the total must be
// lowered before the string is let go.
std::size_t PackedBytes(const std::string& packed) { return packed.empty() ? 0 : packed.capacity() + kStringBytes; }

int Lowest(const std::vector<int>& group) { return *std::min_element(group.begin(), group.end()); }

int Buffered(const ModelState& state) {
  return static_cast<int>(std::count_if(state.buffer.begin(), state.buffer.end(), [](std::int8_t b) { return b != 0; }));
}

}  // namespace

// This is 64-bit FNV-1a. The search remembers only this number for a state, not the key itself.
std::uint64_t HashKey(const std::string& key) {
  std::uint64_t h = 14695981039346656037ull;
  for (char c : key) {
    // The cast stops a negative char from being sign-extended over the upper bits of the hash.
    h ^= static_cast<unsigned char>(c);
    h *= 1099511628211ull;
  }
  return h;
}

struct SolverSearch::Open {
  std::deque<Node> nodes;
  std::set<OpenEntry, Before> open;
  // The fewest taps by which each state was reached, under the hash of its canonical key.
  std::unordered_map<std::uint64_t, int> bestG;
  std::size_t packedBytes = 0;  // of the states waiting in the open list
  // The state being expanded, one candidate tap at a time.
  bool expanding = false;
  int node = 0;
  int g = 0;
  ModelState state;
  std::string key;  // for the forbidden taps
  std::vector<int> candidates;
  size_t next = 0;

  // The part that dropping waiting states cannot win back: nodes and bestG only grow during a
  // search.
  std::size_t Fixed() const { return nodes.size() * sizeof(Node) + bestG.size() * kSeenBytes; }
  std::size_t Bytes() const {
    return Fixed() + packedBytes + open.size() * kOpenBytes + state.position.size() * (sizeof(Vec2i) + 1) +
           candidates.capacity() * sizeof(int) + key.capacity();
  }
};

SolverSearch::SolverSearch(const SolverModel& model, SolverLimits limits, const ModelState& start, int firstTap,
                           std::set<Solver::Edge> forbidden)
    : model_(model), limits_(limits), firstTap_(firstTap), forbidden_(std::move(forbidden)),
      open_(std::make_unique<Open>()) {
  // A negative bound means the forms can no longer be filled, so the search is over before it
  // starts and counts as exhausted.
  const int h0 = model_.TapsStillNeeded(start);
  if (h0 < 0) {
    solution_.proof = "no solution: the board's cells cannot fill the forms";
    solution_.exhausted = true;
    done_ = true;
    return;
  }
  open_->bestG[HashKey(model_.CanonicalKey(start))] = 0;
  // The start must be the first node pushed: TakeNext knows it by the number 0 when it applies
  // firstTap_.
  Push(start, -1, -1, 0);
  open_->open.insert({limits_.estimateWeight * h0 + limits_.bufferWeight * Buffered(start), 0, 0});
}

// Defined here because destroying the unique_ptr needs the full Open type.
SolverSearch::~SolverSearch() = default;

std::size_t SolverSearch::Bytes() const { return open_ ? open_->Bytes() : 0; }

// With 100 cells and one mirror a tap that moves costs 100 * 5 + 256 = 756.
long long SolverSearch::WorkPerTap() const {
  // A tap walks the cells once to slide its group; one that moves walks
  // them again for the bound, for the key and each mirror's, and to pack
  // the state; the rest is a toll whatever the board.
  return static_cast<long long>(model_.CellCount()) * (4 + model_.MirrorCount()) + 256;
}

// Only appends the node. The caller adds the open-list entry, whose node number must be the size
// of nodes before this call.
void SolverSearch::Push(ModelState state, int parent, int tap, int g) {
  Node node{parent, tap, g, Pack(state)};
  open_->packedBytes += PackedBytes(node.packed);
  open_->nodes.push_back(std::move(node));
}

bool SolverSearch::Run(int states) {
  // Once the count is used up, the state being expanded is still finished, so this form of Run
  // does not stop between two taps.
  for (int taken = 0; !done_ && (taken < states || open_->expanding);) {
    if (open_->expanding) {
      TryNextTap();
      continue;
    }
    ++taken;
    TakeNext();
  }
  return done_;
}

bool SolverSearch::Run(SearchBudget& budget) {
  long long& left = budget.work;
  const long long perTake = model_.CellCount() + 64;
  const long long blocked = model_.CellCount() + 64;
  const long long moved = WorkPerTap();
  // Unlike the counted Run, this one may stop between two taps; the expansion kept in Open lets
  // the next call go on from there. Work is charged after it is done, so the budget can end a
  // little below zero.
  while (!done_ && left > 0) {
    if (open_->expanding) {
      left -= TryNextTap() ? moved : blocked;
    } else {
      TakeNext();
      left -= perTake;
    }
    // Checked after a step, so a call with work left gets at least one step done even when the
    // deadline has passed.
    if (budget.deadline && std::chrono::steady_clock::now() >= *budget.deadline) break;
  }
  return done_;
}

// Returns false exactly when it ends the search, by a win, an empty list or the state limit.
bool SolverSearch::TakeNext() {
  Open& o = *open_;
  if (o.open.empty()) {
    Finish();
    return false;
  }
  const OpenEntry entry = *o.open.begin();
  o.open.erase(o.open.begin());
  Node& node = o.nodes[static_cast<size_t>(entry.node)];
  // Checked only with a state in hand: a list that runs empty right at the limit is a finished
  // search, not a cut one.
  if (solution_.states >= limits_.maxStates) {
    cutByStates_ = true;
    Finish();
    return false;
  }
  ++solution_.states;
  o.packedBytes -= PackedBytes(node.packed);
  ModelState state = Unpack(node.packed, static_cast<size_t>(model_.CellCount()));
  // Swapping with an empty string gives the memory back, which clear() need not do.
  std::string().swap(node.packed);
  if (state.outcome == ModelState::Outcome::Won) {
    solution_.found = true;
    // Walks from the win back to the start, whose parent is -1 and which has no tap of its own.
    // The taps come out last first, hence the reverse.
    for (int n = entry.node; o.nodes[static_cast<size_t>(n)].parent >= 0; n = o.nodes[static_cast<size_t>(n)].parent)
      solution_.taps.push_back(o.nodes[static_cast<size_t>(n)].tap);
    std::reverse(solution_.taps.begin(), solution_.taps.end());
    done_ = true;
    open_.reset();
    return false;
  }
  // Comes after the test for a win, so a win in exactly maxTaps taps still counts.
  if (entry.g >= limits_.maxTaps) {
    cutByTaps_ = true;
    return true;
  }
  o.candidates.clear();
  if (entry.node == 0 && firstTap_ >= 0)
    o.candidates.push_back(firstTap_);
  else
    o.candidates = model_.Groups(state);
  // The key is built only when there are forbidden taps to compare, and before the state is moved
  // away below.
  o.key = forbidden_.empty() ? std::string() : state.Key();
  o.state = std::move(state);
  o.node = entry.node;
  o.g = entry.g;
  o.next = 0;
  o.expanding = true;
  return true;
}

// True means that the tap moved cells and did not lose, even if the new state is then dropped. The
// budgeted Run charges by this answer: full price for true, the small one for false.
bool SolverSearch::TryNextTap() {
  Open& o = *open_;
  if (o.next >= o.candidates.size()) {
    o.expanding = false;
    return false;
  }
  const int cell = o.candidates[o.next++];
  // Cleared as the last candidate is taken, so that each early return below leaves the expansion
  // properly closed.
  if (o.next >= o.candidates.size()) o.expanding = false;
  // A forbidden tap is named by the lowest cell of its group, so it matches whichever cell of the
  // group is tapped.
  if (!forbidden_.empty() && forbidden_.count({o.key, Lowest(model_.Group(o.state, cell))})) return false;
  TapOutcome tap = model_.Tap(o.state, cell);
  if (!tap.moved) return false;
  if (tap.after.outcome == ModelState::Outcome::Lost) {
    if (tap.after.why.rfind("timing:", 0) == 0) ++refusedForTiming_;
    return false;
  }
  const int h = model_.TapsStillNeeded(tap.after);
  if (h < 0) return true;
  const int g = o.g + 1;
  // With g 3, h 4 and three buffered cells, weights 1 and 0 give 7, while weights 1 and 2 give 13.
  const OpenEntry entry{g + limits_.estimateWeight * h + limits_.bufferWeight * Buffered(tap.after), g,
                        static_cast<int>(o.nodes.size())};
  const std::uint64_t hash = HashKey(model_.CanonicalKey(tap.after));
  auto found = o.bestG.find(hash);
  // An equal count is no gain; only a shorter way to a known state goes on.
  if (found != o.bestG.end() && found->second <= g) return true;
  if (limits_.maxBytes > 0) {
    // Room for this state: the least promising waiting states make way for
    // a more promising one; otherwise it is the one let go.
    const std::size_t need = sizeof(Node) + kSeenBytes + kOpenBytes + kStringBytes +
                             tap.after.position.size() * 2 + tap.after.shown.size() * (5 + kModelColors) +
                             tap.after.buffer.size() + 8;
    // Only the packed state and its list entry are freed here; the node stays. Dropping a state
    // also means the search can no longer claim to have seen everything, hence the flag.
    while (o.Bytes() + need > limits_.maxBytes && !o.open.empty() && Before()(entry, *o.open.rbegin())) {
      Node& worst = o.nodes[static_cast<size_t>(o.open.rbegin()->node)];
      o.packedBytes -= PackedBytes(worst.packed);
      std::string().swap(worst.packed);
      o.open.erase(std::prev(o.open.end()));
      cutByBytes_ = true;
    }
    if (o.Bytes() + need > limits_.maxBytes) {
      cutByBytes_ = true;
      return true;
    }
  }
  // Written only after the room check, so a new state turned away for lack of memory is not
  // remembered as reached.
  if (found != o.bestG.end()) found->second = g;
  else o.bestG.emplace(hash, g);
  Push(std::move(tap.after), o.node, cell, g);
  o.open.insert(entry);
  return true;
}

void SolverSearch::Finish() {
  done_ = true;
  open_.reset();
  std::string proof;
  // Any of the three cuts leaves states unseen, so only a search without them may call itself
  // exhausted.
  if (cutByTaps_ || cutByStates_ || cutByBytes_) {
    proof = "no solution within " + std::to_string(limits_.maxTaps) + " taps / " +
            std::to_string(limits_.maxStates) + " states";
    if (limits_.maxBytes > 0) proof += " / " + std::to_string(limits_.maxBytes / (1024 * 1024)) + " MB";
    proof += " (" + std::to_string(solution_.states) + " states searched)";
  } else {
    solution_.exhausted = true;
    proof = "no solution: every reachable state searched (" + std::to_string(solution_.states) + " states)";
  }
  if (refusedForTiming_ > 0)
    proof += "; " + std::to_string(refusedForTiming_) +
             " taps left out because their outcome hangs on the sand's flight time";
  solution_.proof = proof;
}

Solution Solver::Solve(int firstTap, const std::set<Edge>& forbidden) const {
  return SolveFrom(model_.Start(), firstTap, forbidden);
}

Solution Solver::SolveFrom(const ModelState& start, int firstTap, const std::set<Edge>& forbidden) const {
  SolverSearch search(model_, limits_, start, firstTap, forbidden);
  // The count is set out of reach, so the search ends by its own limits or its result.
  search.Run(std::numeric_limits<int>::max());
  Solution result = search.Result();
  // The first win taken can be called shortest only when the list is ordered by taps made plus an
  // unweighted lower bound. A heavier estimate or a buffer term may bring a longer win to the
  // front first.
  result.fewest = result.found && limits_.estimateWeight <= 1 && limits_.bufferWeight == 0;
  return result;
}

Solution Solver::AnyWinFrom(const ModelState& start) const {
  SolverLimits greedy = kGreedyLimits;
  greedy.maxTaps = limits_.maxTaps;
  greedy.maxStates = std::min(limits_.maxStates, kQuickGreedyStates + model_.CellCount());
  Solution any = Solver(model_, greedy).SolveFrom(start);
  // A found win or a finished search settles the question; only a greedy search that was cut goes
  // on to the second one.
  if (any.found || any.exhausted) return any;
  // A quarter of the exact search's share: this is asked once a first tap.
  SolverLimits exact = limits_;
  // On 100 cells the share is 20000 states, so 5000 remain here if maxStates allows that many; the
  // floor of 1 keeps the limit positive.
  exact.maxStates = std::max(1, ExactStates(model_.CellCount(), limits_.maxStates) / 4);
  Solution fewest = Solver(model_, exact).SolveFrom(start);
  fewest.states += any.states;
  return fewest;
}

int Solver::ExactStates(int cells, int maxStates) {
  constexpr long long kExactWork = 2'000'000;  // states times cells
  // 40 cells give 50000 states; 5000 cells would give 400 and are raised to 2000. Treating zero
  // cells as one avoids a division by zero.
  const long long share = std::max<long long>(2000, kExactWork / std::max(1, cells));
  return static_cast<int>(std::min<long long>(maxStates, share));
}

Solution Solver::FindWin(int firstTap, const std::set<Edge>& forbidden) const {
  return FindWinFrom(model_.Start(), firstTap, forbidden);
}

// Tries the exact share first and falls back to the greedy limits only when that search was cut.
// The second search starts afresh with the full maxStates, so the summed states can exceed that
// limit.
Solution Solver::FindWinFrom(const ModelState& start, int firstTap, const std::set<Edge>& forbidden) const {
  SolverLimits exact = limits_;
  exact.maxStates = ExactStates(model_.CellCount(), limits_.maxStates);
  Solution fewest = Solver(model_, exact).SolveFrom(start, firstTap, forbidden);
  if (fewest.found || fewest.exhausted) return fewest;
  SolverLimits greedy = kGreedyLimits;
  greedy.maxTaps = limits_.maxTaps;
  greedy.maxStates = limits_.maxStates;
  Solution any = Solver(model_, greedy).SolveFrom(start, firstTap, forbidden);
  any.states += fewest.states;
  // When both fail, the proof names both searches, the exact one first.
  if (!any.found) any.proof = fewest.proof + "; " + any.proof;
  return any;
}

}  // namespace gf
