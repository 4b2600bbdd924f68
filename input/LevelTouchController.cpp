#include "input/LevelTouchController.h"

#include <algorithm>

#include "board/Cell.h"
#include "game/GameManager.h"
#include "platform/physics/BoxCollider.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiSlider.h"
#include "settings/SettingsManager.h"
#include "tutorial/TutorialManager.h"

namespace gf {

namespace {

bool IsEnd(TouchPhase phase) { return phase == TouchPhase::Ended || phase == TouchPhase::Canceled; }

// Lower bound first, then upper: a negative scale crosses the bounds, where
// std::clamp would be undefined.
float ClampAxis(float value, float centre, float half) {
  if (value < centre - half) return centre - half;
  if (value > centre + half) return centre + half;
  return value;
}

}  // namespace

void LevelTouchController::Awake() {
  if (!cam) cam = &Engine::Get().camera;
}

// The slider's value is the map scale itself, so its range is the scale's.
// The listener goes on last: the first value set is nobody's zoom.
void LevelTouchController::Start() {
  UiSlider* slider = zoomSlider.Get();
  if (!slider) return;
  slider->SetMinValue(minScale);
  slider->SetMaxValue(maxScale);
  if (mapRoot) slider->SetValue(MapScale());
  Ref<LevelTouchController> self(this);
  slider->AddListener([self](float value) {
    if (auto* controller = self.Get()) controller->OnSliderValueChanged(value);
  });
}

// ---- Gestures ----

void LevelTouchController::Update() {
  if (auto* game = GameManager::Instance; game && !game->IsGame()) return;
  if (!currentData || !mapRoot || playerHeld) return;
  IsDraggingOrZooming = false;
  const Input& input = Engine::Get().input;
  if (input.TouchCount() == 1)
    OneFingerStep(input.GetTouch(0));
  else if (input.TouchCount() == 2)
    TwoFingerStep(input.GetTouch(0), input.GetTouch(1));
  // What a scrolling window took is not the board's; nor is the wheel while
  // the game is paused behind its window.
  const bool paused = GameManager::Instance && GameManager::Instance->IsPause();
  if (const float notches = Engine::Get().ui.WheelNotchesLeft(); notches != 0 && !paused) WheelStep(notches);
}

void LevelTouchController::OneFingerStep(const Touch& touch) {
  if (touch.phase == TouchPhase::Began) isUIBlockingTouch = IsTouchOverUI(touch);
  if (isUIBlockingTouch) {
    if (IsEnd(touch.phase)) isUIBlockingTouch = false;
    return;
  }
  // The finger left over from a pinch becomes the drag's new base, so the
  // map does not jump to it.
  if (wasPinching) {
    startTouchPos = lastTouchPos = touch.position;
    wasPinching = false;
    return;
  }
  switch (touch.phase) {
    case TouchPhase::Began:
      KillMapTweens();
      if (mapMoved) mapMoved(true);
      startTouchPos = lastTouchPos = touch.position;
      tapStartTime = Engine::Get().clock.time;
      break;
    case TouchPhase::Moved:
      Drag(touch);
      break;
    case TouchPhase::Ended:
      TryHandleSingleTap(touch);
      break;
    case TouchPhase::Stationary:
    case TouchPhase::Canceled:
      break;
  }
}

// The map follows the finger from its first pixel; the threshold only says
// whether this counts as a drag.
void LevelTouchController::Drag(const Touch& touch) {
  if (!currentData->allowDrag) return;
  if (Reference(Distance(startTouchPos, touch.position)) > dragThreshold) {
    IsDraggingOrZooming = true;
    if (gestured) gestured(Gesture::Drag);
    if (auto* tutorial = TutorialManager::Instance) tutorial->OnMapDragged();
  }
  PanBetween(lastTouchPos, touch.position);
  ClampMapPosition();
  if (mapMoved) mapMoved(false);
  lastTouchPos = touch.position;
}

namespace {
bool IsLifting(const Touch& touch) {
  return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled;
}
}  // namespace

void LevelTouchController::TwoFingerStep(const Touch& touch0, const Touch& touch1) {
  if (!currentData->allowZoom) return;
  // Two fingers down are enough for the tutorial, whatever they land on.
  if (gestured) gestured(Gesture::Pinch);
  if (auto* tutorial = TutorialManager::Instance) tutorial->OnPinchZoom();
  if (touch0.phase == TouchPhase::Began) isUIBlockingTouch = isUIBlockingTouch || IsTouchOverUI(touch0);
  if (touch1.phase == TouchPhase::Began) isUIBlockingTouch = isUIBlockingTouch || IsTouchOverUI(touch1);
  if (isUIBlockingTouch) {
    if (touch0.phase == TouchPhase::Ended || touch1.phase == TouchPhase::Ended) isUIBlockingTouch = false;
    return;
  }
  wasPinching = true;
  IsDraggingOrZooming = true;
  KillMapTweens();
  if (mapMoved) mapMoved(true);
  const Vec2 center = (touch0.position + touch1.position) * 0.5f;
  const float distance = Distance(touch0.position, touch1.position);
  // A pinch's first frame only takes the baseline.
  if (touch0.phase != TouchPhase::Began && touch1.phase != TouchPhase::Began) Pinch(center, distance);
  lastPinchDistance = distance;
  lastPinchCenter = center;
  // When both fingers lift together no finger is left to re-base on; the
  // re-base would otherwise swallow the next tap's first frame.
  if (IsLifting(touch0) && IsLifting(touch1)) wasPinching = false;
}

// The spread changes the scale additively, per pixel; the map scales about
// its own origin and the clamp alone moves it back into bounds.
void LevelTouchController::Pinch(Vec2 center, float distance) {
  PanBetween(lastPinchCenter, center);
  float scale = MapScale() + Reference(distance - lastPinchDistance) * zoomSpeed;
  if (scale < minScale)
    scale = minScale;
  else if (scale > maxScale)
    scale = maxScale;
  SetMapScale(scale);
  UpdateSlider(scale);
  ClampMapPosition();
  if (mapMoved) mapMoved(false);
}

// The wheel is the mouse's pinch. Where the slider is shown it moves the
// slider, as a finger on it would, so the slider's rules and its knob
// follow; elsewhere it scales the map where the level allows zoom. Either
// way it ends a zoom lesson, even at the end of the range, where the scale
// cannot change.
void LevelTouchController::WheelStep(float notches) {
  const float step = notches * (maxScale - minScale) * kWheelNotchShare;
  UiSlider* slider = zoomSlider.Get();
  if (currentData->showZoomSlider && slider && slider->IsActiveAndEnabled()) {
    if (!slider->Interactable()) return;
    slider->SetValue(slider->Value() + step);
  } else if (currentData->allowZoom) {
    KillMapTweens();
    SetMapScale(std::clamp(MapScale() + step, minScale, maxScale));
    UpdateSlider();
    ClampMapPosition();
    if (mapMoved) mapMoved(true);
  } else {
    return;
  }
  if (gestured) gestured(Gesture::Pinch);
  if (auto* tutorial = TutorialManager::Instance) tutorial->OnPinchZoom();
}

void LevelTouchController::ZoomStep(float notches) {
  auto* game = GameManager::Instance;
  if (game && (!game->IsGame() || game->IsPause())) return;
  if (currentData && mapRoot) WheelStep(notches);
}

bool LevelTouchController::IsTouchOverUI(const Touch& touch) const {
  return Engine::Get().ui.IsPointerOverUi(touch.fingerId);
}

// A tap is short and nearly still; the cell under the point where the finger
// lifted gets it and decides for itself whether it moves.
void LevelTouchController::TryHandleSingleTap(const Touch& touch) {
  if (IsDraggingOrZooming) return;
  // Compared in float, the clock's own precision, so that a touch of
  // exactly the allowed frames is not lost to rounding of the summed time.
  const auto held = static_cast<float>(Engine::Get().clock.time - tapStartTime);
  if (held > tapMaxDuration) return;
  if (Reference(Distance(startTouchPos, touch.position)) > tapMaxDistance) return;
  BoxCollider* collider = Engine::Get().physics.OverlapPoint(ToWorld(touch.position).XY());
  if (!collider) return;
  if (auto* cell = collider->Node().GetComponent<Cell>()) cell->OnMouseTap();
}

// The closer the zoom, the farther the map may be panned: its origin stays
// within half the scaled level of the centre point on each axis.
void LevelTouchController::ClampMapPosition() { ClampMap(/*keepInView=*/true); }

void LevelTouchController::ClampMap(bool keepInView) {
  if (!mapRoot) return;
  const float scale = MapScale();
  const float halfWidth = scale * (levelSize.x * 0.5f);
  const float halfHeight = scale * (levelSize.y * 0.5f);
  Vec3 position = mapRoot->WorldPosition();
  position.x = ClampAxis(position.x, levelCenterOffset.x, halfWidth);
  position.y = ClampAxis(position.y, levelCenterOffset.y, halfHeight);
  mapRoot->SetWorldPosition(keepInView ? KeepInView(position, halfWidth, halfHeight) : position);
}

// The pan bounds alone let a board zoomed out after a pan stay cut off at
// the view's edge although it would fit. The view's bounds come second: where
// both can hold, both do; where they cannot, the whole board wins.
Vec3 LevelTouchController::KeepInView(Vec3 position, float halfWidth, float halfHeight) const {
  if (!cam || viewArea.size.x <= 0 || viewArea.size.y <= 0) return position;
  const Vec3 low = ToWorld(viewArea.Min()), high = ToWorld(viewArea.Max());
  auto keep = [](float value, float lo, float hi, float half) {
    if (half < 0 || 2 * half > hi - lo) return value;
    return ClampAxis(value, (lo + hi) * 0.5f, (hi - lo) * 0.5f - half);
  };
  position.x = keep(position.x, low.x, high.x, halfWidth);
  position.y = keep(position.y, low.y, high.y, halfHeight);
  return position;
}

// ---- Level set-up, slider and intro ----

void LevelTouchController::Init(const LevelData& levelData) {
  currentData = levelData;
  if (UiSlider* slider = zoomSlider.Get()) slider->Node().SetActive(levelData.showZoomSlider);
  UpdateSlider();
}

// A board built larger than the target keeps its scale. A level with zoom
// and slider waits, then zooms, and is in play from the zoom's first update;
// any other level takes the target at once.
void LevelTouchController::StartAnimation() {
  const float target = IntroTargetScale();
  SetSliderInteractable(false);
  KillMapTweens();
  if (!mapRoot) return;
  if (MapScale() > target) {
    FinishIntro();
    return;
  }
  if (currentData && currentData->allowZoom && currentData->showZoomSlider) {
    // With reduced motion the board stands at the sweep's end from the
    // start; the sweep still runs, from there to there, so that play starts
    // on the very frame it always does.
    if (SettingsManager::ReducedMotion()) SetMapScale(target);
    Ref<LevelTouchController> self(this);
    auto zoom = [self, target] {
      if (auto* controller = self.Get()) controller->StartIntroZoom(target);
    };
    Engine::Get().tweens.DelayedCall(kIntroWait, zoom, /*ignoreTimeScale=*/true);
    return;
  }
  SetMapScale(target);
  FinishIntro();
}

void LevelTouchController::StartIntroZoom(float target) {
  if (!mapRoot) return;
  Ref<LevelTouchController> self(this);
  Engine::Get()
      .tweens.ScaleTo(*mapRoot, target, kIntroDuration)
      .SetEase(Ease::OutCubic)
      .OnUpdate([self] {
        if (auto* controller = self.Get()) controller->FinishIntro();
      });
}

// Run on every update of the intro zoom, so that an interrupted zoom has
// already put the level in play.
// The intro shows the board where its level placed it: only the player's
// pans and zooms are kept in view, so a board that grows past the view
// during the zoom is not pushed about on the way.
void LevelTouchController::FinishIntro() {
  ClampMap(/*keepInView=*/false);
  UpdateSlider(MapScale());
  if (auto* game = GameManager::Instance) game->SetIsGame(true);
  SetSliderInteractable(true);
}

void LevelTouchController::UpdateSlider(float value) {
  UiSlider* slider = zoomSlider.Get();
  if (!slider) return;
  isSliderUpdating = true;
  slider->SetValueWithoutNotify(value);
  isSliderUpdating = false;
}

void LevelTouchController::UpdateSlider() {
  if (mapRoot) UpdateSlider(MapScale());
}

// The slider zooms whenever it is shown, whatever the level says about
// pinching.
void LevelTouchController::OnSliderValueChanged(float value) {
  if (!currentData || !currentData->showZoomSlider || isSliderUpdating) return;
  if (!mapRoot) return;
  if (sliderMoved) sliderMoved(value);
  KillMapTweens();
  if (auto* tutorial = TutorialManager::Instance) tutorial->OnSliderMoved();
  if (smoothSliderZoom) {
    Ref<LevelTouchController> self(this);
    Engine::Get()
        .tweens.ScaleTo(*mapRoot, value, sliderZoomDuration)
        .SetEase(Ease::OutCubic)
        .OnUpdate([self] {
          if (auto* controller = self.Get()) controller->ClampMapPosition();
        });
    return;
  }
  SetMapScale(value);
  ClampMapPosition();
}

// ---- Helpers ----

void LevelTouchController::PanBetween(Vec2 fromScreen, Vec2 toScreen) {
  const Vec3 delta = ToWorld(toScreen) - ToWorld(fromScreen);
  mapRoot->SetWorldPosition(mapRoot->WorldPosition() + delta);
}

float LevelTouchController::MapScale() const { return mapRoot->LocalScale().x; }

void LevelTouchController::SetMapScale(float scale) { mapRoot->SetLocalScale({scale, scale, scale}); }

void LevelTouchController::KillMapTweens() {
  if (mapRoot) Engine::Get().tweens.Kill(mapRoot.Get());
}

void LevelTouchController::SetSliderInteractable(bool interactable) {
  if (UiSlider* slider = zoomSlider.Get()) slider->SetInteractable(interactable);
}

Vec3 LevelTouchController::ToWorld(Vec2 screen) const { return cam->ScreenToWorldPoint(screen); }

float LevelTouchController::Reference(float screenPixels) const {
  return screenPixels / Engine::Get().ui.Canvas().unit;
}

}  // namespace gf
