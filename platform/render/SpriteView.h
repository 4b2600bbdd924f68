// A sprite renderer on a node: sprite name, colour, sorting order, enabled
// flag and per-renderer float shader properties.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/scene/Drawable.h"
#include "platform/core/Math.h"

namespace gf {

class SpriteView final : public Drawable {
 public:
  SpriteView() { DisableUpdates(); }
  explicit SpriteView(std::string sprite) : sprite_(std::move(sprite)) { DisableUpdates(); }
  SpriteView(const SpriteView&) = delete;
  SpriteView& operator=(const SpriteView&) = delete;
  ~SpriteView() override { Unlog(); }
  // Its whole look at once, before it joins a node: a big board makes
  // thousands, and each setter after the first notes one more change.
  struct Look {
    std::string sprite;
    Vec2 size{1, 1};
    Vec2 offset{0, 0};
    Rgba color;
    int sortingOrder = 0;
  };
  explicit SpriteView(Look look)
      : sprite_(std::move(look.sprite)),
        color_(look.color),
        sortingOrder_(look.sortingOrder),
        size_(look.size),
        offset_(look.offset) {
    DisableUpdates();
    Changed();
  }
  Kind DrawnAs() const override { return Kind::Sprite; }

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) {
    sprite_ = std::move(sprite);
    Changed();
  }
  Rgba Color() const { return color_; }
  void SetColor(Rgba color) {
    color_ = color;
    Changed();
  }
  int SortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order);
  // The sprite's size in its node's local units (1 x 1 by default).
  Vec2 Size() const { return size_; }
  void SetSize(Vec2 size) {
    size_ = size;
    Changed();
  }
  // Where the sprite's centre lies from its node's origin, in the node's
  // units: a node may carry a sprite beside its own, as a tile its shadow,
  // without a node of the sprite's own.
  Vec2 Offset() const { return offset_; }
  void SetOffset(Vec2 offset) {
    offset_ = offset;
    Changed();
  }

  // Shader float properties, by name ("_FadeAmount").
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetFloat(const std::string& name, float value);
  const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

  // Drawn only while enabled and on a node active in the hierarchy.
  bool IsVisible() const { return IsActiveAndEnabled(); }

  // When any sprite's look (sprite, colour, size, floats) last changed, on
  // a clock that only runs forward: a render list whose sprites all stood
  // still since then may draw them as it did.
  static uint64_t LookClock() { return lookClock_; }
  // The sprites whose look changed after the look clock read `clock`, each
  // once, at its latest change, oldest first; null where a sprite changed
  // again later or is gone. False when the record of them no longer
  // reaches back that far.
  static bool ChangedSince(uint64_t clock, std::span<const SpriteView* const>& out);

  // Where a render list keeps this sprite's corners, and which list:
  // each list numbers its places its own way, and a place noted by another
  // list may hold an old entry of this sprite's in this one. Kept here so
  // that a list finds its place without a search; only a list writes it.
  struct ListPlace {
    uint32_t list = 0;
    uint32_t slot = UINT32_MAX;
  };
  ListPlace PlaceInList() const { return listPlace_; }
  void NotePlaceInList(ListPlace place) const { listPlace_ = place; }

 private:
  void Changed();
  // Takes this sprite's entry out of the record of changes, if it has one.
  void Unlog();
  inline static uint64_t lookClock_ = 0;
  // The sprites of the latest changes, the first of them at look clock
  // firstChangeAt_; let go whole when full, as nothing may read them for a
  // long time.
  inline static std::vector<const SpriteView*> changedSprites_;
  inline static uint64_t firstChangeAt_ = 1;

  std::string sprite_;
  Rgba color_;
  int sortingOrder_ = 0;
  mutable ListPlace listPlace_;
  uint64_t loggedAt_ = 0;  // the look clock at its entry in changedSprites_
  Vec2 size_{1, 1};
  Vec2 offset_{0, 0};
  std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace gf
