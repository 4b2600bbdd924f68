// The scene: the tree of nodes, the ordered registry of components that the
// frame loop walks, and deferred destruction.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/scene/SceneNode.h"

namespace gf {

class Scene final {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // Parent of every node of the current scene.
  SceneNode& Root() { return *root_; }
  // Parent of the nodes kept alive across scene changes.
  SceneNode& PersistentRoot() { return *persistentRoot_; }

  // A new empty node under `parent` (the scene root when null).
  SceneNode& CreateNode(std::string name, SceneNode* parent = nullptr);

  // Destroys a node with its subtree, or a component, right now.
  void DestroyNow(SceneNode& node);
  void DestroyNow(Component& component);
  // Queues destruction for the end of the frame.
  void Destroy(SceneNode& node);
  void Destroy(Component& component);

  // Moves a top-level node out of the current scene so that ChangeScene keeps it.
  void KeepAcrossScenes(SceneNode& node);
  // Destroys every node of the current scene; kept nodes stay.
  void ChangeScene();
  // Destroys every node, kept ones too.
  void Clear();

  // Frame phases, in the order the frame loop calls them.
  void StartPending();
  void Update();
  void LateUpdate();
  void PreRender();
  void FlushDestroyed();

  // A component made late, in the stead of one its anchor's builder could
  // have made beside the anchor (most never being wanted): it takes the place
  // just after the anchor in the update order and, once the anchor has
  // started, starts at once, so that from this very phase it runs where the
  // one made early would have. Safe in the middle of a phase: the walk still
  // visits every other component once.
  void PlaceAfter(Component& late, const Component& anchor);

  size_t LiveComponentCount() const;
  // Every updating component in creation order; destroyed ones read as null
  // until the end of the frame.
  const std::vector<Component*>& CreationOrder() const { return updateOrder_; }

  // The nodes whose transform was set (position, scale, rotation, parent)
  // since the last call, each once, none destroyed; `out` is overwritten.
  // One reader only: the physics queries, which refresh just what moved.
  void TakeMovedNodes(std::vector<SceneNode*>& out);
  // That reader, told of a node an update has just moved while the node's
  // memory is at hand: it brings itself up to date with the node and says
  // whether it is now wholly, which takes the node off the list at once.
  class MovedReader {
   public:
    virtual bool CatchUp(const SceneNode& node) = 0;

   protected:
    ~MovedReader() = default;
  };
  void SetMovedReader(MovedReader* reader) { movedReader_ = reader; }
  bool AnyMovedNodes() const { return movedNodes_.size() > forgottenMoved_; }

 private:
  friend class SceneNode;
  friend class Component;

  // Takes a node off the moved list when it is the one noted last.
  bool UnlistLastMoved(const SceneNode& node);

  void Register(Component& component);
  void Unregister(Component& component);
  void Activate(Component& component);    // awake (once) then enable
  void Deactivate(Component& component);  // disable when enabled
  void DestroyComponent(Component& component);
  void NotifyNodeDestroyed(SceneNode& node);
  void NoteMoved(SceneNode& node);
  void GrowMoved();
  void ForgetMoved(SceneNode& node);
  void CompactMoved();
  bool InUpdateOrder(const Component& component) const;
  void SetAwake(Component& component, bool awake);
  // Waking the late update alone has it follow the update again.
  void SetLateAwake(Component& component, bool awake);
  // Calls Update or LateUpdate on every started, live component awake for it.
  template <class Phase>
  void RunPhase(const std::vector<uint8_t>& awake, Phase phase);
  void PrefetchAhead(const std::vector<uint8_t>& awake, size_t at) const;
  size_t SkipSleepers(const std::vector<uint8_t>& awake, size_t i, size_t n) const;

  // Declared before the roots so that it outlives every node, which leaves
  // it as it dies.
  std::vector<SceneNode*> movedNodes_;
  MovedReader* movedReader_ = nullptr;
  size_t forgottenMoved_ = 0;  // emptied entries of movedNodes_
  // A node is on movedNodes_ while its round is this one: taking the list
  // starts a new round, which unlists every node at once without a visit
  // to each. 64 bits never wrap.
  uint64_t movedRound_ = 1;
  std::unique_ptr<SceneNode> root_;
  std::unique_ptr<SceneNode> persistentRoot_;
  // Components in creation order; destroyed ones become null until compacted.
  std::vector<Component*> updateOrder_;
  // Beside updateOrder_: 1 while the component wants its updates. Bytes, so
  // that the walk skips a run of sleepers eight at a time.
  std::vector<uint8_t> awake_;
  // The same for the late update alone; never awake where awake_ is not.
  std::vector<uint8_t> lateAwake_;
  std::vector<Ref<Component>> pendingStart_;
  std::vector<Ref<Component>> preRenderOrder_;
  std::vector<Ref<SceneNode>> pendingNodeDestroy_;
  std::vector<Ref<Component>> pendingComponentDestroy_;
  bool orderDirty_ = false;
  // The running phase's place in updateOrder_ and its end, while one runs:
  // PlaceAfter shifts them as it shifts the order under the walk.
  size_t walkAt_ = 0;
  size_t walkEnd_ = 0;
  bool walking_ = false;
};

// Inline, as a big board's moving frame lists thousands of nodes a frame:
// only the list's growth is a call.
inline void Scene::NoteMoved(SceneNode& node) {
  if (node.movedRound_ == movedRound_) return;
  node.movedRound_ = movedRound_;
  node.movedSlot_ = static_cast<uint32_t>(movedNodes_.size());
  if (movedNodes_.size() == movedNodes_.capacity()) [[unlikely]] GrowMoved();
  movedNodes_.push_back(&node);
}

inline void SceneNode::NoteMoved() { scene_->NoteMoved(*this); }

}  // namespace gf
