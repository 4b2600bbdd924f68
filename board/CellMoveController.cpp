#include "board/CellMoveController.h"

#include <deque>
#include <memory>
#include <unordered_set>

#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "platform/engine/Engine.h"

namespace gf {
namespace {

bool InPlay() {
  const GameManager* game = GameManager::Instance;
  return game && game->IsGame() && !game->IsPause();
}

// A squashed group's colliders shrink with it, so its look-ahead may find a
// way that is not there; and a move begun under the squash would stop off
// the board's lattice once the squash lets go.
bool StillBouncing(const std::vector<Cell*>& group) {
  const SceneNode* parent = group.front()->Node().Parent();
  return parent && parent->Name() == CellMoveController::kBounceRootName;
}

}  // namespace

void CellMoveController::OnCellClicked(Cell& start) {
  if (!InPlay()) return;
  std::vector<Cell*> group = FindConnectedCells(start);
  // Every member is tested, so that each blocked one flashes its obstacle.
  bool clear = true;
  for (Cell* member : group) clear = member->CanStartMove() && clear;
  if (!clear || StillBouncing(group)) {
    PlayGroupBounce(group);
    return;
  }
  if (LevelController* board = LevelController::instance) board->OnMoveStarted();
  StartMove(std::move(group));
}

void CellMoveController::StartMove(std::vector<Cell*> group) {
  auto session = std::make_shared<MovementSession>();
  session->Group = std::move(group);
  for (Cell* member : session->Group) member->StartMove(session);
  Cell::PrepareStopTest(*session);
}

CellMoveController::Neighbours CellMoveController::GetNeighbours(const Cell& cell) {
  Neighbours neighbours;
  const LevelController* board = LevelController::instance;
  if (!board) return neighbours;
  for (Vec2i offset : NeighbourOffsets)
    if (Cell* n = board->GetCell(cell.Index + offset)) neighbours.cells[neighbours.count++] = n;
  return neighbours;
}

std::vector<Cell*> CellMoveController::FindConnectedCells(Cell& start) {
  std::vector<Cell*> result;
  std::deque<Cell*> queue{&start};
  std::unordered_set<const Cell*> visited{&start};
  while (!queue.empty()) {
    Cell* current = queue.front();
    queue.pop_front();
    result.push_back(current);
    for (Cell* n : GetNeighbours(*current)) {
      if (visited.contains(n)) continue;
      // Colour and direction must match the start; GroupId the current cell,
      // which by the chain equals the start's.
      if (n->ColorId() != start.ColorId() || n->MoveDirection() != start.MoveDirection() ||
          n->GetGroupId() != current->GetGroupId())
        continue;
      visited.insert(n);
      queue.push_back(n);
    }
  }
  return result;
}

void CellMoveController::PlayGroupBounce(const std::vector<Cell*>& group) {
  if (group.empty()) return;
  const LevelController* board = LevelController::instance;
  SceneNode* gridRoot = board ? board->GridRoot() : nullptr;
  if (!gridRoot) return;
  const SceneNode* firstParent = group.front()->Node().Parent();
  if (firstParent && firstParent->Name() == kBounceRootName) return;  // still bouncing

  SceneNode& bounceRoot = gridRoot->CreateChild(kBounceRootName);
  bounceRoot.SetLocalScale(Vec3::One());
  Vec3 sum;
  for (const Cell* member : group) sum += member->Node().WorldPosition();
  bounceRoot.SetWorldPosition(sum / static_cast<float>(group.size()));

  std::vector<Ref<Cell>> members;
  members.reserve(group.size());
  for (Cell* member : group) {
    member->Node().SetParent(&bounceRoot, true);
    members.emplace_back(member);
  }
  Engine::Get()
      .tweens.ScaleTo(bounceRoot, kBounceScale, kBounceDuration)
      .SetEase(Ease::OutQuad)
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete([members, root = Ref<SceneNode>(bounceRoot), grid = Ref<SceneNode>(gridRoot)] {
        for (const Ref<Cell>& member : members)
          if (Cell* cell = member.Get(); cell && grid) cell->Node().SetParent(grid.Get(), true);
        if (SceneNode* node = root.Get()) node->GetScene().Destroy(*node);
      });
}

}  // namespace gf
