// Reads the board and the tray as they stand into the solver's picture of a
// level, once everything has settled: no group on the move or bouncing, every
// claimed slot closed, no form on its way in, nothing in the buffer that a
// shown form would take.
#pragma once

#include <optional>

#include "solver/SolverModel.h"

namespace gf {

class FormsManager;
class LevelController;

class LiveState final {
 public:
  // Nothing moves, lands or waits to move on.
  static bool IsSettled(const LevelController& board, const FormsManager& tray);
  // The settled board and tray in the model's terms; empty when a cell does
  // not stand on the model's grid.
  static std::optional<ModelState> Read(const SolverModel& model, const LevelController& board,
                                        const FormsManager& tray);

  LiveState() = delete;
};

}  // namespace gf
