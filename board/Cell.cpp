// Sections, each opening with a "// ---- " line:
//   Fields        the setters that count changes, and the group tests
//   Life cycle    waking, starting, going
//   Movement      the move, the stop test and its shortcut, the look-ahead
//   Tap and state the tap, removal, the flash, and what a tile shows

#include "board/Cell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/CellMoveController.h"
#include "board/LevelController.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/engine/Engine.h"
#include "settings/AudioManager.h"
#include "settings/HapticsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();

float FrameTime() { return Engine::Get().clock.deltaTime; }

// The stop test's trailing bounds, kept from frame to frame so that the
// list is not made afresh.
std::vector<Bounds> scratchBounds;

void SetNodeActive(const Ref<SpriteView>& sprite, bool active) {
  if (SpriteView* s = sprite.Get()) s->Node().SetActive(active);
}

}  // namespace

// ---- Fields -----------------------------------------------------------------

Vec2 Cell::DirectionToVector(gf::MoveDirection d) { return WorldStep(d); }

Vec2i Cell::DirectionToOffset(gf::MoveDirection d) { return GridStep(d); }

float Cell::SnapToHalf(float value) {
  // nearbyint rounds a value exactly halfway to the even integer.
  const float r = std::nearbyint(value * 2.0f) * 0.5f;
  return std::fabs(r) < 0.0005f ? 0.0f : r;
}

void Cell::SetSpeed(float value) {
  speed = value;
  ++changes_;
}

void Cell::SetColorId(gf::ColorId value) {
  colorId = value;
  ++changes_;
}

void Cell::SetDirection(gf::MoveDirection value) {
  direction = value;
  ++changes_;
}

void Cell::SetGroupId(int value) {
  GroupId = value;
  ++changes_;
}

void Cell::SetSession(std::shared_ptr<MovementSession> value) {
  HandOverStopTest();
  session = std::move(value);
  ++changes_;
  WakeLateUpdate();  // the new move's test may fall to it
}

void Cell::SetCollider(Ref<BoxCollider> value) {
  сollider = std::move(value);
  ++changes_;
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
  SetCollider(Node().GetComponent<BoxCollider>());
  if (BoxCollider* own = сollider.Get()) own->SetOwner(this);
  if (renderers.size() != kTemplateRenderers) {
    hitFlash = std::make_unique<HitFlash>(renderers, kFlashDuration, kFlashLoops);
    return;
  }
  const auto colorOf = [this](size_t i) {
    const SpriteView* sprite = renderers[i].Get();
    return sprite ? sprite->Color() : Rgba::White();
  };
  wakeColors = {colorOf(0), pieceColor, colorOf(kTemplateRenderers - 2),
                colorOf(kTemplateRenderers - 1)};
  flashReady = true;
}

void Cell::Start() {
  if (!cellLibrary) return;
  const ColorEntry entry = cellLibrary->Get(colorId);
  tapColor = entry.color;
  if (ParticleEmitter* vfx = tapVfx.Get()) vfx->SetStartColor(entry.color);
  RefreshSkin();
  if (SandParticlePathFollower* sand = sandParticle.Get()) sand->SetColor(entry.color);
}

void Cell::OnDestroy() {
  ++changes_;
  if (BoxCollider* own = сollider.Get(); own && own->Owner() == this) own->SetOwner(nullptr);
  HandOverStopTest();
  if (session) std::erase(session->Group, this);
  if (LevelController* board = LevelController::instance) board->OnCellDestroyed(*this);
}

// ---- Movement ---------------------------------------------------------------

void Cell::StartMove(std::shared_ptr<MovementSession> newSession) {
  SetSession(std::move(newSession));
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
  Engine::Get().physics.RefreshMoved(node);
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
  if (move->stopTester != this) TakeOverStopTest(*move);
  SpareTrailingMembers(*move);
  bool blocked = false;
  for (size_t i = 0; i < move->Group.size(); ++i) {
    if (move->spared[i]) continue;
    if (!move->Group[i]->CanStartMove()) {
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

// The members after this one in the update order would only find the test
// done; they sleep their late updates until HandOverStopTest wakes them.
// Those before it could not run it this frame (they drift, are disabled or
// belong to another move by now) and stay awake, should that change.
void Cell::TakeOverStopTest(MovementSession& move) {
  move.stopTester = this;
  for (Cell* member : move.Group)
    if (member != this && member->session.get() == &move && UpdatesBefore(*member))
      member->SleepLateUpdate();
}

// Called whenever this tile may stop being able to run its move's test
// (it changes moves, drifts off, is disabled or goes): the test falls to
// whichever member reaches its late update first, as it would have.
void Cell::HandOverStopTest() {
  if (!session || session->stopTester != this) return;
  session->stopTester = nullptr;
  for (Cell* member : session->Group) member->WakeLateUpdate();
}

void Cell::OnDisable() { HandOverStopTest(); }

// A member's look-ahead reports its first hit, and a member of its own move
// as the first hit means a clear way. So when nothing but the move's own
// colliders lies near the area that a lane's trailing members sweep, each
// of their casts would come out clear, and they need not be made; the
// lane's leader still casts, as it alone can meet anything. The answer is
// the casts' own, obstacles, overlaps, squashes and odd frame times
// included: whatever lies near the area only costs the spared casts.
//
// Hitting a member's collider reads as the way clear to every other member
// when the member still belongs to the move (its session, and colour,
// direction and GroupId as the first member's) and the collider still
// names it its owner. What that takes is read once per move and kept (see
// MemberOf): a tile's fields that it reads change only where Cell::Changes()
// moves on, and a collider's owner and place change, and a collider dies,
// only where BoxCollider::Changes() moves on. A member and its Group index,
// and the first member, are checked each frame. So the kept values are the
// ones a fresh read would give.
void Cell::SpareTrailingMembers(MovementSession& move) {
  const std::vector<Cell*>& group = move.Group;
  move.spared.assign(group.size(), 0);
  if (group.size() < 2) return;
  PlanLanes(move);
  if (move.trailing.empty()) return;
  const Cell& first = *group.front();
  ReadMembers(move, first);
  // The physics world is asked for all the trailing members' bounds at once,
  // and the lanes' areas are then worked out without a call in between.
  Physics& physics = Engine::Get().physics;
  physics.ClearPassable();
  physics.AddPassable(move.fellowSlots);
  std::vector<Bounds>& bounds = scratchBounds;
  bounds.resize(move.trailingSlots.size());
  physics.CurrentBounds(move.trailingSlots, move.trailingColliders, bounds);
  const float frameTime = FrameTime();
  const Vec2 d = DirectionToVector(first.direction);
  size_t begin = 0;
  for (const uint32_t end : move.fellowLaneEnds) {
    if (begin == end) continue;
    // Plain locals, not an Area, keep the sums in registers.
    float minX = kInfinity, minY = kInfinity, maxX = -kInfinity, maxY = -kInfinity;
    for (size_t k = begin; k < end; ++k) {
      MovementSession::MemberCollider& own = move.colliders[move.trailingFellows[k]];
      const Bounds& seen = bounds[k];
      const Bounds box{seen.center, {seen.size.x - kCastShrink, seen.size.y - kCastShrink}};
      const float reach = seen.size.x == own.reachWidth && frameTime == own.reachFrameTime
                              ? own.reach
                              : Reach(own, frameTime, seen.size.x);
      const Area swept = Physics::SweptArea(box.center, box.size, d, reach);
      minX = std::min(minX, swept.min.x);
      minY = std::min(minY, swept.min.y);
      maxX = std::max(maxX, swept.max.x);
      maxY = std::max(maxY, swept.max.y);
    }
    if (!physics.AnyOtherNear(Area{{minX, minY}, {maxX, maxY}}))
      for (size_t k = begin; k < end; ++k) move.spared[move.trailingFellows[k]] = 1;
    begin = end;
  }
}

// Brings what the stop test keeps of the members up to date (see
// SpareTrailingMembers), and with it the lists of the fellows' physics
// slots: all of them, and the trailing ones' with their colliders.
void Cell::ReadMembers(MovementSession& move, const Cell& first) {
  const std::vector<Cell*>& group = move.Group;
  bool changed = false;
  if (move.collidersRead != BoxCollider::Changes() || move.cellsRead != Changes() ||
      move.firstRead != &first || move.colliders.size() != group.size()) {
    move.colliders.assign(group.size(), {});
    move.collidersRead = BoxCollider::Changes();
    move.cellsRead = Changes();
    move.firstRead = &first;
    changed = true;
  }
  for (size_t k = 0; k < group.size(); ++k)
    if (MovementSession::MemberCollider& own = move.colliders[k]; own.cell != group[k]) {
      own = MemberOf(*group[k], move, first);
      changed = true;
    }
  // Lanes are planned again only when the group's size changes, which
  // reads every member afresh too.
  if (!changed) return;
  move.fellowSlots.clear();
  for (const MovementSession::MemberCollider& own : move.colliders)
    if (own.fellow) move.fellowSlots.push_back(own.slot);
  move.trailingFellows.clear();
  move.fellowLaneEnds.clear();
  move.trailingSlots.clear();
  move.trailingColliders.clear();
  size_t begin = 0;
  for (const uint32_t end : move.laneEnds) {
    for (size_t k = begin; k < end; ++k)
      if (const MovementSession::MemberCollider& own = move.colliders[move.trailing[k]]; own.fellow) {
        move.trailingFellows.push_back(move.trailing[k]);
        move.trailingSlots.push_back(own.slot);
        move.trailingColliders.push_back(own.collider);
      }
    move.fellowLaneEnds.push_back(static_cast<uint32_t>(move.trailingFellows.size()));
    begin = end;
  }
}

// A member's look-ahead reach, worked out again and kept for the world
// width and frame time it was worked out for (the stop test reuses it while
// they stay); a width the reach cannot be worked out from alone is never
// kept.
float Cell::Reach(MovementSession::MemberCollider& own, float frameTime, float worldWidth) {
  own.reach = LookAheadReach(*own.cell, own.speed, frameTime, worldWidth, own.width);
  own.reachWidth = PlainWidths(worldWidth, own.width) ? worldWidth : std::numeric_limits<float>::quiet_NaN();
  own.reachFrameTime = frameTime;
  return own.reach;
}

// What the stop test keeps of a member: its collider as the physics world
// holds it, its speed, and whether its collider, when hit, reads as this
// move's own (see SpareTrailingMembers).
MovementSession::MemberCollider Cell::MemberOf(const Cell& c, const MovementSession& move, const Cell& first) {
  const BoxCollider* own = c.сollider.Get();
  if (!own) return {&c, nullptr, -1, 0, c.speed, false};
  const bool fellow = own->Owner() == &c && c.session.get() == &move && first.IsSameGroup(c);
  return {&c, own, Physics::SlotOf(*own), own->Size().x, c.speed, fellow};
}

// Lanes run along the move: a member trails when the grid position straight
// ahead of it holds a member too. Only which casts are tried depends on
// this; the clearance test decides.
void Cell::PlanLanes(MovementSession& move) {
  const std::vector<Cell*>& group = move.Group;
  if (move.plannedSize == group.size()) return;
  move.plannedSize = group.size();
  move.trailing.clear();
  move.laneEnds.clear();
  const Vec2i step = DirectionToOffset(group.front()->direction);
  if (step.x == 0 && step.y == 0) return;
  auto lane = [&](const Cell* c) { return step.x != 0 ? c->Index.y : c->Index.x; };
  auto along = [&](const Cell* c) { return c->Index.x * step.x + c->Index.y * step.y; };
  std::vector<uint32_t> order(group.size());
  for (uint32_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    const int la = lane(group[a]), lb = lane(group[b]);
    return la != lb ? la < lb : along(group[a]) < along(group[b]);
  });
  for (size_t k = 0; k < order.size(); ++k) {
    const Cell* c = group[order[k]];
    const Cell* next = k + 1 < order.size() ? group[order[k + 1]] : nullptr;
    if (next && lane(next) == lane(c) && along(next) == along(c) + 1) {
      move.trailing.push_back(order[k]);
    } else if (move.trailing.size() > (move.laneEnds.empty() ? 0 : move.laneEnds.back())) {
      move.laneEnds.push_back(static_cast<uint32_t>(move.trailing.size()));
    }
  }
}

void Cell::StopMoving() {
  SceneNode& node = Node();
  const Vec3 p = node.LocalPosition();
  node.SetLocalPosition({SnapToHalf(p.x), SnapToHalf(p.y), p.z});
}

Bounds Cell::CastBox(const BoxCollider& own) const {
  const Bounds b = Engine::Get().physics.CurrentBounds(own);
  return {b.center, {b.size.x - kCastShrink, b.size.y - kCastShrink}};
}

float Cell::LookAheadDistance() const {
  return Node().WorldScale().x * (speed * kLookAheadFactor * FrameTime());
}

// The collider's world width is |width x scale.x| rounded once, so |scale.x|
// is at most their quotient and a hair more for that rounding and the
// division's (each half a unit in the last place; the hair is a hundred
// times that). Widths so small, big or odd that rounding could lose more
// fall back to the node's scale.
bool Cell::PlainWidths(float worldWidth, float width) {
  const float w = std::fabs(width);
  return worldWidth >= 1e-15f && worldWidth <= 1e15f && w >= 1e-15f && w <= 1e15f;
}

float Cell::LookAheadReach(const Cell& c, float speed, float frameTime, float worldWidth, float width) {
  if (!PlainWidths(worldWidth, width)) return c.LookAheadDistance();
  const float scale = worldWidth / std::fabs(width) * 1.00001f;
  return scale * std::fabs(speed * kLookAheadFactor * frameTime);
}

Cell* Cell::CellOf(const BoxCollider& collider) {
  // Only tiles name themselves owners of their colliders.
  if (Component* owner = collider.Owner()) return static_cast<Cell*>(owner);
  return collider.Node().GetComponent<Cell>();
}

bool Cell::FirstOtherHit(Vec2 d, float distance, CastHit& hit) const {
  const BoxCollider* own = сollider.Get();
  if (!own) return false;
  const Bounds b = CastBox(*own);
  return Engine::Get().physics.BoxCastFirst(b.center, b.size, d, distance, hit, own);
}

bool Cell::IsBlockedAhead(Cell** obstacle) const {
  const Vec2 d = DirectionToVector(direction);
  CastHit hit;
  if (!FirstOtherHit(d, LookAheadDistance(), hit)) return false;
  Cell* other = CellOf(*hit.collider);
  if (other && IsMovingWith(*other)) return false;  // a member of this move runs its own test
  if (obstacle) *obstacle = other;
  return true;
}

bool Cell::CanStartMove() {
  Cell* other = nullptr;
  if (!IsBlockedAhead(&other)) return true;
  if (other)
    for (Cell* c : CellMoveController::FindConnectedCells(*other))
      c->FlashRed();
  return false;
}

// ---- Tap and state ----------------------------------------------------------

void Cell::OnMouseTap() {
  if (IsMoving()) return;
  if (const TutorialManager* tutorial = TutorialManager::Instance;
      tutorial && tutorial->tutorialActive && (!isTutorialCell || !tutorial->canTap))
    return;
  if (tapped) tapped(*this);
  if (ParticleEmitter* vfx = TapVfx()) {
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
  HandOverStopTest();
  if (session) std::erase(session->Group, this);
  if (BoxCollider* c = сollider.Get()) c->SetEnabled(false);
  showArrow = false;
  isSlowMoving = true;
  WakeUpdates();
  SleepLateUpdate();  // a drifting tile runs no stop test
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
  if (!hitFlash) {
    if (!flashReady) return;  // not awake yet
    hitFlash = std::make_unique<HitFlash>(renderers, kFlashDuration, kFlashLoops);
    hitFlash->SetOriginalColor(0, wakeColors[0]);
    for (size_t slot = 1; slot <= kPieceCount; ++slot) hitFlash->SetOriginalColor(slot, wakeColors[1]);
    hitFlash->SetOriginalColor(kTemplateRenderers - 2, wakeColors[2]);
    hitFlash->SetOriginalColor(kTemplateRenderers - 1, wakeColors[3]);
  }
  hitFlash->Play();
}

void Cell::Init(gf::ColorId newColorId, gf::MoveDirection newDirection) {
  SetColorId(newColorId);
  SetDirection(newDirection);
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
