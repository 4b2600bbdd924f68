// The list of what to draw this frame, back to front: world sprites by
// sorting order (ties in tree order), then particles (emitters likewise),
// then the UI in tree order. Quads carry screen-pixel corners; text is handed over whole for the
// renderer to set in glyphs.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/Camera.h"
#include "platform/core/Math.h"
#include "platform/ui/UiDrawList.h"

namespace gf {

class ParticleEmitter;
class Scene;
class SceneNode;
class SpriteView;
class UiElement;

enum class DrawKind { Quad, Text };
enum class DrawLayer { World, Particles, Ui };

struct DrawItem {
  DrawKind kind = DrawKind::Quad;
  DrawLayer layer = DrawLayer::World;
  Rgba color;
  // Quads: the sprite and its corners in screen pixels, in the order bottom
  // left, bottom right, top right, top left of the unrotated sprite.
  std::string sprite;
  std::array<Vec2, 4> corners{};
  int sortingOrder = 0;
  std::vector<std::pair<std::string, float>> floats;  // shader properties
  // Text: the string set in `rect` at `fontSize` pixels, vertically centred.
  std::string text;
  Rect rect;
  float fontSize = 0;
  TextAlign align = TextAlign::Center;
  // Shown only inside this rectangle, in screen pixels; none: unclipped.
  std::optional<Rect> clip;
};

class RenderList final : public UiDrawList {
 public:
  RenderList() = default;
  // A list is known to its sprites by its number, which no two lists share.
  RenderList(const RenderList&) = delete;
  RenderList& operator=(const RenderList&) = delete;

  // Rebuilds the list from the scene's active nodes (kept-across-scenes ones
  // after the rest). Reuses its storage from frame to frame.
  void Build(Scene& scene, const Camera& camera);
  std::span<const DrawItem> Items() const { return {items_.data(), count_}; }
  size_t Size() const { return count_; }

  // For drawers: the next item of the current layer.
  void AddQuad(std::string_view sprite, const std::array<Vec2, 4>& corners, Rgba color,
               int sortingOrder = 0);
  // A screen-aligned quad filling a rectangle.
  void AddQuad(std::string_view sprite, Rect rect, Rgba color, int sortingOrder = 0) override;
  void AddText(std::string_view text, Rect rect, float fontSize, Rgba color,
               TextAlign align) override;

 private:
  // What the scene offers to draw, in tree order, worked out again only for
  // the subtrees whose tree changed since the last gather: most frames only
  // move things, and most changes touch one cell of a big board.
  void GatherScene(Scene& scene);
  // A node whose last gather is entry `old` of the old lists (-1 when it
  // had none): kept whole when its subtree stands as it stood, else its
  // own drawables again and each child in turn.
  void Regather(const SceneNode& node, int32_t old, int32_t parent, const SceneNode* top,
                const SceneNode* cullAbove);
  void Gather(const SceneNode& node, int32_t parent, const SceneNode* top,
              const SceneNode* cullAbove);
  // True when the node has old entry `old` and its subtree stands as it
  // stood then.
  bool Unchanged(const SceneNode& node, int32_t old) const;
  // The old entry of `node` among the old entries of its siblings from
  // `next` up to `end`, and `next` past it; -1 when there is none.
  int32_t FindOld(const SceneNode& node, uint32_t& next, uint32_t end) const;
  // The kept sprites at their new places and the gathered ones merged in:
  // sorting order first, tree order among equals.
  void MergeSprites();
  void CollectEmitters();
  // Which nodes are off screen and the latest placement stamp of each
  // node's chain, for the nodes whose chain or the camera moved. `reshown`:
  // the shown sprites were listed afresh; `moved`: one on screen moved
  // since the world's items were last written.
  void Place(bool cameraMoved, bool& reshown, bool& moved);
  static void Prefetch(const SpriteView& sprite);
  void AddSprites(const Camera& camera);
  // The corners of the world's items again, of every one when the camera
  // moved, else of those whose chain moved since the last build.
  void MoveSprites(const Camera& camera, bool cameraMoved);
  // Redoes the items of the shown sprites whose look changed; false when
  // it cannot tell which those are.
  bool RestyleSprites(const Camera& camera);
  // After a gather, the world's items of the sprites still shown moved to
  // their new places, in order, and those of the sprites gathered afresh
  // written between them; false when the last build's items do not stand
  // for the sprites shown before the gather.
  bool EditSprites(const Camera& camera);
  static void Relocate(DrawItem& from, DrawItem& to);
  DrawItem& Next(DrawKind kind);

  // False when the camera stands as it stood at the last build.
  bool FollowCamera(const Camera& camera);
  void AddParticles(const ParticleEmitter& emitter, const Camera& camera);

  std::vector<DrawItem> items_;  // the first count_ are this frame's
  size_t count_ = 0;
  DrawLayer layer_ = DrawLayer::World;

  // The nodes with sprites at or below them, parents before children.
  struct Placed {
    const SceneNode* node;
    int32_t parent;  // index here; -1 for a root
    uint32_t end;    // one past the last of its subtree here
    bool culls;
    bool off = false;     // its cull circle, when last tested, was off screen
    bool viewed = false;  // that test was against the camera of this build
    // Its cull circle in the world, worked out at placement clock
    // `circleAt` (0: never) from cull radius `radius`: a pan or a zoom
    // tests the circle again without walking up the node's chain.
    float radius = -1;
    float reach = 0;
    Vec2 centre;
    uint64_t circleAt = 0;
    // The nearest node at or above it with a clip rectangle, or null.
    const SceneNode* clipBy = nullptr;
  };
  std::vector<Placed> placed_;
  // Beside placed_: the emitters and UI elements of each entry's subtree,
  // as ranges of emitters_ and ui_.
  struct Below {
    uint32_t emitters, emittersEnd, ui, uiEnd;
  };
  std::vector<Below> below_;
  // A node's entry, placed, and its own drawables; its index, and its count
  // of sprites in `ownSprites`. `was`: its old entry, whose cull test still
  // holds. Close drops the entry when nothing at or below it is a sprite.
  int32_t Open(const SceneNode& node, const Placed* was, int32_t parent, const SceneNode* top,
               const SceneNode* cullAbove, size_t& ownSprites);
  void Close(int32_t self, size_t ownSprites);
  // Tests an entry's cull circle again when its chain moved since the last
  // test (stamp `chainAt`); true when it went on or off screen.
  bool Retest(Placed& p, uint64_t chainAt);
  bool OffScreen(const Placed& p) const;
  // Old entries `from` up to `end`, as they were, with their emitters and
  // UI elements `drawn`: those whose parent was old entry `oldParent` now
  // under `parent`.
  void Keep(uint32_t from, uint32_t end, const Below& drawn, int32_t oldParent, int32_t parent);
  // Beside placed_, for this frame: left out under an off-screen cull
  // node, and the latest placement stamp of the chain.
  std::vector<uint8_t> hidden_;
  std::vector<uint64_t> chainPlacedAt_;
  // Every live sprite, by sorting order, ties in tree order.
  struct Sprite {
    const SpriteView* view;
    uint32_t at;  // its node in placed_
    int sortingOrder;
  };
  std::vector<Sprite> sprites_;
  std::vector<Sprite> shown_;  // those of sprites_ not hidden
  void SortByOrder(std::vector<Sprite>& sprites);
  std::vector<Sprite> sorted_;  // its room, kept
  std::vector<uint32_t> orderStarts_;
  bool shownStale_ = true;
  // Every live emitter in tree order, with the top node it sits in and
  // the cull node above it (or its own node): a run of emitters under a
  // node with none busy is passed by, as most cells are idle.
  struct Emitter {
    const SceneNode* top;
    const SceneNode* guard;
    const ParticleEmitter* emitter;
  };
  std::vector<Emitter> emitters_;
  std::vector<const ParticleEmitter*> drawnEmitters_;
  std::vector<const UiElement*> ui_;
  // The lists of the last gather while the next one takes what still holds
  // of them, where each of their entries went (kGone: gathered again), and
  // the sprites gathered afresh.
  static constexpr uint32_t kGone = UINT32_MAX;
  std::vector<Placed> oldPlaced_;
  std::vector<Below> oldBelow_;
  std::vector<uint64_t> oldChainPlacedAt_;
  std::vector<uint8_t> oldHidden_;
  std::vector<Emitter> oldEmitters_;
  std::vector<const UiElement*> oldUi_;
  std::vector<uint32_t> movedTo_;
  std::vector<Sprite> newSprites_;
  // Of the last gather: the old places in shown_ of the sprites still shown,
  // in order, and the new places of those gathered afresh.
  std::vector<uint32_t> stillShown_;
  std::vector<uint32_t> freshShown_;
  std::vector<uint32_t> stillTo_;  // the new places of the first
  // The clip rectangle of each clipping node when last gathered: kept items
  // take a clip from their node's chain, and a changed one rewrites them.
  std::vector<std::pair<const SceneNode*, std::optional<Rect>>> clips_;
  bool clipsChanged_ = false;
  void NoteClip(const SceneNode& node);
  const Scene* gathered_ = nullptr;
  uint64_t gatheredAt_ = 0;  // the tree clock then
  uint64_t placedAt_ = 0;    // the placement clock at the latest Place
  // The world's items of the last build, kept while nothing in them moved
  // or changed its look: an idle board draws as it drew. Beside each, the
  // place of its sprite's corners in kept_.
  size_t worldCount_ = 0;
  std::vector<uint32_t> itemSlot_;
  uint64_t worldPlacedAt_ = 0;  // the placement clock then
  uint64_t worldWrites_ = 0;    // how often the world was written whole
  uint64_t lookedAt_ = 0;  // the sprites' look clock then
  bool worldKept_ = false;

  Vec2 viewMin_, viewMax_;  // the world rectangle on screen
  float pixel_ = 0;         // one pixel in world units
  // The world corners of sprites drawn before, kept while their node's
  // chain and their size stay as they were: most stand still from frame to
  // frame, and a pan or a zoom only takes them through the camera again.
  // Only sprites drawn take room, and only here.
  struct KeptCorners {
    const SpriteView* owner;
    // Their x and y apart, as the walk up the chain works them out.
    std::array<float, 4> worldX, worldY;
    Vec2 size;
    Vec2 offset;
    uint64_t at;  // the placement clock when they were worked out
    // Its item, written since the world was last written whole when
    // `drawnIn` is the count of those writes.
    uint64_t drawnIn = 0;
    uint32_t item = 0;
  };
  std::vector<KeptCorners> kept_;
  inline static uint32_t listsMade_ = 0;
  const uint32_t id_ = ++listsMade_;
  // The place this list keeps for a sprite's corners, if it has noted one.
  uint32_t KeptSlot(const SpriteView& sprite) const;
  // Item `at` drawn from a shown sprite; notes where, for its changes.
  void WriteSprite(size_t at, const Sprite& shown, const Camera& camera);
  // The world corners of a sprite on `node` into `kept`, at the placement
  // clock now.
  static void TransformCorners(const SceneNode& node, Vec2 size, Vec2 offset, KeptCorners& kept);
  Camera camera_;
  bool hasCamera_ = false;
};

}  // namespace gf
