// The game's own sound as a player hears it: a window opens its device only
// after the first frame is up, when the music has long been started.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/Game.h"
#include "platform/backends/headless/HeadlessAudio.h"

namespace gf {
namespace {

TEST(GameSoundTest, MusicStartedBeforeTheDeviceIsHeardFromIt) {
  std::string error;
  std::unique_ptr<Game> game = Game::Create(GameOptions{}, error);
  ASSERT_TRUE(game) << error;
  game->Frame(1 / 60.f);

  auto heard = std::make_unique<HeadlessAudio>(1 / 60.f, true);
  const HeadlessAudio& device = *heard;
  ASSERT_TRUE(game->GetEngine().audio.AttachBackend(std::move(heard), error)) << error;
  for (int frame = 0; frame < 60; ++frame) game->Frame(1 / 60.f);
  EXPECT_EQ(device.FramesMixed(), 60 * 735);
  EXPECT_GT(device.Peak(), 0.05f) << "the music sounds within a second";
}

}  // namespace
}  // namespace gf
