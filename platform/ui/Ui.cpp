/*
 * Routes each frame's touches and wheel turns to registered elements. Hit tests and the list of
 * pressable buttons both rest on ActiveElements, which sorts by tree path. A beginning touch
 * captures the control it lands on, and later phases find that capture by finger id, so a control
 * keeps its finger even outside its rectangle. Clicks are gathered while touches are routed, and
 * their actions run at the end of ProcessInput.
 */
#include "platform/ui/Ui.h"

#include <algorithm>

#include "platform/scene/Scene.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiElement.h"

namespace gf {
namespace {

// Where a component stands in the tree: the root (the scene before the kept
// nodes), each sibling index down to its node, then its place on the node.
std::vector<int> TreePath(const UiElement& element) {
  // Filled from the component up to the root and then reversed. Component 1 on the root's child
  // with sibling index 2 pushes 1, 2, 0 and gives {0, 2, 1}.
  std::vector<int> path;
  const SceneNode& node = element.Node();
  for (size_t i = 0; i < node.ComponentCount(); ++i)
    if (&node.ComponentAt(i) == &element) path.push_back(static_cast<int>(i));
  const SceneNode* n = &node;
  for (; n->Parent(); n = n->Parent()) path.push_back(n->SiblingIndex());
  path.push_back(n == &element.GetScene().Root() ? 0 : 1);
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

void Ui::Register(UiElement& element) { elements_.push_back(&element); }

// Does nothing when the element is not registered.
void Ui::Unregister(UiElement& element) { std::erase(elements_, &element); }

std::vector<UiElement*> Ui::ActiveElements() const {
  std::vector<std::pair<std::vector<int>, UiElement*>> keyed;
  for (UiElement* e : elements_)
    if (e->IsActiveAndEnabled()) keyed.emplace_back(TreePath(*e), e);
  // Vectors compare number by number, so everything under sibling 2 comes before everything under
  // sibling 3 of the same parent.
  std::sort(keyed.begin(), keyed.end(),
            [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<UiElement*> out;
  out.reserve(keyed.size());
  for (auto& [path, e] : keyed) out.push_back(e);
  return out;
}

UiElement* Ui::HitTest(Vec2 point) const {
  const std::vector<UiElement*> active = ActiveElements();
  // Walks from the back of the list, so the first match is the one on top.
  for (auto it = active.rbegin(); it != active.rend(); ++it)
    if ((*it)->RaycastTarget() && (*it)->ScreenRect(canvas_).Contains(point)) return *it;
  return nullptr;
}

UiElement* Ui::ControlFor(UiElement* hit) {
  if (!hit) return nullptr;
  // Starts at the hit's own node, so a picture inside a button presses that button. Disabled
  // controls are passed over, and an enabled one further up can still take the press.
  for (const SceneNode* n = &hit->Node(); n; n = n->Parent())
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      auto* e = dynamic_cast<UiElement*>(&n->ComponentAt(i));
      if (e && e->IsControl() && e->IsActiveAndEnabled()) return e;
    }
  return nullptr;
}

bool Ui::IsPointerOverUi(int fingerId) const {
  for (const Over& o : over_)
    if (o.fingerId == fingerId) return o.over;
  return false;
}

void Ui::ProcessInput(const Input& input, const Camera& camera) {
  // Comes first, because the rectangles tested below are measured on this canvas.
  FollowScreen(camera.screenSize);
  // Judged before any control acts, so a button that hides its own window
  // still counts as under the finger that pressed it.
  over_.clear();
  for (const Touch& touch : input.Touches())
    over_.push_back({touch.fingerId, HitTest(touch.position) != nullptr});

  std::vector<Ref<UiButton>> clicked;
  for (const Touch& touch : input.Touches()) {
    if (touch.phase == TouchPhase::Began)
      Press(touch);
    else
      Follow(touch, clicked);
  }
  // A finger that vanished without ending lets go of what it held.
  std::erase_if(captures_, [&](const Capture& c) {
    const auto& touches = input.Touches();
    const bool present = std::any_of(touches.begin(), touches.end(),
                                     [&](const Touch& t) { return t.fingerId == c.fingerId; });
    if (!present)
      if (UiElement* control = c.control.Get()) control->OnPointerCancel();
    return !present;
  });

  // Starts afresh each frame. With turns of 1 and -2 of which only the first is taken, -2 is left.
  wheelLeft_ = 0;
  for (const WheelTurn& turn : input.Wheel())
    if (!OfferWheel(turn)) wheelLeft_ += turn.notches;

  // Actions last: one may hide windows, load a level or destroy the button.
  for (const Ref<UiButton>& ref : clicked) {
    // Looked up and checked again for each button, since an action that ran just before may have
    // destroyed, hidden or disabled it.
    UiButton* button = ref.Get();
    if (!button || !button->IsActiveAndEnabled() || !button->Interactable()) continue;
    // A copy, so the function outlives its button if the action destroys it or sets another
    // action.
    const UiButton::Action action = button->GetAction();
    if (action) action();
  }
}

void Ui::Press(const Touch& touch) {
  // Keeps at most one capture per finger id, which the lookup in Follow relies on.
  std::erase_if(captures_, [&](const Capture& c) { return c.fingerId == touch.fingerId; });
  UiElement* control = ControlFor(HitTest(touch.position));
  if (!control) return;
  captures_.push_back({touch.fingerId, Ref<UiElement>(control), touch.position});
  control->OnPointerDown(touch.position, control->ScreenRect(canvas_));
}

void Ui::Follow(const Touch& touch, std::vector<Ref<UiButton>>& clicked) {
  auto it = std::find_if(captures_.begin(), captures_.end(),
                         [&](const Capture& c) { return c.fingerId == touch.fingerId; });
  if (it == captures_.end()) return;
  UiElement* control = it->control.Get();
  // The finger then holds nothing, and its further moves are ignored until it begins a new touch.
  if (!control || !control->IsActiveAndEnabled()) {
    captures_.erase(it);
    return;
  }
  const bool ends = touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
  // Erasing makes `it` invalid, so the ending cases below use only `control`. The Moved case may
  // still use `it`, because nothing was erased for it.
  if (ends) captures_.erase(it);
  const Rect rect = control->ScreenRect(canvas_);
  switch (touch.phase) {
    case TouchPhase::Moved:
      HandOverDrag(*it, touch);
      // Read again from the capture, because the hand-over may have given the finger to another
      // control with another rectangle.
      if (UiElement* now = it->control.Get()) now->OnPointerDrag(touch.position, now->ScreenRect(canvas_));
      break;
    case TouchPhase::Stationary:
      control->OnPointerDrag(touch.position, rect);
      break;
    case TouchPhase::Ended:
      // Only a button's release can add a click; other controls are told of it and their answer is
      // dropped.
      if (auto* button = dynamic_cast<UiButton*>(control)) {
        if (control->OnPointerUp(touch.position, rect)) clicked.emplace_back(button);
      } else {
        control->OnPointerUp(touch.position, rect);
      }
      break;
    case TouchPhase::Canceled:
      control->OnPointerCancel();
      break;
    case TouchPhase::Began:
      break;
  }
}

bool Ui::OfferWheel(const WheelTurn& turn) {
  const UiElement* hit = HitTest(turn.position);
  // Unlike ControlFor, this asks active elements that are not controls too. A turn over no element
  // is not taken.
  for (const SceneNode* n = hit ? &hit->Node() : nullptr; n; n = n->Parent())
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      auto* e = dynamic_cast<UiElement*>(&n->ComponentAt(i));
      if (e && e->IsActiveAndEnabled() && e->OnWheel(turn.notches)) return true;
    }
  return false;
}

void Ui::HandOverDrag(Capture& capture, const Touch& touch) {
  UiElement* control = capture.control.Get();
  // A control that takes over drags itself keeps its finger. The distance is measured from the
  // press, and exactly kDragSlop still counts as a tap.
  if (!control || control->TakesOverDrags() || Distance(touch.position, capture.downAt) <= kDragSlop) return;
  for (const SceneNode* n = control->Node().Parent(); n; n = n->Parent())
    for (size_t i = 0; i < n->ComponentCount(); ++i) {
      auto* e = dynamic_cast<UiElement*>(&n->ComponentAt(i));
      if (!e || !e->TakesOverDrags() || !e->IsActiveAndEnabled()) continue;
      // Cancelled before the hand-over, so a button lets go and the later release is no click.
      control->OnPointerCancel();
      capture.control = e;
      // Pressed at the original point, so the distance already dragged counts. For a press at y
      // 100 now at 130, the new control goes down at 100 and Follow then drags it to 130.
      e->OnPointerDown(capture.downAt, e->ScreenRect(canvas_));
      return;
    }
}

std::vector<UiButtonInfo> Ui::PressableButtons() const {
  std::vector<UiButtonInfo> out;
  for (UiElement* e : ActiveElements()) {
    auto* button = dynamic_cast<UiButton*>(e);
    if (!button || !button->Interactable()) continue;
    const Rect rect = button->ScreenRect(canvas_);
    // Takes the same route as Press, so a button whose centre is covered by its own child still
    // counts.
    if (ControlFor(HitTest(rect.center)) != button) continue;  // covered by something on top
    out.push_back({button->Name(), rect, Ref<UiButton>(button)});
  }
  return out;
}

UiButton* Ui::FindPressableButton(std::string_view name) const {
  // When names repeat, the first in tree order wins.
  for (const UiButtonInfo& info : PressableButtons())
    if (info.name == name) return info.button.Get();
  return nullptr;
}

}  // namespace gf
