/*
 * Tells whether the live board and tray have come to rest, and copies them into a ModelState for
 * the solver. Read does not look for movement itself, so a caller asks IsSettled first. It starts
 * from the model's opening state and replaces the cells, the shown forms, the place in the queue
 * and the buffer.
 */
#include "hint/LiveState.h"

#include <algorithm>
#include <cmath>

#include "board/Cell.h"
#include "records/ColorId.h"
#include "board/LevelController.h"
#include "tray/FormsManager.h"

namespace gf {
namespace {

// A missing slot counts as at rest; a taken one does so only once closed.
bool AtRest(const Ref<SlotView>& slot) { return !slot || slot->IsFree() || slot->IsClosed(); }

bool FitsAShownForm(const Cell& cell, const FormsManager& tray) {
  return std::any_of(tray.activeForms.begin(), tray.activeForms.end(),
                     [&](const Ref<FormView>& form) { return form && form->CanPlace(cell); });
}

// Whole grid steps from the board's bottom left cell; false off the lattice
// or further off the grid than the step past its edge where a cell can rest.
bool GridStep(float local, int size, int& step) {
  // Local positions are centred on the board: with size 4, -1.5 gives step 0 and 1.5 gives step 3.
  const float value = local + static_cast<float>(size - 1) * 0.5f;
  const float whole = std::round(value);
  if (std::fabs(value - whole) > 0.01f || whole < -1 || whole > static_cast<float>(size)) return false;
  step = static_cast<int>(whole);
  return true;
}

}  // namespace

bool LiveState::IsSettled(const LevelController& board, const FormsManager& tray) {
  const SceneNode* root = board.GridRoot();
  for (const Cell* cell : board.ActiveCells())
    if (cell->IsMoving() || cell->Node().Parent() != root) return false;  // moving, or bouncing
  for (const Ref<FormView>& form : tray.activeForms) {
    if (!form) continue;
    for (const Ref<SlotView>& slot : form->slots)
      if (!AtRest(slot)) return false;
  }
  for (const Ref<SlotView>& slot : tray.bufferSlots) {
    if (!AtRest(slot)) return false;
    if (slot && !slot->IsFree() && FitsAShownForm(*slot->OccupiedCell(), tray)) return false;
  }
  // A completed form's replacement is still on its way.
  const size_t shown = tray.activeForms.size();
  // With formsCount 3, two forms shown and one queued, min(3, 3) asks for three, so the tray is
  // not settled; with an empty queue min(3, 2) is met.
  return shown >= std::min(static_cast<size_t>(tray.formsCount), shown + tray.formsQueue.size());
}

std::optional<ModelState> LiveState::Read(const SolverModel& model, const LevelController& board,
                                          const FormsManager& tray) {
  ModelState s = model.Start();
  // The opening state's flags are cleared first, so that cells gone from the board stay at 0.
  std::fill(s.onBoard.begin(), s.onBoard.end(), 0);
  for (const Cell* cell : board.ActiveCells()) {
    const int i = model.CellAt(cell->Index);
    const Vec3 p = cell->Node().LocalPosition();
    Vec2i at;
    if (i < 0 || !GridStep(p.x, board.width, at.x) || !GridStep(p.y, board.height, at.y)) return std::nullopt;
    s.onBoard[static_cast<size_t>(i)] = 1;
    s.position[static_cast<size_t>(i)] = at;
  }

  s.shown.clear();
  for (const Ref<FormView>& ref : tray.activeForms) {
    const FormView* form = ref.Get();
    if (!form) continue;
    ModelForm f;
    // Places are counted without gaps: a missing form takes no number.
    f.slot = static_cast<int>(s.shown.size());
    for (const Ref<SlotView>& slot : form->slots) {
      if (!slot || !slot->IsFree()) continue;
      const int id = static_cast<int>(slot->colorId);
      // A free slot without a play colour still counts in freeTotal, though in no colour's tally.
      if (IsPlayColor(id)) ++f.free[static_cast<size_t>(id)];
      ++f.freeTotal;
    }
    s.shown.push_back(f);
  }
  // The shown forms are the last ones taken from the queue, so their specs count back from
  // nextForm. With 10 forms, 5 queued and 3 shown, nextForm is 5 and the specs are 2, 3 and 4.
  s.nextForm = model.FormCount() - static_cast<int>(tray.formsQueue.size());
  for (size_t k = 0; k < s.shown.size(); ++k) s.shown[k].spec = s.nextForm - static_cast<int>(s.shown.size() - k);

  // A free or missing buffer slot stays 0.
  s.buffer.assign(tray.bufferSlots.size(), 0);
  for (size_t k = 0; k < tray.bufferSlots.size(); ++k) {
    const SlotView* slot = tray.bufferSlots[k].Get();
    if (slot && !slot->IsFree()) s.buffer[k] = static_cast<std::int8_t>(slot->OccupiedCell()->ColorId());
  }
  return s;
}

}  // namespace gf
