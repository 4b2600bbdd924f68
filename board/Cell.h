// One square, coloured, arrowed tile of the board: its movement as a member
// of a moving group, the look-ahead that stops the group, its removal at the
// board's edge, the tap entry point, and the skin operations that hand the
// effects' CellSkin its neighbours and its colour.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "board/Border.h"
#include "records/CellLibrary.h"
#include "records/ColorId.h"
#include "board/CornerType.h"
#include "board/InnerCorner.h"
#include "records/MoveDirection.h"
#include "board/MovementSession.h"
#include "board/StopTest.h"
#include "fx/CellFade.h"
#include "fx/CellSkin.h"
#include "fx/HitFlash.h"
#include "fx/SandParticlePathFollower.h"
#include "platform/physics/BoxCollider.h"
#include "platform/scene/Component.h"
#include "platform/core/Math.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/physics/Physics.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"
#include "platform/render/SpriteView.h"

namespace gf {

struct CellTemplateSettings;

class Cell final : public Component {
  // What a moving tile's frame reads (its step, its stop test) sits
  // together, next to its component's own flags: a big board's frame walks
  // thousands of tiles in several passes, and each cache line spared counts.
  // The step reads the first four, which share the line of those flags.
 public:
  // Told of every tap that the cell takes (one it refuses is not told), just
  // before the tap acts: the level's history keeps them.
  static inline std::function<void(Cell&)> tapped;

  bool isSlowMoving = false;  // run-time state
  // Three flags of no step's concern, in the padding beside the first: a
  // big board holds thousands of tiles.
  bool showArrow = true;
  bool flashReady = false;  // woke with the template's renderers: its flash can be made
  bool isTutorialCell = false;
  Vec2 moveDir;               // run-time state

 private:
  // Designer fields from the board file and the template (speed, direction,
  // colorId, GroupId) and the tile's move and collider. They are written
  // only through the setters, so that a move's stop test may keep what it
  // read of its members (see FieldClock()).
  float speed = 4;
  std::shared_ptr<MovementSession> session;
  gf::MoveDirection direction = gf::MoveDirection::Up;
  gf::ColorId colorId = gf::ColorId::None;
  int GroupId = -1;
  Ref<BoxCollider> сollider;  // the first letter is Cyrillic (U+0441)
  inline static uint64_t fieldClock_ = 0;

 public:
  // Drift speed of a cell that has left the board, whatever its own speed.
  static constexpr float kDriftSpeed = 3.5f;
  // Sorting order of a removed cell's sprites: above the board.
  static constexpr int kRemovedSortOrder = 30;
  // Shrink of a cell's box in casts, so that flush neighbours do not touch.
  static constexpr float kCastShrink = 0.05f;
  // The look-ahead reaches one frame's travel and a fifth more.
  static constexpr float kLookAheadFactor = 1.2f;
  // The impact probe at a stop reaches two frames' travel.
  static constexpr float kStopProbeFactor = 2.0f;
  static constexpr float kFlashDuration = 0.12f;
  static constexpr int kFlashLoops = 2;

  // The pair of index offsets (first, second) that bound each corner, by
  // CornerType value.
  static constexpr std::array<std::pair<Vec2i, Vec2i>, 4> CornerDirs{{
      {{0, 1}, {1, 0}},    // UpRight
      {{0, 1}, {-1, 0}},   // UpLeft
      {{0, -1}, {1, 0}},   // DownRight
      {{0, -1}, {-1, 0}},  // DownLeft
  }};

  Vec2i Index;  // designer field: the tile's place on the board

  // Designer fields (from the board file and the cell template).
  Ref<SpriteView> spriteRenderer;
  const CellLibrary* cellLibrary = nullptr;  // a shared asset, outlives every board
  Ref<SceneNode> arrowSprite;
  Ref<SpriteView> arrowBorderSprite;
  Ref<SpriteView> shadowSprite;  // on the cell's own node, set off beside the body
  // The colour-blind symbol, made the first time it shows (symbols are off
  // by default); never on a cell of no play colour.
  Ref<SpriteView> symbolSprite;
  gf::ColorId symbolColorId = gf::ColorId::None;  // whose symbol; None: it has none
  // Where the group's arrow stands about the cell's centre, which the symbol
  // keeps clear of: its own arrow, at home, until the board places them.
  Vec2 groupArrowAt{0, 0};
  // How far the cell's pieces reach from its centre, its arrow at home.
  float cullReach = -1;
  // The tap and impact puff, made at its first play (most cells are never
  // tapped), with the start colour it has been given meanwhile.
  Ref<ParticleEmitter> tapVfx;
  Rgba tapColor = Rgba::White();
  // The joining pieces (borders, inner corners, centre fill) are made the
  // first time they show: on a big board most never do. Until then their
  // Refs, and their places in renderers, are empty.
  // In piece order, held in the cell itself: every cell has all four sides
  // and corners, even when it shows none of their pieces.
  std::array<Border, 4> borders{{{gf::MoveDirection::Up, {}},
                                 {gf::MoveDirection::Down, {}},
                                 {gf::MoveDirection::Left, {}},
                                 {gf::MoveDirection::Right, {}}}};
  std::vector<Ref<SpriteView>> renderers;
  Ref<SpriteView> centerFill;
  // Made as the cell leaves the board (Sand()); may stay empty: a cell not
  // built by the template pours no sand unless it is given one.
  Ref<SandParticlePathFollower> sandParticle;
  std::array<InnerCorner, 4> innerCorners{{{CornerType::UpRight, {}},
                                           {CornerType::UpLeft, {}},
                                           {CornerType::DownRight, {}},
                                           {CornerType::DownLeft, {}}}};
  CellFade cellFade;
  // The template the cell was built from, for the pieces made later (shared
  // by a board's cells), and what the skin has given every joining piece so
  // far (colour, sort order, enabled).
  std::shared_ptr<const CellTemplateSettings> madeWith;
  Rgba pieceColor = Rgba::White();
  int pieceSortBase = 0;
  bool pieceSortSpread = false;  // the nth renderer sorts at base + n
  bool renderersEnabled = true;
  // Which joining pieces show, by piece number: they are sprites of the
  // cell's own node, drawn while shown and the renderers are enabled.
  uint16_t piecesShown = 0;

  // Run-time state.
  // Made at the first flash: most cells never flash. It flashes back to the
  // colours the cell woke with: the body's, the joining pieces', the arrow
  // outline's and the arrow's.
  std::unique_ptr<HitFlash> hitFlash;
  std::array<Rgba, 4> wakeColors{};

 private:
  // The stop test of its move, while it runs it (made the first time it
  // does: only a move's tester needs one).
  std::unique_ptr<StopTest> stopTest_;

 public:

  const std::vector<Ref<SpriteView>>& Renderers() const { return renderers; }
  gf::ColorId ColorId() const { return colorId; }
  gf::MoveDirection MoveDirection() const { return direction; }
  float Speed() const { return speed; }
  int GetGroupId() const { return GroupId; }
  const std::shared_ptr<MovementSession>& Session() const { return session; }
  const Ref<BoxCollider>& Collider() const { return сollider; }
  // Each setter moves FieldClock() on.
  void SetSpeed(float value);
  void SetColorId(gf::ColorId value);
  void SetDirection(gf::MoveDirection value);
  void SetGroupId(int value);
  void SetSession(std::shared_ptr<MovementSession> value);
  void SetCollider(Ref<BoxCollider> value);
  // Moves on whenever any tile's speed, colour, direction, GroupId, session
  // or collider Ref is set, and when a tile wakes or goes: what was read of
  // those fields from a tile at one count still holds at the same. The
  // tile's move keeps a clock of its own (MovementSession::memberClock).
  static uint64_t FieldClock() { return fieldClock_; }
  ~Cell() override { ++fieldClock_; }

  // The world step of a direction; (0, 0) for any other value.
  static Vec2 DirectionToVector(gf::MoveDirection direction);
  // The index step of a direction; (0, 0) for any other value.
  static Vec2i DirectionToOffset(gf::MoveDirection direction);
  // Rounds to the half-unit lattice of cell centres; never yields -0.
  static float SnapToHalf(float value);
  // Two cells are of one group when colour, direction and GroupId agree.
  bool IsSameGroup(const Cell& other) const;
  // In a group that is on the move right now.
  bool IsMoving() const { return session && !session->IsStopped; }
  bool ArrowActive() const;

  // Movement.
  void StartMove(std::shared_ptr<MovementSession> newSession);
  // Once every member has started: the move's stop test is read and given
  // to the member that runs it, while the tap has the members at hand.
  static void PrepareStopTest(MovementSession& move);
  // The look-ahead: false when the way is blocked. A blocking cell's group
  // flashes red.
  bool CanStartMove();
  // The same test without the flash; `obstacle` gets the blocking cell, if
  // a cell blocks.
  bool IsBlockedAhead(Cell** obstacle = nullptr) const;
  // One frame's travel in world units and a fifth more: how far it looks.
  float LookAheadDistance() const;
  void OnMouseTap();
  // Strips a removed cell and starts its drift.
  void Deactivate();
  void SetActiveRenders(bool active);
  float GetScaledApplier() const;
  void FlashRed();
  bool IsFlashing() const { return hitFlash && hitFlash->IsPlaying(); }
  void Init(gf::ColorId newColorId, gf::MoveDirection newDirection);
  // Fills renderers from the cell's subtree when it is empty.
  void Cache();

  // Skin.
  // The joining pieces by number: the 4 borders, the 4 inner corners, the
  // centre fill; the renderer of piece n is renderers[1 + n].
  static constexpr size_t kBorderPieces = 4;
  static constexpr size_t kCornerPieces = 4;
  static constexpr size_t kPieceCount = kBorderPieces + kCornerPieces + 1;
  // The renderers of a cell from the template: the body, the joining
  // pieces, the arrow outline and the arrow.
  static constexpr size_t kTemplateRenderers = 1 + kPieceCount + 2;
  // Null when the cell has no such piece.
  Ref<SpriteView>* PieceRef(size_t piece);
  bool IsPieceShown(size_t piece) const { return piece < kPieceCount && (piecesShown >> piece & 1u) != 0; }
  void InitBorders();
  // The same, from a Neighbours() mask the board has read for the cell.
  void InitBorders(CellSkin::NeighbourMask mask);
  bool HasCell(Vec2i idx) const;
  void InitInnerCorners();
  bool HasInnerCorner(Vec2i dirA, Vec2i dirB) const;
  void InitCenterFill();
  // Which of the 3 x 3 places around the cell, its own included, hold a
  // cell of its group.
  CellSkin::NeighbourMask Neighbours() const;
  void UpdateArrowRotation();
  // Tells the render list how far the cell draws: its pieces, and its arrow
  // wherever it stands (a group's arrow sits at the group's centre).
  void FitCullRadius();
  void SetArrowActive(bool active);
  void SetSortOrder(int sortOrder);
  void PlayStopVfx();
  // The sand the cell pours into the tray, made when first wanted; null on
  // a cell built without one.
  SandParticlePathFollower* Sand();
  // Tints every piece from the library and applies the arrow.
  void RefreshSkin();
  // Shows the colour-blind symbol, on the tile while it is on the board and
  // in its sand, as the player's switch says.
  void RefreshSymbol();
  // The board has put the group's arrow at `arrowWorld`: the symbol moves to
  // a corner clear of it.
  void KeepSymbolClearOf(Vec3 arrowWorld);
  // The same, the arrow given in the space of the cell's parent.
  void KeepSymbolClearOfInParent(Vec3 arrowInParent);

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  // The arrow, made when it first shows; null on a cell built without one.
  SceneNode* ShownArrow();
  // The tap effect, made when first wanted; null on a cell built without one.
  ParticleEmitter* TapVfx();
  // Shows or hides a joining piece, making it when it first shows.
  void SetPieceShown(Ref<SpriteView>& ref, size_t piece, bool shown);
  void ShowInnerCorners(CellSkin::NeighbourMask mask);
  void ShowCenterFill(CellSkin::NeighbourMask mask);
  void CheckBounds();
  [[gnu::noinline]] void LeaveBoard();
  [[gnu::noinline]] void Drift();
  void StopMoving();
  void RunStopTest();
  void TakeOverStopTest(MovementSession& move);
  // Sleeps a member of `move` whose late update comes after this one's.
  void SleepLaterMember(Cell& member, const MovementSession& move) const;
  bool CanRunStopTest(const MovementSession& move) const;
  void HandOverStopTest();
  // Every setter of a field the stop test reads: moves FieldClock() on, and
  // the clock of the move the tile is in.
  void NoteFieldSet();
  // The first hit of a box cast of this cell's collider, the collider
  // itself ignored; false when nothing else lies ahead.
  bool FirstOtherHit(Vec2 direction, float distance, CastHit& hit) const;
  // The box those casts sweep: the collider's as the queries see it, shrunk.
  Bounds CastBox(const BoxCollider& own) const;
  bool IsMovingWith(const Cell& other) const;
  // The tile a collider stands for, if any.
  static Cell* CellOf(const BoxCollider& collider);
};

}  // namespace gf
