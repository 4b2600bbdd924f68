#include "board/Cell.h"

#include <cmath>

#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/Engine.h"
#include "settings/AudioManager.h"
#include "settings/HapticsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

float FrameTime() { return Engine::Get().clock.deltaTime; }

void SetNodeActive(const Ref<SpriteView>& sprite, bool active) {
  if (SpriteView* s = sprite.Get()) s->Node().SetActive(active);
}

}  // namespace

Vec2 Cell::DirectionToVector(gf::MoveDirection d) { return WorldStep(d); }

Vec2i Cell::DirectionToOffset(gf::MoveDirection d) { return GridStep(d); }

float Cell::SnapToHalf(float value) {
  // nearbyint rounds a value exactly halfway to the even integer.
  const float r = std::nearbyint(value * 2.0f) * 0.5f;
  return std::fabs(r) < 0.0005f ? 0.0f : r;
}

bool Cell::IsSameGroup(const Cell& other) const {
  return other.colorId == colorId && other.direction == direction && other.GroupId == GroupId;
}

bool Cell::IsMovingWith(const Cell& other) const {
  return IsSameGroup(other) && other.session == session;
}

bool Cell::ArrowActive() const {
  const SceneNode* arrow = arrowSprite.Get();
  return arrow && arrow->ActiveSelf();
}

// ---- Life cycle -------------------------------------------------------------

void Cell::Awake() {
  cellFade.Init();
  UpdateArrowRotation();
  сollider = Node().GetComponent<BoxCollider>();
  hitFlash = std::make_unique<HitFlash>(renderers, kFlashDuration, kFlashLoops);
  // A piece not made yet flashes back to the colour it would have had now.
  for (size_t piece = 0; piece < kPieceCount && 1 + piece < renderers.size(); ++piece)
    if (!renderers[1 + piece].WasSet()) hitFlash->SetOriginalColor(1 + piece, pieceColor);
}

void Cell::Start() {
  if (!cellLibrary) return;
  const ColorEntry entry = cellLibrary->Get(colorId);
  if (ParticleEmitter* vfx = tapVfx.Get()) vfx->SetStartColor(entry.color);
  RefreshSkin();
  if (SandParticlePathFollower* sand = sandParticle.Get()) sand->SetColor(entry.color);
}

void Cell::OnDestroy() {
  if (session) std::erase(session->Group, this);
  if (LevelController* board = LevelController::instance) board->OnCellDestroyed(*this);
}

// ---- Movement ---------------------------------------------------------------

void Cell::StartMove(std::shared_ptr<MovementSession> newSession) {
  session = std::move(newSession);
  moveDir = DirectionToVector(direction);
  WakeUpdates();
}

void Cell::Update() {
  SceneNode& node = Node();
  if (isSlowMoving) {
    node.SetLocalPosition(node.LocalPosition() + Vec3(moveDir * (kDriftSpeed * FrameTime())));
    return;
  }
  if (!IsMoving()) {
    SleepUpdates();  // both updates are idle until the next move or drift
    return;
  }
  session->OnaceLateUpdate = true;
  node.SetLocalPosition(node.LocalPosition() + Vec3(moveDir * (speed * FrameTime())));
  CheckBounds();
}

void Cell::CheckBounds() {
  LevelController* board = LevelController::instance;
  if (!board) return;
  const float hw = static_cast<float>(board->width) * 0.5f;
  const float hh = static_cast<float>(board->height) * 0.5f;
  const Vec3 p = Node().LocalPosition();
  const bool left = p.y < -1 - hh || p.y > hh + 1 || p.x < -1 - hw || p.x > hw + 1;
  if (!left) return;
  board->RemoveCell(this);
  if (SceneNode* shadow = shadowSprite.Get()) shadow->SetActive(false);
}

void Cell::LateUpdate() {
  if (isSlowMoving || !session || session->IsStopped || !session->OnaceLateUpdate) return;
  RunStopTest();
}

void Cell::RunStopTest() {
  session->OnaceLateUpdate = false;
  // Keep the session alive while its members stop: stopping never drops it,
  // but a flash callback must not be able to pull it from under the loop.
  const std::shared_ptr<MovementSession> move = session;
  bool blocked = false;
  for (Cell* member : move->Group) {
    if (!member->CanStartMove()) {
      blocked = true;
      break;
    }
  }
  if (!blocked) return;
  move->IsStopped = true;
  for (Cell* member : move->Group) {
    member->PlayStopVfx();
    member->StopMoving();
  }
}

void Cell::StopMoving() {
  SceneNode& node = Node();
  const Vec3 p = node.LocalPosition();
  node.SetLocalPosition({SnapToHalf(p.x), SnapToHalf(p.y), p.z});
}

bool Cell::FirstOtherHit(Vec2 d, float distance, CastHit& hit) const {
  const BoxCollider* own = сollider.Get();
  if (!own) return false;
  const Physics& physics = Engine::Get().physics;
  const Bounds b = physics.CurrentBounds(*own);
  return physics.BoxCastFirst(b.center, {b.size.x - kCastShrink, b.size.y - kCastShrink}, d,
                              distance, hit, own);
}

bool Cell::IsBlockedAhead(Cell** obstacle) const {
  const Vec2 d = DirectionToVector(direction);
  const float distance = Node().WorldScale().x * (speed * kLookAheadFactor * FrameTime());
  CastHit hit;
  if (!FirstOtherHit(d, distance, hit)) return false;
  Cell* other = hit.collider->Node().GetComponent<Cell>();
  if (other && IsMovingWith(*other)) return false;  // a member of this move runs its own test
  if (obstacle) *obstacle = other;
  return true;
}

bool Cell::CanStartMove() {
  Cell* other = nullptr;
  if (!IsBlockedAhead(&other)) return true;
  if (other)
    for (Cell* c : CellMoveController::FindConnectedCells(*other))
      if (c->hitFlash) c->hitFlash->Play();
  return false;
}

void Cell::OnMouseTap() {
  if (IsMoving()) return;
  if (const TutorialManager* tutorial = TutorialManager::Instance;
      tutorial && tutorial->tutorialActive && (!isTutorialCell || !tutorial->canTap))
    return;
  if (ParticleEmitter* vfx = tapVfx.Get()) {
    vfx->Node().SetLocalPosition({0, 0, 0});
    vfx->Play();
  }
  // The managers check their own switches and players.
  if (HapticsManager* haptics = HapticsManager::Instance) haptics->Tap();
  if (AudioManager* audio = AudioManager::Instance) audio->PlayTap();
  CellMoveController::OnCellClicked(*this);
  if (TutorialManager* tutorial = TutorialManager::Instance) tutorial->OnCellTapped(*this);
}

void Cell::Deactivate() {
  if (session) std::erase(session->Group, this);
  if (BoxCollider* c = сollider.Get()) c->SetEnabled(false);
  showArrow = false;
  isSlowMoving = true;
  WakeUpdates();
  if (SceneNode* arrow = arrowSprite.Get()) {
    arrow->SetActive(false);
    arrow->SetLocalPosition({0, 0, 0});
  }
  if (SceneNode* shadow = shadowSprite.Get()) shadow->SetActive(false);
  SetNodeActive(symbolSprite, false);
  SetSortOrder(kRemovedSortOrder);
  for (const Border& border : borders) SetNodeActive(border.renderer, false);
  SetNodeActive(centerFill, false);
  for (const InnerCorner& corner : innerCorners) SetNodeActive(corner.Renderer, false);
}

void Cell::SetActiveRenders(bool active) {
  renderersEnabled = active;
  for (const Ref<SpriteView>& r : renderers)
    if (SpriteView* s = r.Get()) s->SetEnabled(active);
}

float Cell::GetScaledApplier() const {
  const Vec3 scale = Node().WorldScale();
  switch (direction) {
    case gf::MoveDirection::Up:
    case gf::MoveDirection::Down: return scale.y;
    case gf::MoveDirection::Left:
    case gf::MoveDirection::Right: return scale.x;
  }
  return 1;
}

void Cell::FlashRed() {
  if (hitFlash) hitFlash->Play();
}

void Cell::Init(gf::ColorId newColorId, gf::MoveDirection newDirection) {
  colorId = newColorId;
  direction = newDirection;
  if (cellLibrary) {
    if (SpriteView* body = spriteRenderer.Get()) {
      body->SetColor(cellLibrary->Get(colorId).color);
      body->SetSprite(cellLibrary->Get(gf::ColorId::None).sprite);
    }
  }
  UpdateArrowRotation();
}

void Cell::Cache() {
  if (!renderers.empty()) return;
  for (SpriteView* s : Node().GetComponentsInChildren<SpriteView>(true)) renderers.emplace_back(s);
}

}  // namespace gf
