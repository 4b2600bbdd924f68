// The cell's skin: which of its border, corner and centre pieces show, the
// arrow's turn, its sort order, the tint from the colour library, the
// colour-blind symbol and the stop effect. The rest of the cell is in board/Cell.cpp.
#include "board/Cell.h"

#include <cmath>

#include "board/LevelController.h"
#include "fx/CellTemplate.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/engine/Engine.h"
#include "settings/SettingsManager.h"

namespace gf {
namespace {

float FrameTime() { return Engine::Get().clock.deltaTime; }

void SetNodeActive(const Ref<SpriteView>& sprite, bool active) {
  if (SpriteView* s = sprite.Get()) s->Node().SetActive(active);
}

void SetColor(const Ref<SpriteView>& sprite, Rgba color) {
  if (SpriteView* s = sprite.Get()) s->SetColor(color);
}

}  // namespace

bool Cell::HasCell(Vec2i idx) const {
  const LevelController* board = LevelController::instance;
  const Cell* cell = board ? board->GetCell(idx) : nullptr;
  return cell && IsSameGroup(*cell);
}

Ref<SpriteView>* Cell::PieceRef(size_t piece) {
  if (piece < kBorderPieces) return piece < borders.size() ? &borders[piece].renderer : nullptr;
  piece -= kBorderPieces;
  if (piece < kCornerPieces) return piece < innerCorners.size() ? &innerCorners[piece].Renderer : nullptr;
  return piece == kCornerPieces ? &centerFill : nullptr;
}

void Cell::SetPieceShown(Ref<SpriteView>& ref, size_t piece, bool shown) {
  if (!ref.WasSet()) {
    // Made once, and only for a cell from the template: a piece that has
    // gone stays gone, as a built one would.
    if (!shown || !madeWith || PieceRef(piece) != &ref) return;
    MakeCellPiece(*this, piece);
  }
  SetNodeActive(ref, shown);
}

void Cell::InitBorders() {
  for (size_t i = 0; i < borders.size(); ++i)
    SetPieceShown(borders[i].renderer, i, HasCell(Index + DirectionToOffset(borders[i].Direction)));
  InitInnerCorners();
  InitCenterFill();
}

void Cell::InitInnerCorners() {
  for (size_t i = 0; i < innerCorners.size(); ++i) {
    const auto type = static_cast<size_t>(innerCorners[i].Type);
    const bool shown = type < CornerDirs.size() &&
                       HasInnerCorner(CornerDirs[type].first, CornerDirs[type].second);
    SetPieceShown(innerCorners[i].Renderer, kBorderPieces + i, shown);
  }
}

bool Cell::HasInnerCorner(Vec2i dirA, Vec2i dirB) const {
  return HasCell(Index + dirA) && HasCell(Index + dirB) && !HasCell(Index + dirA + dirB);
}

void Cell::InitCenterFill() {
  const bool fill = HasCell(Index) && HasCell(Index + Vec2i{1, 0}) &&
                    HasCell(Index + Vec2i{0, 1}) && HasCell(Index + Vec2i{1, 1});
  SetPieceShown(centerFill, kBorderPieces + kCornerPieces, fill);
}

void Cell::FitCullRadius() {
  if (cullReach < 0) return;
  const SceneNode* arrow = arrowSprite.Get();
  const Vec3 at = arrow ? arrow->LocalPosition() : Vec3{};
  Node().SetCullRadius(cullReach + std::hypot(at.x, at.y));
}

void Cell::UpdateArrowRotation() {
  SceneNode* arrow = arrowSprite.Get();
  if (!arrow) return;
  float angle = 0;
  switch (direction) {
    case gf::MoveDirection::Up: angle = 0; break;
    case gf::MoveDirection::Down: angle = 180; break;
    case gf::MoveDirection::Left: angle = 90; break;
    case gf::MoveDirection::Right: angle = -90; break;
  }
  arrow->SetLocalRotation(angle);
}

void Cell::SetArrowActive(bool active) {
  showArrow = active;
  if (SceneNode* arrow = arrowSprite.Get()) arrow->SetActive(showArrow);
}

void Cell::SetSortOrder(int sortOrder) {
  pieceSortBase = sortOrder;
  pieceSortSpread = true;
  for (size_t i = 0; i < renderers.size(); ++i)
    if (SpriteView* s = renderers[i].Get()) s->SetSortingOrder(sortOrder + static_cast<int>(i));
}

void Cell::PlayStopVfx() {
  const Vec2 d = DirectionToVector(direction);
  CastHit hit;
  if (!FirstOtherHit(d, speed * kStopProbeFactor * FrameTime(), hit)) return;
  if (const Cell* other = CellOf(*hit.collider); other && IsMovingWith(*other))
    return;
  if (ParticleEmitter* vfx = TapVfx()) {
    vfx->Node().SetWorldPosition({hit.point.x, hit.point.y, 0});
    vfx->Play();
  }
}

ParticleEmitter* Cell::TapVfx() {
  if (!tapVfx.WasSet() && madeWith) MakeCellTapVfx(*this);
  return tapVfx.Get();
}

void Cell::RefreshSkin() {
  if (!cellLibrary) return;
  const Rgba c = cellLibrary->Get(colorId).color;
  if (SpriteView* body = spriteRenderer.Get()) {
    body->SetColor(c);
    body->SetSprite(cellLibrary->Get(gf::ColorId::Cell).sprite);
  }
  pieceColor = c;
  for (const Border& border : borders) SetColor(border.renderer, c);
  for (const InnerCorner& corner : innerCorners) SetColor(corner.Renderer, c);
  SetColor(centerFill, c);
  SetColor(arrowBorderSprite, c);
  if (SceneNode* arrow = arrowSprite.Get()) arrow->SetActive(showArrow);
  UpdateArrowRotation();
  Cache();
  RefreshSymbol();
}

void Cell::RefreshSymbol() {
  const bool on = SettingsManager::SymbolsEnabled();
  const bool shown = on && !isSlowMoving;
  if (shown && !symbolSprite.WasSet() && symbolColorId != gf::ColorId::None) MakeCellSymbol(*this);
  if (SpriteView* symbol = symbolSprite.Get()) symbol->Node().SetActive(shown);
  if (!IsPlayColor(static_cast<int>(colorId))) return;
  if (SandParticlePathFollower* sand = sandParticle.Get()) sand->SetGrainSymbol(on ? SymbolSprite(colorId) : "");
}

void Cell::KeepSymbolClearOf(Vec3 arrowWorld) {
  groupArrowAt = Node().InverseTransformPoint(arrowWorld).XY();
  SpriteView* symbol = symbolSprite.Get();
  if (symbol && madeWith) symbol->Node().SetLocalPosition(Vec3(SymbolPlace(*madeWith, groupArrowAt, direction)));
}

}  // namespace gf
