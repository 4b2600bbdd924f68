// The hint: from the board and the tray as they stand, the first tap of a
// winning line, shown by the tutorial's pointing hand; or word that no win is
// left from here, with a way to restart; or, when no line is found in time,
// word that there is no hint right now. Offered from a chosen level on, never
// while a tutorial step runs. A press is kept until it is answered, and
// answered once nothing moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace gf {

class LevelController;
struct LevelData;

class HintManager final : public Component {
 public:
  static inline HintManager* Instance = nullptr;

  enum class AnswerKind { None, Cell, NoWin, NoHint };
  struct Answer {
    AnswerKind kind = AnswerKind::None;
    Vec2i cell;  // the grid index of the cell to tap
  };
  // How the search's share of a frame is measured: in work, the same on
  // every machine, so that a headless run replays frame for frame; or on
  // the wall clock, where frames are real (the window, the page). Either
  // way the answer only points: it never feeds the rules.
  enum class Pace { Work, Clock };

  // Designer-set.
  Ref<SceneNode> hintButton;
  Ref<SceneNode> noWinWindow;
  Ref<SceneNode> noHintNote;
  // 0-based: the first level that offers the hint.
  static constexpr int kFirstLevel = 6;
  int firstLevel = kFirstLevel;
  // A greedy search: any win will do, found fast, and lines that keep the
  // buffer clear come first. Its bytes are bounded whatever the board, with
  // room left under 32 MB for the model and the frame's scratch.
  SolverLimits limits = kGreedyLimits;
  // While the board rests and no line is known from it, the search runs a
  // slice each frame, so that the answer is mostly ready before it is
  // asked for: at most msPerFrame of the frame on the clock, or
  // workPerFrame (about as much on a desktop) counted in work.
  Pace pace = Pace::Work;
  double msPerFrame = 2;
  long long workPerFrame = 400000;
  // A press on a board at rest is answered within this, one way or another
  // (the press itself takes a frame or two of it).
  float answerWithin = 0.2f;
  float noHintShownFor = 2;

  // What the hint shows now.
  const Answer& Current() const { return answer_; }
  // The level is in play, no step of the tutorial runs, nothing moves: a
  // press now is answered now or within answerWithin.
  bool CanHint() const;
  // The bulb takes a press: the level is in play and no step runs, whatever
  // moves; a press while something moves is answered once it rests.
  bool CanPress() const;
  // A press waits for its answer.
  bool Pressed() const { return pressed_; }
  // What the search holds now, in bytes.
  std::size_t SearchBytes() const { return search_ ? search_->Bytes() : 0; }

  // The hint button's action.
  void OnHintPressed();
  void CloseNoWin();
  // The level list was read anew: nothing known of its levels still holds,
  // even where a level stands at the same address.
  void LevelsReplaced();

 protected:
  void Awake() override { Instance = this; }
  void Update() override;
  void OnDestroy() override;

 private:
  bool Offered() const;
  const SolverModel* ModelFor(const LevelData& level);
  // The settled board and tray in the solver's terms, and its key.
  bool ReadNow(ModelState& state, std::string& key);
  // The same, read once for each time the board comes to rest.
  bool ReadAtRest();
  void ShowBulb();
  // The rest the board will come to after the tap that just set a group
  // moving from the last rest, as the model plays it out.
  void Foresee();
  SearchBudget FrameBudget() const;
  // Searches from the state unless its answer is known, within the budget.
  void Think(const ModelState& state, const std::string& key, SearchBudget& budget);
  // Shows what is known for the state; false while it is not known yet.
  bool ShowAnswer(const std::string& key);
  // The press waits on a board at rest; past answerWithin it is told there
  // is no hint right now.
  void AnswerPress();
  void ShowNoWin();
  void ShowNoHint();
  void HideNoHint();
  void Forget();
  // The remembered line's next tap from the state of this key, or -1.
  int FollowPlan(const std::string& key) const;
  void RememberPlan(const ModelState& start, const std::vector<int>& taps);
  void ExtendPlan(SearchBudget& budget);
  double Now() const;

  Answer answer_;
  Ref<LevelController> board_;
  const LevelData* modelLevel_ = nullptr;
  std::unique_ptr<SolverModel> model_;
  bool modelRefused_ = false;
  // The last line found: the hashes of the tray-and-board keys before each
  // of its taps, as far as they are played out, and the state after them.
  std::vector<std::uint64_t> planHashes_;
  std::vector<int> planTaps_;
  ModelState planState_;
  // The search under way, from the state of searchKey_.
  std::unique_ptr<SolverSearch> search_;
  ModelState searchStart_;
  std::string searchKey_;
  // States the search has settled without a line: no win left, or none
  // found within its bounds.
  std::string noWinKey_;
  std::string givenUpKey_;
  // A press not answered yet, and since when it has waited on a board at
  // rest (below 0: not yet).
  bool pressed_ = false;
  double waitingSince_ = -1;
  double noHintUntil_ = 0;
  // The board as read when it last came to rest: nothing changes while it
  // rests, so it is read once per rest.
  bool resting_ = false;
  ModelState restState_;
  std::string restKey_;
  // The foreseen rest while things move; empty key: none.
  ModelState foreseenState_;
  std::string foreseenKey_;
};

}  // namespace gf
