#include "tutorial/HandTemplate.h"

#include "platform/render/SpriteView.h"
#include "platform/ui/UiParticleBurst.h"
#include "tutorial/FingerAnimation.h"
#include "tutorial/NodeFollower.h"
#include "tutorial/WorldPointAnchor.h"

namespace gf {

SceneNode& InstantiateHand(SceneNode& parent, const HandData& data) {
  SceneNode& hand = parent.CreateChild("Hand");
  // Assembled asleep: the hand starts its loop when it wakes, and must find
  // its designer values set by then.
  hand.SetActive(false);
  // First, so that the spark's anchor sees where the hand is this frame.
  hand.AddComponent<NodeFollower>();

  SceneNode& art = hand.CreateChild("Art");
  art.SetLocalPosition({data.tipOffset.x, data.tipOffset.y, 0});
  SpriteView& sprite = art.AddComponent<SpriteView>("hand");
  sprite.SetSize(data.size);
  sprite.SetSortingOrder(data.sortingOrder);

  SceneNode& spark = hand.CreateChild("Spark");
  UiParticleSettings settings;
  settings.count = 8;
  settings.lifetime = 0.35f;
  settings.size = 18;
  settings.color = {1, 0.95f, 0.7f, 1};
  auto& burst = spark.AddComponent<UiParticleBurst>(UiLayout::At({0, 0}, {}, {10, 10}), settings);
  auto& anchor = spark.AddComponent<WorldPointAnchor>();
  anchor.element = &burst;
  anchor.target = &hand;

  auto& finger = hand.AddComponent<FingerAnimation>();
  finger.particleEffect = &burst;
  finger.animationType = FingerAnimationType::Tap;
  finger.swipeDuration = data.swipeDuration;
  finger.tapDuration = data.tapDuration;
  hand.SetActive(true);
  return hand;
}

}  // namespace gf
