// Turns the board's touches into cell taps, map drags and pinch zooms, and a
// mouse wheel into zooms; keeps the zoom slider in step with the map's
// scale, and plays each level's intro.
#pragma once

#include <functional>
#include <optional>

#include "level/LevelList.h"
#include "platform/core/Camera.h"
#include "platform/scene/Component.h"
#include "platform/input/Input.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/scene/SceneNode.h"

namespace gf {

class UiSlider;

class LevelTouchController final : public Component {
 public:
  // True during a frame in which a drag past the threshold or a pinch was
  // seen; kept as it was while the game is out of play.
  static inline bool IsDraggingOrZooming = false;
  // While set, the player's touches and wheel leave the board alone (a
  // replay plays it).
  static inline bool playerHeld = false;
  // Told of what the player does to the map, so the level's history can
  // keep it: the map was moved or scaled (`stopped`: its tweens were
  // killed first); the slider asked for a scale; a drag or a pinch that
  // the lessons count.
  static inline std::function<void(bool stopped)> mapMoved;
  static inline std::function<void(float value)> sliderMoved;
  enum class Gesture { Drag, Pinch };
  static inline std::function<void(Gesture)> gestured;

  // Designer fields (and the two the game manager writes at each load).
  Ref<SceneNode> mapRoot;
  Camera* cam = nullptr;  // the engine's camera when left unset
  // Distances are in reference pixels, the interface's layout pixels (a
  // hundredth of a world unit on the board's area at scale 1), so that a
  // gesture means the same on every screen.
  float dragThreshold = 10;  // reference pixels
  float zoomSpeed = 0.005f;  // scale per reference pixel of change in finger spread
  float minScale = 0.5f;
  float maxScale = 2.5f;
  Vec2 levelSize{20, 20};  // world units
  Vec2 levelCenterOffset{0, 0};
  // The board's area on screen, in screen pixels; a board that fits in it
  // whole is kept whole in it. Empty: no such area.
  Rect viewArea{{0, 0}, {0, 0}};
  Ref<UiSlider> zoomSlider;
  bool smoothSliderZoom = true;
  float sliderZoomDuration = 0.2f;
  float tapMaxDuration = 0.25f;  // seconds
  float tapMaxDistance = 20;     // reference pixels

  // Gesture state.
  double tapStartTime = 0;  // game time
  bool isSliderUpdating = false;
  bool isUIBlockingTouch = false;
  Vec2 startTouchPos;
  Vec2 lastTouchPos;
  float lastPinchDistance = 0;
  Vec2 lastPinchCenter;
  bool wasPinching = false;
  std::optional<LevelData> currentData;

  // The intro: a wait in real time, then a zoom to a scale a little below
  // the middle of the slider's range.
  static constexpr float kIntroWait = 0.5f;      // real seconds
  static constexpr float kIntroDuration = 2.0f;  // scaled seconds
  static constexpr float kIntroScaleDivisor = 2.3f;
  // A notch of the wheel zooms by this share of the scale's range.
  static constexpr float kWheelNotchShare = 0.1f;

  bool IsTouchOverUI(const Touch& touch) const;
  void TryHandleSingleTap(const Touch& touch);
  void ClampMapPosition();

  void Init(const LevelData& levelData);
  void StartAnimation();
  // Shows a value on the slider without the slider reacting to it.
  void UpdateSlider(float value);
  void UpdateSlider();
  void OnSliderValueChanged(float value);

  // A zoom key: what a notch of the wheel does, while the board is in play.
  void ZoomStep(float notches);

  float IntroTargetScale() const { return (maxScale + minScale) / kIntroScaleDivisor; }

 protected:
  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  void OneFingerStep(const Touch& touch);
  void TwoFingerStep(const Touch& touch0, const Touch& touch1);
  void Drag(const Touch& touch);
  void Pinch(Vec2 center, float distance);
  void WheelStep(float notches);
  // Moves the map by the world distance between two screen points.
  void PanBetween(Vec2 fromScreen, Vec2 toScreen);
  void SetMapScale(float scale);
  float MapScale() const;
  void KillMapTweens();
  void StartIntroZoom(float target);
  void FinishIntro();
  void SetSliderInteractable(bool interactable);
  Vec3 ToWorld(Vec2 screen) const;
  void ClampMap(bool keepInView);
  // Moves `position` so that the board about it lies in the view, on each
  // axis where it fits there.
  Vec3 KeepInView(Vec3 position, float halfWidth, float halfHeight) const;
  // Screen pixels as reference pixels.
  float Reference(float screenPixels) const;
};

}  // namespace gf
