#include "solver/QuickPace.h"

#include <algorithm>
#include <limits>

#include "tray/TrayPlacement.h"

namespace gf {

QuickPace::State QuickPace::Start() const {
  State s;
  s.board = model_.Start();
  for (const ModelForm& f : s.board.shown) s.tray.shown.push_back({f.spec, f.slot, f.free, f.freeTotal});
  s.tray.nextForm = s.board.nextForm;
  s.tray.buffer = s.board.buffer;
  return s;
}

QuickPace::TapResult QuickPace::Tap(const State& state, int cell) const {
  TapResult r;
  Tap(state, cell, r);
  return r;
}

void QuickPace::Tap(const State& state, int cell, TapResult& r) const {
  thread_local TapOutcome t;  // scratch kept between taps
  model_.Tap(state.board, cell, t);
  r.after = state;
  r.moved = t.moved;
  r.exits = 0;
  if (!t.moved) return;
  State& s = r.after;
  r.exits = t.exits.size();
  for (size_t i = 0; i < t.exits.size() && s.outcome == Outcome::Playing; ++i) {
    const float at = state.clock + t.exitTimes[i];
    Leave(s, model_.ColorOf(t.exits[i]), {at, at + kTapLatency});
  }
  s.clock = state.clock + t.restTime + kTapLatency;
  s.board.position = t.after.position;
  s.board.onBoard = t.after.onBoard;
}

void QuickPace::Finish(State& s) const {
  const float end = std::numeric_limits<float>::max();
  Catch(s, {end, end}, 0);
}

QuickPace::Result QuickPace::Play(const std::vector<int>& taps) const {
  State s = Start();
  Result result;
  for (int cell : taps) {
    if (s.outcome != Outcome::Playing) break;
    TapResult t = Tap(s, cell);
    if (!t.moved) continue;
    ++result.taps;
    s = std::move(t.after);
  }
  if (s.outcome == Outcome::Playing) Finish(s);
  result.outcome = s.outcome == Outcome::Playing ? Outcome::Lost : s.outcome;
  result.why = s.outcome == Outcome::Playing ? "the taps ran out before the tray was full" : s.why;
  return result;
}

void QuickPace::End(State& s, Outcome o, std::string why) {
  if (s.outcome != Outcome::Playing) return;
  s.outcome = o;
  s.why = std::move(why);
}

bool QuickPace::BufferFull(const Tray& t) {
  return !t.buffer.empty() && std::find(t.buffer.begin(), t.buffer.end(), 0) == t.buffer.end();
}

// The placement rule, as the at-rest model has it, on the forms shown now:
// a full form waiting for its replacement takes nothing.
void QuickPace::Leave(State& s, int color, Band when) const {
  Catch(s, when, color);
  if (s.outcome != Outcome::Playing) return;
  Tray& t = s.tray;
  auto place = [&t, color] {
    std::vector<TrayPlacement::FormOffer> offers(t.shown.size());
    for (size_t i = 0; i < t.shown.size(); ++i)
      offers[i] = {t.shown[i].free[static_cast<size_t>(color)] > 0, t.shown[i].freeTotal};
    return TrayPlacement::Place(offers, t.buffer);
  };
  TrayPlacement::Placement p = place();
  if (p.where == TrayPlacement::Where::Nowhere) {
    Refill(s, when);
    p = place();
    if (p.where == TrayPlacement::Where::Nowhere)
      return End(s, Outcome::Lost, "a cell found no room in the forms or the buffer");
  }
  if (p.where == TrayPlacement::Where::Buffer) {
    t.buffer[static_cast<size_t>(p.index)] = static_cast<std::int8_t>(color);
    // Each buffer placement starts the loss check afresh.
    t.loseCheck.reset();
    if (BufferFull(t)) t.loseCheck = Band{when.lo + flightLo_ + kLoseCheck, when.hi + flightHi_ + kLoseCheck};
    return;
  }
  Form& f = t.shown[static_cast<size_t>(p.index)];
  --f.free[static_cast<size_t>(color)];
  if (--f.freeTotal > 0) return;
  if (t.nextForm + static_cast<int>(t.due.size()) < model_.FormCount()) {
    t.due.push_back({f.slot, {when.lo + flightLo_ + kCompletion, when.hi + flightHi_ + kCompletion + kRefillDelay}});
    return;
  }
  if (t.due.empty() && std::all_of(t.shown.begin(), t.shown.end(), [](const Form& g) { return g.freeTotal == 0; }))
    End(s, Outcome::Won, "");
}

// Whether the queue's form `spec` takes a cell of `color` or any cell the
// buffer holds.
bool QuickPace::Takes(const State& s, int spec, int color) const {
  if (spec >= model_.FormCount()) return false;
  const ColorCounts& wants = model_.FormColors(spec);
  if (color > 0 && wants[static_cast<size_t>(color)] > 0) return true;
  for (std::int8_t b : s.tray.buffer)
    if (b > 0 && wants[static_cast<size_t>(b)] > 0) return true;
  return false;
}

bool QuickPace::TakesColor(int spec, int color) const {
  return spec < model_.FormCount() && model_.FormColors(spec)[static_cast<size_t>(color)] > 0;
}

bool QuickPace::ShownTake(const State& s, int color) {
  return std::any_of(s.tray.shown.begin(), s.tray.shown.end(),
                     [color](const Form& f) { return f.free[static_cast<size_t>(color)] > 0; });
}

// Brings in what is surely due before `now`. What may or may not be due by
// then, and would change where a cell of `color` goes (0: none leaves, at
// the end of play), leaves the outcome undecided.
void QuickPace::Catch(State& s, Band now, int color) const {
  Tray& t = s.tray;
  std::sort(t.due.begin(), t.due.end(), [](const auto& a, const auto& b) { return a.second.lo < b.second.lo; });
  while (!t.due.empty() && s.outcome == Outcome::Playing) {
    const auto [slot, when] = t.due.front();
    if (t.loseCheck && t.loseCheck->Overlaps(when) && Takes(s, t.nextForm, 0))
      return End(s, Outcome::Undecided, "timing: the buffer's loss check and a new form's refill");
    if (t.loseCheck && t.loseCheck->Before(when) && t.loseCheck->Before(now)) {
      LoseCheck(s, *t.loseCheck);
      continue;
    }
    if (!when.Before(now)) {
      // The new form matters to this cell if it takes its colour, or if
      // the cell is bound for the buffer, which the new form's refill may
      // empty first.
      if (when.Overlaps(now) && color > 0 &&
          (TakesColor(t.nextForm, color) || (!ShownTake(s, color) && Takes(s, t.nextForm, 0))))
        End(s, Outcome::Undecided, "timing: a cell leaves as a new form arrives");
      break;
    }
    if (t.due.size() > 1 && t.due[1].second.Overlaps(when) && t.nextForm + 1 < model_.FormCount() &&
        model_.FormColors(t.nextForm) != model_.FormColors(t.nextForm + 1))
      return End(s, Outcome::Undecided, "timing: two new forms arrive in an order the sand decides");
    t.due.erase(t.due.begin());
    Replace(s, slot, when);
  }
  if (s.outcome == Outcome::Playing && t.loseCheck && t.loseCheck->Before(now)) LoseCheck(s, *t.loseCheck);
}

void QuickPace::LoseCheck(State& s, Band when) const {
  s.tray.loseCheck.reset();
  if (!BufferFull(s.tray)) return;
  Refill(s, when);
  if (BufferFull(s.tray)) End(s, Outcome::Lost, "the buffer stayed full with nothing able to move on");
}

// The replacement takes the full form's place; the buffer then refills it.
void QuickPace::Replace(State& s, int slot, Band when) const {
  Tray& t = s.tray;
  auto it = std::find_if(t.shown.begin(), t.shown.end(), [slot](const Form& f) { return f.slot == slot; });
  if (it != t.shown.end()) t.shown.erase(it);
  const int spec = t.nextForm++;
  t.shown.push_back({spec, slot, model_.FormColors(spec), model_.FormSlots(spec)});
  Refill(s, when);
  std::stable_sort(t.shown.begin(), t.shown.end(), [](const Form& a, const Form& b) { return a.slot < b.slot; });
}

// Buffered cells, in buffer order, go to the first shown form that takes
// them; a form filled so is replaced in its turn.
void QuickPace::Refill(State& s, Band now) const {
  Tray& t = s.tray;
  for (std::int8_t& b : t.buffer) {
    if (b == 0) continue;
    for (Form& f : t.shown) {
      if (f.free[static_cast<size_t>(b)] == 0) continue;
      --f.free[static_cast<size_t>(b)];
      if (--f.freeTotal == 0 && t.nextForm + static_cast<int>(t.due.size()) < model_.FormCount()) {
        // Filled from the buffer: its sand flies from there, a shorter way.
        t.due.push_back({f.slot, {now.lo + kCompletion, now.hi + flightHi_ + kCompletion + kRefillDelay}});
      }
      b = 0;
      break;
    }
  }
  if (!BufferFull(t)) t.loseCheck.reset();
  if (t.due.empty() && t.nextForm >= model_.FormCount() &&
      std::all_of(t.shown.begin(), t.shown.end(), [](const Form& g) { return g.freeTotal == 0; }))
    End(s, Outcome::Won, "");
}

}  // namespace gf
