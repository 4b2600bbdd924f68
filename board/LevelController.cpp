/*
 * Keeps a board's cells in two views, the grid by index and activeCells as a list, and works out
 * borders and group arrows from them. CacheCells or RestoreCache fills both views; Init comes
 * after that and after Awake, which finds the tray and makes this the board in play. RemoveCell
 * and OnCellDestroyed take a cell out of both. A cell outside the grid is in activeCells alone, so
 * work meant for the whole board walks that list.
 */
#include "board/LevelController.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>

#include "board/Cell.h"
#include "board/CellMoveController.h"
#include "board/CellGroupCenterCalculator.h"
#include "board/GridGroups.h"
#include "level/LevelLoader.h"
#include "platform/engine/Engine.h"
#include "tray/FormsManager.h"

namespace gf {

void LevelController::Awake() {
  instance = this;
  formsManager = Node().GetComponent<FormsManager>();
}

void LevelController::OnDestroy() {
  // Another board may have woken and taken the place already; clearing it regardless would leave
  // that one's cells without a board.
  if (instance == this) instance = nullptr;
}

// Blocked cells are gathered for the whole board first, then the groups are judged. One blocked
// member holds its whole group: with three cells, one of them blocked, the walk from a clear one
// marks all three as seen, finds the group not free and goes on. An empty board gives None.
LevelController::MoveChance LevelController::FindMoveChance() const {
  std::unordered_set<const Cell*> blocked;
  for (const Cell* cell : activeCells) {
    const SceneNode* parent = cell->Node().Parent();
    if (cell->IsMoving() || (parent && parent->Name() == CellMoveController::kBounceRootName))
      return MoveChance::Busy;
    if (cell->IsBlockedAhead()) blocked.insert(cell);
  }
  std::unordered_set<const Cell*> seen;
  for (Cell* cell : activeCells) {
    if (blocked.contains(cell) || seen.contains(cell)) continue;
    bool free = true;
    for (const Cell* member : CellMoveController::FindConnectedCells(*cell)) {
      seen.insert(member);
      free = free && !blocked.contains(member);
    }
    if (free) return MoveChance::Free;
  }
  return MoveChance::None;
}

void LevelController::Init(const LevelData& level) {
  if (FormsManager* forms = formsManager.Get()) forms->Init(level);
  UpdateBorders();
  InitArrows();
}

bool LevelController::InGrid(Vec2i index) const {
  // The row must be known to exist before its length is read.
  return index.x >= 0 && index.y >= 0 && index.y < static_cast<int>(grid.size()) &&
         index.x < static_cast<int>(grid[static_cast<size_t>(index.y)].cells.size());
}

Cell* LevelController::GetCell(Vec2i index) const {
  if (!InGrid(index)) return nullptr;
  return grid[static_cast<size_t>(index.y)].cells[static_cast<size_t>(index.x)].Get();
}

void LevelController::RemoveCell(Cell* cell) {
  if (!cell) return;
  // A cell authored outside the grid has no entry to empty; it still leaves
  // the board and goes on to the tray.
  if (InGrid(cell->Index))
    grid[static_cast<size_t>(cell->Index.y)].cells[static_cast<size_t>(cell->Index.x)].Reset();
  std::erase(activeCells, cell);
  cell->Deactivate();
  // The cell has left the grid and the list by now, so the tray is told of it only once the board
  // no longer counts it.
  if (FormsManager* forms = FormsManager::Instance) forms->OnCellRemoved(*cell);
}

// The loader's rule, so that a board cached here and one read from a file
// agree on every index.
Vec2i LevelController::IndexOf(Vec2 p, int width, int height) {
  return LevelLoader::CacheIndex(Vec3(p), width, height);
}

void LevelController::BuildGrid() {
  // A negative size counts as zero; cast straight to size_t it would ask for a huge grid.
  grid.assign(static_cast<size_t>(std::max(height, 0)), CellRow{});
  for (CellRow& row : grid) row.cells.resize(static_cast<size_t>(std::max(width, 0)));
}

void LevelController::CacheCells() {
  activeCells.clear();
  grid.clear();
  SceneNode* root = gridRoot.Get();
  if (root)
    for (size_t i = 0; i < root->ChildCount(); ++i)
      if (Cell* cell = root->Child(i).GetComponent<Cell>()) activeCells.push_back(cell);
  BuildGrid();
  for (Cell* cell : activeCells) {
    cell->Index = IndexOf(cell->Node().LocalPosition().XY(), width, height);
    if (InGrid(cell->Index)) {
      // The last cell at an index wins the entry; an earlier one stays in activeCells, which makes
      // GridGroups::Covers false.
      grid[static_cast<size_t>(cell->Index.y)].cells[static_cast<size_t>(cell->Index.x)] = cell;
    } else {
      Engine::Get().log.Warning(LevelLoader::OutOfGridWarning(cell->Node().Name(), cell->Index));
    }
  }
}

void LevelController::RestoreCache(std::vector<Cell*> cells) {
  activeCells = std::move(cells);
  // The grid is sized from width and height, so these must be set before the call.
  BuildGrid();
  for (Cell* cell : activeCells)
    if (InGrid(cell->Index))
      grid[static_cast<size_t>(cell->Index.y)].cells[static_cast<size_t>(cell->Index.x)] = cell;
}

void LevelController::InitArrows() {
  GridGroups groups(*this);
  if (!groups.Covers()) {
    InitArrowsByCells();
    return;
  }
  for (Cell* cell : activeCells) {
    if (groups.Found(*cell)) continue;
    // The next Find overwrites this buffer, and ArrowWorldPosition answers for the latest group,
    // so both are used up within this turn of the loop.
    const std::vector<Cell*>& group = groups.Find(*cell);
    for (Cell* member : group) member->SetArrowActive(false);
    ShowGroupArrow(group, groups.ArrowWorldPosition());
  }
}

// The same walk over sets of cells, for a board some of whose cells the
// grid does not hold at their own index.
void LevelController::InitArrowsByCells() {
  std::unordered_set<const Cell*> grouped;
  grouped.reserve(activeCells.size());
  const auto lookup = [this](Vec2i index) { return GetCell(index); };
  for (Cell* cell : activeCells) {
    if (grouped.contains(cell)) continue;
    const std::vector<Cell*> group = CellMoveController::FindConnectedCells(*cell);
    grouped.insert(group.begin(), group.end());
    for (Cell* member : group) member->SetArrowActive(false);
    ShowGroupArrow(group, CellGroupCenterCalculator::GetArrowWorldPosition(group, lookup));
  }
}

void LevelController::ShowGroupArrow(const std::vector<Cell*>& group, Vec3 arrowPosition) {
  Cell& first = *group.front();
  // Switching on comes first, because arrowSprite is left empty until the cell first shows its
  // arrow.
  first.SetArrowActive(true);
  if (SceneNode* arrow = first.arrowSprite.Get()) arrow->SetWorldPosition(arrowPosition);
  first.FitCullRadius();
  // The cells of a group mostly share the grid root: it takes the arrow into
  // its space once for them all.
  const SceneNode* parent = first.Node().Parent();
  const Vec3 inParent = parent ? parent->InverseTransformPoint(arrowPosition) : arrowPosition;
  for (Cell* member : group) {
    if (member->Node().Parent() == parent) member->KeepSymbolClearOfInParent(inParent);
    else member->KeepSymbolClearOf(arrowPosition);
  }
}

void LevelController::Clear() {
  if (SceneNode* root = gridRoot.Get()) {
    // DestroyNow has to shrink the child list at once, as that is what ends the loop below.
    Scene& scene = root->GetScene();
    while (root->ChildCount() > 0) scene.DestroyNow(root->Child(root->ChildCount() - 1));
  }
  activeCells.clear();
}

void LevelController::UpdateBorders() {
  // The cells read their neighbours on the board in play; this one reads
  // them for its own cells when it is that board, with no call per place.
  if (instance != this) {
    for (Cell* cell : activeCells) cell->InitBorders();
    return;
  }
  for (Cell* cell : activeCells) cell->InitBorders(NeighboursOf(*cell));
}

// Sets a bit for each of the nine places, the cell's own included, that holds a cell of its group.
// For a cell at {0, 0}, the five places with a -1 fall outside the grid, GetCell gives null and
// their bits stay clear.
CellSkin::NeighbourMask LevelController::NeighboursOf(const Cell& cell) const {
  CellSkin::NeighbourMask mask = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (const Cell* other = GetCell(cell.Index + Vec2i{dx, dy}); other && cell.IsSameGroup(*other))
        mask |= CellSkin::Bit({dx, dy});
  return mask;
}

void LevelController::OnCellDestroyed(Cell& cell) {
  // The whole board is going: its lists go with it, no need to tidy them.
  if (Node().IsDestroyPending()) return;
  std::erase(activeCells, &cell);
  if (InGrid(cell.Index)) {
    Ref<Cell>& entry =
        grid[static_cast<size_t>(cell.Index.y)].cells[static_cast<size_t>(cell.Index.x)];
    // A later cell at the same index may hold this entry and must keep it.
    if (entry == &cell) entry.Reset();
  }
}

gf::ColorId LevelController::GetRandomColor() {
  static constexpr gf::ColorId kColors[] = {
      gf::ColorId::Blue,   gf::ColorId::Red,   gf::ColorId::Yellow, gf::ColorId::Green,
      gf::ColorId::Purple, gf::ColorId::Pink,  gf::ColorId::Orange, gf::ColorId::Grey,
      gf::ColorId::White,  gf::ColorId::Black, gf::ColorId::Brown,  gf::ColorId::Nude,
      gf::ColorId::Cell};
  const int count = static_cast<int>(std::size(kColors));
  // kColors has 13 entries, so this relies on Range leaving out its upper bound; index 13 would be
  // past the end.
  return kColors[Engine::Get().random.Range(0, count)];
}

gf::MoveDirection LevelController::GetRandomDirection() {
  // The cast holds as long as the directions are numbered 0 to 3.
  return static_cast<gf::MoveDirection>(Engine::Get().random.Range(0, 4));
}

}  // namespace gf
