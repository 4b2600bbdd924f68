// Play at the quick pace: each tap as soon as nothing on the board moves,
// while sand still flies and full forms are being replaced. A cell that
// leaves while its form's replacement is on its way finds no room there and
// goes to the buffer. The sand's flight time is known only within a band
// (it depends on the screen and the zoom), so a moment whose outcome hangs
// on it is called undecided, never guessed.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "solver/SolverModel.h"

namespace gf {

class QuickPace final {
 public:
  // The sand's flight from a leaving cell to its slot, in seconds, over the
  // boards and screens the game lays out (measured from 0.97 to 3.63 s);
  // and the tray's own delays.
  static constexpr float kFlightLo = 0.9f;
  static constexpr float kFlightHi = 3.8f;
  static constexpr float kCompletion = 1.28f;  // found full to the replacement's arrival
  static constexpr float kRefillDelay = 0.1f;  // the replacement's arrival to the buffer's refill
  static constexpr float kLoseCheck = 2.0f;    // a buffer placement to the delayed loss check
  static constexpr float kTapLatency = 0.05f;  // seeing the board still to the group's start

  enum class Outcome { Playing, Won, Lost, Undecided };

  // Times known within a band: [lo, hi].
  struct Band {
    float lo = 0;
    float hi = 0;
    bool Before(const Band& other) const { return hi < other.lo; }
    bool Overlaps(const Band& other) const { return !Before(other) && !other.Before(*this); }
  };

  struct Form {
    int spec = 0;
    int slot = 0;
    ColorCounts free{};
    int freeTotal = 0;
  };

  // The tray as it stands at a moment of quick play.
  struct Tray {
    std::vector<Form> shown;  // the tray's list order
    int nextForm = 0;
    std::vector<std::int8_t> buffer;
    // Full forms whose replacements are on their way: (slot, due within).
    std::vector<std::pair<int, Band>> due;
    std::optional<Band> loseCheck;
  };

  struct State {
    ModelState board;  // where the cells stand; its own tray is not read
    Tray tray;
    float clock = 0;   // when the board came to rest
    Outcome outcome = Outcome::Playing;
    std::string why;
  };

  struct TapResult {
    bool moved = false;
    size_t exits = 0;
    State after;
  };

  // Within one level the flights differ far less than between screens:
  // the model may take them as one time within [flightLo, flightHi].
  explicit QuickPace(const SolverModel& model, float flightLo = kFlightLo, float flightHi = kFlightHi)
      : model_(model), flightLo_(flightLo), flightHi_(flightHi) {}

  State Start() const;
  TapResult Tap(const State& state, int cell) const;
  // The same into `out`, whose storage is reused.
  void Tap(const State& state, int cell, TapResult& out) const;
  // Everything still due, once no tap is left to make: a state still in
  // play after this has stalled.
  void Finish(State& state) const;

  struct Result {
    Outcome outcome = Outcome::Playing;
    int taps = 0;
    std::string why;
  };
  // A whole line of taps, each as soon as the board is still.
  Result Play(const std::vector<int>& taps) const;

 private:
  void Leave(State& s, int color, Band when) const;
  void Catch(State& s, Band now, int color) const;
  void LoseCheck(State& s, Band when) const;
  void Replace(State& s, int slot, Band when) const;
  void Refill(State& s, Band now) const;
  bool Takes(const State& s, int spec, int color) const;
  bool TakesColor(int spec, int color) const;
  static bool ShownTake(const State& s, int color);
  static bool BufferFull(const Tray& t);
  static void End(State& s, Outcome o, std::string why);

  const SolverModel& model_;
  float flightLo_;
  float flightHi_;
};

}  // namespace gf
