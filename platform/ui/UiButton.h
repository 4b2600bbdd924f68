// A UI button: a picture that runs its action when a finger goes down on it
// and comes up inside it. Its name is how the driver presses it.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "platform/ui/UiDrawList.h"
#include "platform/ui/UiElement.h"

namespace gf {

class UiButton final : public UiElement {
 public:
  using Action = std::function<void()>;

  UiButton(const UiLayout& layout, std::string name, Action action = {}, std::string sprite = {},
           Rgba color = Rgba::White())
      : UiElement(layout),
        name_(std::move(name)),
        action_(std::move(action)),
        sprite_(std::move(sprite)),
        color_(color) {}

  const std::string& Name() const { return name_; }
  void SetAction(Action action) { action_ = std::move(action); }
  const Action& GetAction() const { return action_; }
  bool Interactable() const { return interactable_; }
  void SetInteractable(bool on) { interactable_ = on; }
  // Whether the finger that pressed it is still down.
  bool IsHeld() const { return held_; }

  const std::string& Sprite() const { return sprite_; }
  void SetSprite(std::string sprite) { sprite_ = std::move(sprite); }
  Rgba Color() const { return color_; }
  void SetColor(Rgba color) { color_ = color; }

  void Draw(UiDrawList& list, Rect rect) const override {
    if (!sprite_.empty()) list.AddQuad(sprite_, rect, color_);
  }

 protected:
  bool IsControl() const override { return true; }
  void OnPointerDown(Vec2, Rect) override { held_ = interactable_; }
  bool OnPointerUp(Vec2 point, Rect rect) override {
    const bool click = held_ && interactable_ && rect.Contains(point);
    held_ = false;
    return click;
  }
  void OnPointerCancel() override { held_ = false; }
  void OnDisable() override { held_ = false; }

 private:
  std::string name_;
  Action action_;
  std::string sprite_;
  Rgba color_;
  bool interactable_ = true;
  bool held_ = false;
};

}  // namespace gf
