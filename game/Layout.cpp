#include "game/Layout.h"

#include <algorithm>

namespace gf {
namespace {

Rect Between(float left, float right, float bottom, float top) {
  return {{(left + right) * 0.5f, (bottom + top) * 0.5f}, {right - left, top - bottom}};
}

// Where the camera must stand for a world point to show at a screen point.
Vec2 CameraPositionFor(Vec2 world, Vec2 screenPoint, Vec2 screen, float pixelsPerUnit) {
  return world - (screenPoint - screen * 0.5f) / pixelsPerUnit;
}

}  // namespace

// Sizes follow the frame's width, unless the frame is too short for the
// reference's proportions; then they follow its height, and the board's area
// (the only part that stretches) keeps at least the reference's height.
Layout Layout::For(Vec2 screen, SafeArea safe) {
  Layout l;
  l.screen = screen;
  l.safeArea = safe;
  const float left = std::clamp(safe.left, 0.0f, screen.x);
  const float right = std::clamp(screen.x - safe.right, left, screen.x);
  const float bottom = std::clamp(safe.bottom, 0.0f, screen.y);
  const float top = std::clamp(screen.y - safe.top, bottom, screen.y);
  if (screen.x > screen.y) return Landscape(l, left, right, bottom, top);
  const float height = std::max(top - bottom, 1.0f);
  const float width = std::clamp(std::min(right - left, height * kWidestColumn), 1.0f, screen.x);
  const float middle = (left + right) * 0.5f;
  l.frame = Between(middle - width * 0.5f, middle + width * 0.5f, bottom, bottom + height);
  l.unit = std::min(width / kReferenceScreen.x, height / kReferenceScreen.y);

  const Vec2 lo = l.frame.Min(), hi = l.frame.Max();
  const float barBottom = hi.y - kTopBarHeight * l.unit;
  const float trayTop = lo.y + kTrayHeight * l.unit;
  l.topBar = Between(lo.x, hi.x, barBottom, hi.y);
  l.tray = Between(lo.x, hi.x, lo.y, trayTop);
  l.board = Between(lo.x, hi.x, trayTop, barBottom);
  return l;
}

// The controls keep to the whole safe screen. Sizes follow whichever of its
// width and height is the shorter for the landscape reference; the top bar
// runs along the top, the board's area takes the left half below it and
// the tray, at its own height, the middle of the right half.
Layout Layout::Landscape(Layout l, float left, float right, float bottom, float top) {
  l.landscape = true;
  const float width = std::max(right - left, 1.0f), height = std::max(top - bottom, 1.0f);
  l.frame = Between(left, left + width, bottom, bottom + height);
  l.unit = std::min(width / kLandscapeReference.x, height / kLandscapeReference.y);
  const Vec2 lo = l.frame.Min(), hi = l.frame.Max();
  const float barBottom = hi.y - kTopBarHeight * l.unit;
  const float middle = (lo.x + hi.x) * 0.5f;
  const float trayMiddle = (lo.y + barBottom) * 0.5f, trayHalf = kTrayHeight * 0.5f * l.unit;
  l.topBar = Between(lo.x, hi.x, barBottom, hi.y);
  l.board = Between(lo.x, middle, lo.y, barBottom);
  l.tray = Between(middle, hi.x, trayMiddle - trayHalf, trayMiddle + trayHalf);
  return l;
}

void Layout::FitCamera(Camera& camera) const {
  const float ppu = PixelsPerUnit();
  camera.screenSize = screen;
  camera.orthographicSize = screen.y / (2 * ppu);
  camera.position = CameraPositionFor(kBoardWorldCentre, board.center, screen, ppu);
}

Vec3 Layout::TrayOffset() const {
  Camera camera;
  FitCamera(camera);
  const Vec3 trayTop = camera.ScreenToWorldPoint({tray.center.x, tray.Max().y});
  return {trayTop.x, trayTop.y - kTrayWorldTop, 0};
}

}  // namespace gf
