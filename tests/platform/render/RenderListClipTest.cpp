// The render list's clip rectangles: what a clipped node's sprites carry
// for the renderer to cut them to.
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/particles/ParticleEmitter.h"
#include "platform/render/RenderList.h"
#include "platform/render/SpriteView.h"
#include "platform/ui/UiImage.h"
#include "tests/platform/render/SameDrawing.h"

namespace gf {
namespace {

// A board keeps to its area: the sprites below a clipped node carry its
// rectangle, the nearest clip above holding, until they move out from
// under it; grains and the interface are never clipped.
TEST(RenderListClipTest, SpritesBelowAClippedNodeCarryItsRectangle) {
  Engine engine;
  engine.camera.screenSize = {1000, 2000};
  engine.camera.orthographicSize = 10;
  RenderList list;
  const Rect area{{500, 1200}, {1000, 800}}, inner{{500, 1200}, {200, 200}};
  SceneNode& board = engine.scene.CreateNode("board");
  board.SetClipRect(area);
  SceneNode& cell = board.CreateChild("cell");
  cell.AddComponent<SpriteView>("cell");
  ParticleSettings sand;
  sand.burstCount = 2;
  sand.sprite = "grain";
  cell.CreateChild("sand").AddComponent<ParticleEmitter>(sand).Play();
  SceneNode& lens = board.CreateChild("lens");
  lens.SetClipRect(inner);
  lens.CreateChild("spot").AddComponent<SpriteView>("spot");
  SceneNode& tray = engine.scene.CreateNode("tray");
  tray.AddComponent<SpriteView>("slot");
  board.AddComponent<UiImage>(UiLayout::FullScreen(), "bar");

  auto clips = [&] {
    list.Build(engine.scene, engine.camera);
    std::vector<std::pair<std::string, std::optional<Rect>>> out;
    for (const DrawItem& item : list.Items()) out.emplace_back(item.sprite, item.clip);
    return out;
  };
  using Clips = std::vector<std::pair<std::string, std::optional<Rect>>>;
  EXPECT_EQ(clips(), (Clips{{"cell", area}, {"spot", inner}, {"slot", std::nullopt}, {"grain", std::nullopt},
                            {"grain", std::nullopt}, {"bar", std::nullopt}}));
  cell.SetParent(&tray, true);  // into a slot
  board.SetClipRect(inner);     // the screen changed
  EXPECT_EQ(clips(), (Clips{{"spot", inner}, {"slot", std::nullopt}, {"cell", std::nullopt},
                            {"grain", std::nullopt}, {"grain", std::nullopt}, {"bar", std::nullopt}}));
  // A list that keeps what it can from build to build follows the clip's
  // coming and going as a fresh one does, and a clip that only changes its
  // rectangle reaches the kept sprites below it.
  for (auto change : std::initializer_list<std::function<void()>>{
           [&] { lens.SetClipRect(std::nullopt); }, [&] { cell.SetParent(&lens, true); },
           [&] { tray.SetClipRect(area); }, [&] { lens.SetClipRect(inner); },
           [&] { cell.SetParent(&board, true); }, [&] { board.SetClipRect(Rect{{500, 1000}, {600, 600}}); }}) {
    change();
    list.Build(engine.scene, engine.camera);
    RenderList fresh;
    fresh.Build(engine.scene, engine.camera);
    ASSERT_NO_FATAL_FAILURE(ExpectSameItems(list, fresh, "after a clip change"));
  }
}

}  // namespace
}  // namespace gf
