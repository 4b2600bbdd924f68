// Sections, each opening with a "// ---- " line:
//   Fields        the setters that count changes, and the group tests
//   Life cycle    waking, starting, going
//   Movement      the move, the stop test and its shortcut, the look-ahead
//   Tap and state the tap, removal, the flash, and what a tile shows
//   Skin          the joining pieces from the neighbours, the arrow, the
//                 tint, the colour-blind symbol and the stop effect

#include "board/Cell.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "board/CellMoveController.h"
#include "board/CellTemplate.h"
#include "board/LevelController.h"
#include "fx/CellSkin.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/engine/Engine.h"
#include "settings/AudioManager.h"
#include "settings/HapticsManager.h"
#include "settings/SettingsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

float FrameTime() { return Engine::Get().clock.deltaTime; }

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
  NoteFieldSet();
}

void Cell::SetColorId(gf::ColorId value) {
  colorId = value;
  NoteFieldSet();
}

void Cell::SetDirection(gf::MoveDirection value) {
  direction = value;
  NoteFieldSet();
}

void Cell::SetGroupId(int value) {
  GroupId = value;
  NoteFieldSet();
}

void Cell::SetSession(std::shared_ptr<MovementSession> value) {
  HandOverStopTest();
  NoteFieldSet();  // the move it leaves
  session = std::move(value);
  NoteFieldSet();  // the move it joins
  WakeLateUpdate();  // the new move's test may fall to it
}

void Cell::SetCollider(Ref<BoxCollider> value) {
  сollider = std::move(value);
  NoteFieldSet();
}

void Cell::NoteFieldSet() {
  ++fieldClock_;
  if (session) ++session->memberClock;
}

bool Cell::IsSameGroup(const Cell& other) const {
  return other.colorId == colorId && other.direction == direction && other.GroupId == GroupId;
}

bool Cell::IsMovingWith(const Cell& other) const {
  return IsSameGroup(other) && other.session == session;
}

bool Cell::ArrowActive() const {
  if (const SceneNode* arrow = arrowSprite.Get()) return arrow->ActiveSelf();
  // Not made yet: it shows as soon as the skin is applied.
  return showArrow && madeWith && !arrowSprite.WasSet();
}

// ---- Life cycle -------------------------------------------------------------

void Cell::Awake() {
  cellFade.Init();
  UpdateArrowRotation();
  // The template hands the cell the collider it built; a tile put together
  // otherwise takes its node's, as the search among its components costs a
  // big board's load dearly.
  if (const BoxCollider* given = сollider.Get(); !given || &given->Node() != &Node())
    SetCollider(Node().GetComponent<BoxCollider>());
  if (BoxCollider* own = сollider.Get()) own->SetOwner(this);
  if (renderers.size() != kTemplateRenderers) {
    hitFlash = std::make_unique<HitFlash>(renderers, kFlashDuration, kFlashLoops);
    return;
  }
  // An arrow not made yet would have woken in the template's colours.
  const auto colorOf = [this](size_t i, Rgba unmade) {
    const SpriteView* sprite = renderers[i].Get();
    return sprite ? sprite->Color() : renderers[i].WasSet() || !madeWith ? Rgba::White() : unmade;
  };
  wakeColors = {colorOf(0, Rgba::White()), pieceColor, colorOf(kTemplateRenderers - 2, pieceColor),
                colorOf(kTemplateRenderers - 1, madeWith ? madeWith->arrowColor : Rgba::White())};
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
  NoteFieldSet();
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

void Cell::CheckBounds() {
  const LevelController* board = LevelController::instance;
  if (!board) return;
  const float hw = static_cast<float>(board->width) * 0.5f;
  const float hh = static_cast<float>(board->height) * 0.5f;
  const Vec3 p = Node().LocalPosition();
  const bool left = p.y < -1 - hh || p.y > hh + 1 || p.x < -1 - hw || p.x > hw + 1;
  if (left) LeaveBoard();
}

// The moving frame runs this for every tile: the rare ways (drifting off,
// asleep, leaving the board) are calls of their own, so that the step
// itself is a few sums.
void Cell::Update() {
  if (isSlowMoving) {
    Drift();
    return;
  }
  if (!IsMoving()) {
    SleepUpdates();  // both updates are idle until the next move or drift
    return;
  }
  session->OnaceLateUpdate = true;
  SceneNode& node = Node();
  node.SetLocalPosition(node.LocalPosition() + Vec3(moveDir * (speed * FrameTime())));
  CheckBounds();
}

void Cell::Drift() {
  SceneNode& node = Node();
  node.SetLocalPosition(node.LocalPosition() + Vec3(moveDir * (kDriftSpeed * FrameTime())));
}

void Cell::LeaveBoard() {
  LevelController::instance->RemoveCell(this);
  if (SpriteView* shadow = shadowSprite.Get()) shadow->SetEnabled(false);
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
  if (!stopTest_ || !stopTest_->Runs(*move)) TakeOverStopTest(*move);
  Cell* blocked = stopTest_->FirstBlocked(*move);
  if (!blocked) return;
  blocked->CanStartMove();  // its cast again, now flashing what blocks it
  move->IsStopped = true;
  for (Cell* member : move->Group) {
    member->PlayStopVfx();
    member->StopMoving();
  }
}

// The members after this one in the update order would only find the test
// done; they sleep their late updates until HandOverStopTest wakes them.
// Those before it could not run it this frame (they drift, are disabled or
// belong to another move by now) and stay awake, should that change. The
// test reads the members in the same pass.
void Cell::TakeOverStopTest(MovementSession& move) {
  if (!stopTest_) stopTest_ = StopTest::Take();
  stopTest_->Begin(move, [this, &move](Cell& member) { SleepLaterMember(member, move); });
}

void Cell::SleepLaterMember(Cell& member, const MovementSession& move) const {
  if (&member != this && member.session.get() == &move) SleepLateUpdateIfAfter(member);
}

// A tap has just been through every member of the move it starts: the test
// reads them now rather than on the move's first frame, when they are cold
// again, and goes at once to the member that would take it over first (the
// first in the update order able to run it), which sleeps the later ones as
// TakeOverStopTest would. Should that member no longer be able to run it
// by then, it hands the test over as any tester does.
void Cell::PrepareStopTest(MovementSession& move) {
  Cell* tester = nullptr;
  for (Cell* member : move.Group)
    if (member->CanRunStopTest(move) && (!tester || member->UpdatesBefore(*tester))) tester = member;
  if (!tester) return;  // the first member able to run it takes it over then
  std::unique_ptr<StopTest> test = StopTest::Take();
  test->Begin(move, [tester, &move](Cell& member) { tester->SleepLaterMember(member, move); });
  std::swap(tester->stopTest_, test);
  StopTest::Recycle(std::move(test));
}

bool Cell::CanRunStopTest(const MovementSession& move) const {
  return session.get() == &move && !isSlowMoving && HasStarted() && IsActiveAndEnabled() && !IsDestroyed();
}

// Called whenever this tile may stop being able to run its move's test
// (it changes moves, drifts off, is disabled or goes): the test falls to
// whichever member reaches its late update first, as it would have.
void Cell::HandOverStopTest() {
  if (!session || !stopTest_ || !stopTest_->Runs(*session)) return;
  stopTest_->End();
  for (Cell* member : session->Group) member->WakeLateUpdate();
}

void Cell::OnDisable() { HandOverStopTest(); }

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
  // Made here, in the cell's own update, the sand joins the frame just where
  // one built with the cell would have run.
  Sand();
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
  if (SpriteView* shadow = shadowSprite.Get()) shadow->SetEnabled(false);
  SetShown(symbolSprite, false);
  SetSortOrder(kRemovedSortOrder);
  for (size_t piece = 0; piece < kPieceCount; ++piece)
    if (Ref<SpriteView>* ref = PieceRef(piece)) SetPieceShown(*ref, piece, false);
}

void Cell::SetActiveRenders(bool active) {
  renderersEnabled = active;
  for (size_t i = 0; i < renderers.size(); ++i) {
    SpriteView* s = renderers[i].Get();
    if (!s) continue;
    // A joining piece of the template's renderers also keeps to whether it shows.
    const bool piece = madeWith && i >= 1 && i <= kPieceCount;
    s->SetEnabled(active && (!piece || IsPieceShown(i - 1)));
  }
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

// ---- Skin -------------------------------------------------------------------

bool Cell::HasCell(Vec2i idx) const {
  const LevelController* board = LevelController::instance;
  const Cell* cell = board ? board->GetCell(idx) : nullptr;
  return cell && IsSameGroup(*cell);
}

CellSkin::NeighbourMask Cell::Neighbours() const {
  CellSkin::NeighbourMask mask = 0;
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx)
      if (HasCell(Index + Vec2i{dx, dy})) mask |= CellSkin::Bit({dx, dy});
  return mask;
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
  const auto bit = static_cast<uint16_t>(1u << piece);
  piecesShown = shown ? (piecesShown | bit) : (piecesShown & ~bit);
  if (SpriteView* sprite = ref.Get()) sprite->SetEnabled(shown && renderersEnabled);
}

void Cell::InitBorders() { InitBorders(Neighbours()); }

void Cell::InitBorders(CellSkin::NeighbourMask mask) {
  for (size_t i = 0; i < borders.size(); ++i)
    SetPieceShown(borders[i].renderer, i, CellSkin::BorderShown(mask, DirectionToOffset(borders[i].Direction)));
  ShowInnerCorners(mask);
  ShowCenterFill(mask);
}

void Cell::InitInnerCorners() { ShowInnerCorners(Neighbours()); }

void Cell::ShowInnerCorners(CellSkin::NeighbourMask mask) {
  for (size_t i = 0; i < innerCorners.size(); ++i) {
    const auto type = static_cast<size_t>(innerCorners[i].Type);
    const bool shown = type < CornerDirs.size() &&
                       CellSkin::InnerCornerShown(mask, CornerDirs[type].first, CornerDirs[type].second);
    SetPieceShown(innerCorners[i].Renderer, kBorderPieces + i, shown);
  }
}

bool Cell::HasInnerCorner(Vec2i dirA, Vec2i dirB) const {
  return CellSkin::InnerCornerShown(Neighbours(), dirA, dirB);
}

void Cell::InitCenterFill() { ShowCenterFill(Neighbours()); }

void Cell::ShowCenterFill(CellSkin::NeighbourMask mask) {
  SetPieceShown(centerFill, kBorderPieces + kCornerPieces, CellSkin::CenterFillShown(mask));
}

void Cell::FitCullRadius() {
  if (cullReach < 0) return;
  const SceneNode* arrow = arrowSprite.Get();
  const Vec3 at = arrow ? arrow->LocalPosition() : Vec3{};
  Node().SetCullRadius(cullReach + std::hypot(at.x, at.y));
}

void Cell::UpdateArrowRotation() {
  if (SceneNode* arrow = arrowSprite.Get()) arrow->SetLocalRotation(CellSkin::ArrowAngle(direction));
}

void Cell::SetArrowActive(bool active) {
  showArrow = active;
  if (SceneNode* arrow = active ? ShownArrow() : arrowSprite.Get()) arrow->SetActive(showArrow);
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

SceneNode* Cell::ShownArrow() {
  if (!arrowSprite.WasSet() && madeWith) MakeCellArrow(*this);
  return arrowSprite.Get();
}

SandParticlePathFollower* Cell::Sand() {
  if (!sandParticle.WasSet() && madeWith) MakeCellSand(*this);
  return sandParticle.Get();
}

void Cell::RefreshSkin() {
  if (!cellLibrary) return;
  const Rgba c = cellLibrary->Get(colorId).color;
  if (SpriteView* body = spriteRenderer.Get()) {
    body->SetColor(c);
    body->SetSprite(cellLibrary->Get(gf::ColorId::Cell).sprite);
  }
  pieceColor = c;
  for (const Border& border : borders) CellSkin::Tint(border.renderer, c);
  for (const InnerCorner& corner : innerCorners) CellSkin::Tint(corner.Renderer, c);
  CellSkin::Tint(centerFill, c);
  CellSkin::Tint(arrowBorderSprite, c);
  if (SceneNode* arrow = showArrow ? ShownArrow() : arrowSprite.Get()) arrow->SetActive(showArrow);
  UpdateArrowRotation();
  Cache();
  RefreshSymbol();
}

void Cell::RefreshSymbol() {
  const bool on = SettingsManager::SymbolsEnabled();
  const bool shown = on && !isSlowMoving;
  if (shown && !symbolSprite.WasSet() && symbolColorId != gf::ColorId::None) MakeCellSymbol(*this);
  SetShown(symbolSprite, shown);
  if (!IsPlayColor(static_cast<int>(colorId))) return;
  if (SandParticlePathFollower* sand = sandParticle.Get()) sand->SetGrainSymbol(on ? SymbolSprite(colorId) : "");
}

void Cell::KeepSymbolClearOf(Vec3 arrowWorld) {
  const SceneNode* parent = Node().Parent();
  KeepSymbolClearOfInParent(parent ? parent->InverseTransformPoint(arrowWorld) : arrowWorld);
}

void Cell::KeepSymbolClearOfInParent(Vec3 arrowInParent) {
  groupArrowAt = Node().InverseFromParent(arrowInParent).XY();
  SpriteView* symbol = symbolSprite.Get();
  if (symbol && madeWith) symbol->Node().SetLocalPosition(Vec3(SymbolPlace(*madeWith, groupArrowAt, direction)));
}

}  // namespace gf
