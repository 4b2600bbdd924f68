// The hint: from the board and the tray as they stand, the first tap of a
// winning line, shown by the tutorial's pointing hand; or word that no win is
// left from here, with a way to restart. Offered from a chosen level on, never
// while a tutorial step runs, and answered only while nothing moves.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Math.h"
#include "platform/Ref.h"
#include "platform/SceneNode.h"
#include "solver/Solver.h"
#include "solver/SolverModel.h"

namespace gf {

class LevelController;
struct LevelData;

class HintManager final : public Component {
 public:
  static inline HintManager* Instance = nullptr;

  enum class AnswerKind { None, Cell, NoWin };
  struct Answer {
    AnswerKind kind = AnswerKind::None;
    Vec2i cell;  // the grid index of the cell to tap
  };

  // Designer-set.
  Ref<SceneNode> hintButton;
  Ref<SceneNode> noWinWindow;
  // 0-based: the first level that offers the hint.
  static constexpr int kFirstLevel = 6;
  int firstLevel = kFirstLevel;
  // A greedy search: any win will do, found fast, and lines that keep the
  // buffer clear come first.
  SolverLimits limits{.maxTaps = 200, .maxStates = 60000, .estimateWeight = 3, .bufferWeight = 1};
  // While the board rests and no line is known from it, the search runs a
  // slice each frame, so that the answer is ready before it is asked for; a
  // press runs at most statesOnPress more states at once, and an answer
  // still not found then comes in larger slices over the next frames.
  int statesPerFrame = 100;
  int statesOnPress = 7000;
  int statesWhileAsked = 500;

  // What the hint shows now.
  const Answer& Current() const { return answer_; }
  // The level is in play, no step of the tutorial runs, nothing moves.
  bool CanHint() const;
  // The hint button's action.
  void OnHintPressed();
  void CloseNoWin();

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
  // Searches from the state unless its answer is known: `states` more.
  void Think(const ModelState& state, const std::string& key, int states);
  // Shows what is known for the state; false while it is not known yet.
  bool ShowAnswer(const std::string& key);
  void ShowNoWin();
  void Forget();
  // The remembered line's next tap from the state of this key, or -1.
  int FollowPlan(const std::string& key) const;
  void RememberPlan(const ModelState& start, const std::vector<int>& taps);

  Answer answer_;
  Ref<LevelController> board_;
  const LevelData* modelLevel_ = nullptr;
  std::unique_ptr<SolverModel> model_;
  bool modelRefused_ = false;
  // The last line found: the tray-and-board keys before each of its taps.
  std::vector<std::string> planKeys_;
  std::vector<int> planTaps_;
  // The search under way, from the state of searchKey_.
  std::unique_ptr<SolverSearch> search_;
  ModelState searchStart_;
  std::string searchKey_;
  // States the search has settled without a line: no win left, or none
  // found within its bounds.
  std::string noWinKey_;
  std::string givenUpKey_;
  // Pressed, and the answer for this state still being searched.
  std::string askedKey_;
  // The board as read when it last came to rest: nothing changes while it
  // rests, so it is read once per rest.
  bool resting_ = false;
  ModelState restState_;
  std::string restKey_;
};

}  // namespace gf
