#include "app/Game.h"

#include "app/Controls.h"
#include "app/Interface.h"
#include "board/Cell.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "level/LevelLoader.h"
#include "game/UIManager.h"
#include "hint/HintManager.h"
#include "history/PlayHistory.h"
#include "input/LevelTouchController.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiFocusRing.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiSlider.h"
#include "platform/storage/KeyValueStore.h"
#include "settings/SettingsManager.h"
#include "settings/TextTable.h"
#include "settings/Words.h"
#include "tray/SlotView.h"

namespace gf {
namespace {

// The symbols switch reaches every tile, sand and waiting slot at once,
// under the pause window as well.
void RefreshSymbols() {
  LevelController* board = LevelController::instance;
  if (!board) return;
  for (Cell* cell : board->Node().GetComponentsInChildren<Cell>(true)) cell->RefreshSymbol();
  for (SlotView* slot : board->Node().GetComponentsInChildren<SlotView>(true)) slot->RefreshSymbol();
}

// The language asked for on the command line, else the one the player
// chose, else the system's, else English.
std::string_view SpokenLanguage(const GameOptions& options) {
  if (!options.language.empty()) return options.language;
  if (const auto chosen = SettingsManager::ChosenLanguage()) return *chosen;
  const std::string_view system = TextTable::LanguageOfLocale(options.systemLocale);
  return system.empty() ? "en" : system;
}

}  // namespace

std::string Game::ShippedLevelsPath() { return std::string(GRAINFALL_ASSETS_DIR) + "/levels/levels.json"; }
std::string Game::ShippedColorsPath() { return std::string(GRAINFALL_ASSETS_DIR) + "/colors.json"; }

std::unique_ptr<Game> Game::Create(GameOptions options, std::string& error) {
  std::unique_ptr<Game> game(new Game());
  game->levelsPath_ = options.levelsPath.empty() ? ShippedLevelsPath() : options.levelsPath;
  LevelLoader loader(LevelLoader::Check::Play);
  try {
    game->library_ = loader.LoadCellLibrary(options.colorsPath.empty() ? ShippedColorsPath()
                                                                       : options.colorsPath);
    game->levels_ = loader.LoadLevelList(
        options.levelsPath.empty() ? ShippedLevelsPath() : options.levelsPath,
        options.boardsOnLoad ? LevelLoader::Boards::OnLoad : LevelLoader::Boards::WithList);
  } catch (const LevelFileError& e) {
    error = e.what();
    return nullptr;
  }
  if (options.startLevel >= static_cast<int>(game->levels_.levels.size())) {
    error = "there is no level " + std::to_string(options.startLevel + 1) + ": the list has " +
            std::to_string(game->levels_.levels.size());
    return nullptr;
  }
  if (options.watchingReplay && options.store)
    options.store = std::make_unique<MemoryKeyValueStore>(options.store->All());
  game->engine_ = std::make_unique<Engine>(std::move(options.store));
  game->engine_->random.Seed(options.seed);
  // Before the scene is built, so that every label starts in its language.
  if (std::string why; !TextTable::Shared().SetLanguage(SpokenLanguage(options), &why)) {
    error = why;
    return nullptr;
  }
  // The authoring warnings of the boards belong to the game's log.
  for (const std::string& warning : loader.Warnings()) game->engine_->log.Warning(warning);
  game->layout_ = Layout::For({static_cast<float>(options.screen.x), static_cast<float>(options.screen.y)},
                              options.safeArea);
  game->BuildScene();
  game->manager_->startLevel = options.startLevel;
  if (options.watchingReplay) game->history_->keepForResume = false;
  if (HintManager* hint = HintManager::Instance)
    hint->pace = options.realFrames ? HintManager::Pace::Clock : HintManager::Pace::Work;
  return game;
}

Game::~Game() {
  // The scene goes first, while the assets it points at still exist.
  engine_.reset();
}

bool Game::ReloadLevels(std::string& error) {
  LevelLoader loader(LevelLoader::Check::Play);
  LevelList fresh;
  try {
    fresh = loader.LoadLevelList(levelsPath_, LevelLoader::Boards::WithList);
  } catch (const LevelFileError& e) {
    error = e.what();
    return false;
  }
  const int index = std::min(manager_->LevelIndex(), static_cast<int>(fresh.levels.size()) - 1);
  levels_ = std::move(fresh);
  for (const std::string& warning : loader.Warnings()) engine_->log.Warning(warning);
  if (HintManager* hint = HintManager::Instance) hint->LevelsReplaced();
  manager_->LoadLevel(index);
  return true;
}

LevelTouchController* Game::TouchController() const { return touch_.Get(); }
UiSlider* Game::ZoomSlider() const { return slider_.Get(); }

void Game::Frame(float realDelta, std::vector<Touch> touches) {
  engine_->RunFrame(realDelta, std::move(touches));
  // Between frames: the level the store keeps in play comes back once the
  // first frame has loaded it, and an undo plays the level again.
  if (PlayHistory* history = history_.Get()) {
    history->ResumeFromStore();
    history->RunPending(*engine_);
  }
  engine_->audio.TakeEvents(spentAudio_);
  engine_->haptics.TakeEvents(spentHaptics_);
  engine_->log.Clear();
}

PlayHistory* Game::History() const { return history_.Get(); }

void Game::SetScreen(Vec2 screen, SafeArea safeArea) {
  layout_ = Layout::For(screen, safeArea);
  Engine& engine = *engine_;
  // The map keeps its place on the board's area: the camera moves with the
  // area, the map's world position stays.
  layout_.FitCamera(engine.camera);
  PlaceForScreen(interface_, layout_.landscape);
  engine.ui.SetCanvas(layout_.Canvas());
  if (manager_) {
    manager_->SetTrayOffset(layout_.TrayOffset());
    manager_->SetBoardArea(layout_.board);
  }
  if (LevelTouchController* touch = touch_.Get()) {
    touch->viewArea = layout_.board;
    touch->ClampMapPosition();
  }
  if (PlayHistory* history = history_.Get()) SetHistoryScreen(*history);
}

void Game::SetHistoryScreen(PlayHistory& history) const {
  history.screen = layout_.screen;
  const SafeArea& inset = layout_.safeArea;
  const float insets[4] = {inset.top, inset.right, inset.bottom, inset.left};
  for (int i = 0; i < 4; ++i) history.safeArea[i] = insets[i];
}

void Game::BuildScene() {
  Engine& engine = *engine_;
  SetScreen(layout_.screen, layout_.safeArea);

  Scene& scene = engine.scene;
  SceneNode& ui = scene.CreateNode("UI");

  // Interface: the sound, haptics, window and tutorial managers come first,
  // so the music plays and every instance is set before the first level loads.
  interface_ = CreateInterfaceManagers(scene);

  // Start-up order matters: the game manager loads the first level in its
  // start step, before the touch controller's start reads the map's scale.
  SceneNode& managerNode = scene.CreateNode("GameManager");
  GameManager& manager = managerNode.AddComponent<GameManager>();
  manager_ = &manager;
  manager.levelList = &levels_;
  manager.cellLibrary = &library_;
  manager.levelParent = &scene.CreateNode("Level");
  manager.trayOffset = layout_.TrayOffset();
  manager.boardArea = layout_.board;

  // As wide as the gap between the undo and hint buttons, so that a long
  // label (a daily's date) shrinks rather than runs under them.
  SceneNode& label = ui.CreateChild("LevelLabel");
  manager.levelText =
      &label.AddComponent<UiLabel>(UiLayout::At({0.5f, 1}, {0, -120}, {350, 110}), "", 66);

  SceneNode& restart = ui.CreateChild("RestartButton");
  restart.AddComponent<UiButton>(UiLayout::At({1, 1}, {-120, -120}, {150, 150}), "restart", [] {
    if (UIManager* windows = UIManager::Instance) windows->OnRestart();
  }, "icon_restart");
  restart.SetActive(false);
  manager.restartButton = &restart;

  SceneNode& banner = ui.CreateChild("HardLevelBanner");
  banner.AddComponent<UiImage>(UiLayout::At({0.5f, 1}, {0, -300}, {760, 150}), "banner",
                               Rgba{0.86f, 0.22f, 0.32f, 1})
      .SetRaycastTarget(false);
  SceneNode& bannerText = banner.CreateChild("Text");
  bannerText.AddComponent<UiLabel>(UiLayout::At({0.5f, 1}, {0, -300}, {760, 150}), Text("level.hard"), 64);
  bannerText.AddComponent<Words>("level.hard");
  banner.SetActive(false);
  manager.hardLevel = &banner;

  SceneNode& sliderNode = ui.CreateChild("ZoomSlider");
  UiSlider& slider = sliderNode.AddComponent<UiSlider>(
      UiLayout::At({1, 0.5f}, {-46, 150}, {40, 720}), 0, 1, UiSlider::Direction::BottomToTop,
      Vec2{72, 72});
  slider_ = &slider;

  SceneNode& touchNode = scene.CreateNode("LevelTouchController");
  LevelTouchController& touch = touchNode.AddComponent<LevelTouchController>();
  touch.zoomSlider = &slider;
  touch.viewArea = layout_.board;
  touch_ = &touch;
  manager.levelTouchController = &touch;

  // Right after the touch controller: what it does to the board in a frame
  // is what a replay does at this point of the frame.
  PlayHistory& history = scene.CreateNode("PlayHistory").AddComponent<PlayHistory>();
  history_ = &history;
  interface_.history = &history;
  SetHistoryScreen(history);

  // The keyboard, after the touch controller: a key acts on the frame's
  // board as the touches have left it.
  Controls& controls = scene.CreateNode("Controls").AddComponent<Controls>();

  // Interface: the pause button, the tutorial's windows and the result and
  // pause windows, drawn over the rest of the screen.
  BuildInterface(interface_, ui, scene.Root(), RefreshSymbols);
  AddTurning(interface_, sliderNode);
  PlaceForScreen(interface_, layout_.landscape);

  // The keyboard's rings go over every window, made last of all.
  controls.DrawRingsOn(scene.CreateNode("FocusRing").AddComponent<UiFocusRing>(
      "white", Rgba{1, 0.84f, 0.1f, 1}, Rgba{0.08f, 0.08f, 0.12f, 0.9f}, 3));
}

}  // namespace gf
