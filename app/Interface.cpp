// Sections: the pieces every window is made of (---- Pieces), the windows
// (---- Windows), the lessons' cards and hands (---- Lessons), the help page (---- Help), the places
// that turn with the screen (---- Turning) and the assembly (---- Assembly).
#include "app/Interface.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "app/SoundSynth.h"
#include "game/GameManager.h"
#include "game/DailyView.h"
#include "game/HelpPage.h"
#include "game/LevelPicker.h"
#include "game/LevelView.h"
#include "game/UIManager.h"
#include "hint/HintManager.h"
#include "history/PlayHistory.h"
#include "platform/engine/Engine.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiImage.h"
#include "platform/ui/UiLabel.h"
#include "platform/ui/UiParticleBurst.h"
#include "platform/ui/UiScrollView.h"
#include "settings/AudioManager.h"
#include "settings/AudioTemplate.h"
#include "settings/HapticsManager.h"
#include "settings/SettingsButton.h"
#include "settings/SettingsManager.h"
#include "settings/TextTable.h"
#include "settings/Words.h"
#include "tutorial/FingerAnimation.h"
#include "tutorial/HandTemplate.h"
#include "tutorial/LessonWords.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

// ---- Pieces

// Anchors: fractions of the screen.
constexpr Vec2 kCentre{0.5f, 0.5f};
// The y axis runs upwards, so 0 is the bottom edge and 1 the top. Offsets from a top or right
// anchor are therefore negative to stay on the screen.
constexpr Vec2 kBottomMiddle{0.5f, 0};
constexpr Vec2 kTopLeft{0, 1};
constexpr Vec2 kTopRight{1, 1};
constexpr Vec2 kRightMiddle{1, 0.5f};

// The palette of the windows: dark ink on white cards, white on green.
constexpr Rgba kInk{0.2f, 0.23f, 0.34f, 1};
constexpr Rgba kSoftInk{0.42f, 0.46f, 0.58f, 1};
constexpr Rgba kDim{0.04f, 0.06f, 0.13f, 0.62f};
constexpr Rgba kCardTint{1, 1, 1, 0.94f};

// The windows' card, centred: every button on it sits within a thumb's
// reach of the middle of the screen.
constexpr Vec2 kPanelSize{880, 1060};
// Heights above the card's middle. The card reaches 530 up; the title, 130 high, covers 305 to 435
// and the level line, 80 high, covers 222 to 302, so the two stay just clear of each other.
constexpr float kTitleY = 370;
constexpr float kLevelY = 262;

UiLabel& Label(SceneNode& parent, const char* name, UiLayout layout, std::string text, float size,
               Rgba color = kInk) {
  return parent.CreateChild(name).AddComponent<UiLabel>(layout, std::move(text), size, color);
}

// A label whose words are the text of `key`, in the player's language.
UiLabel& Said(SceneNode& parent, const char* name, UiLayout layout, const char* key, float size,
              Rgba color = kInk) {
  UiLabel& label = Label(parent, name, layout, Text(key), size, color);
  label.Node().AddComponent<Words>(key);
  return label;
}

// Turning the raycast target off lets touches fall through to whatever lies beneath. An image that
// has to stop touches, such as a window's dimmed background, must be made without this helper.
UiImage& Picture(SceneNode& parent, const char* name, UiLayout layout, std::string sprite,
                 Rgba color = Rgba::White()) {
  UiImage& image = parent.CreateChild(name).AddComponent<UiImage>(layout, std::move(sprite), color);
  image.SetRaycastTarget(false);
  return image;
}

// A wide green pill with a word on it: the window's main way on.
UiButton& WordButton(SceneNode& parent, const char* name, Vec2 offset, Vec2 size, const char* word,
                     UiButton::Action action, const char* sprite = "button_green") {
  SceneNode& node = parent.CreateChild(std::string("Button ") + name);
  UiButton& button =
      node.AddComponent<UiButton>(UiLayout::At(kCentre, offset, size), name, std::move(action), sprite);
  const Rgba text = std::string(sprite) == "button_green" ? Rgba::White() : kInk;
  Said(node, "Text", UiLayout::At(kCentre, offset + Vec2{0, 6}, size), word, size.y * 0.42f, text);
  return button;
}

// A round button drawn by its icon.
UiButton& IconButton(SceneNode& parent, const char* name, UiLayout layout, const char* icon,
                     UiButton::Action action) {
  return parent.CreateChild(std::string("Button ") + name)
      .AddComponent<UiButton>(layout, name, std::move(action), icon);
}

// A round switch whose icon follows its setting.
SettingsButton& SwitchButton(SceneNode& parent, const char* name, Vec2 offset, SettingsButton::Type type,
                             const char* onSprite, const char* offSprite, const char* caption) {
  SceneNode& node = parent.CreateChild(std::string("Switch ") + name);
  SettingsButton& settings = node.AddComponent<SettingsButton>();
  Ref<SettingsButton> weak(settings);
  node.AddComponent<UiButton>(UiLayout::At(kCentre, offset, {140, 140}), name,
                              [weak] { if (weak) weak->Toggle(); });
  UiImage& icon = node.CreateChild("Icon").AddComponent<UiImage>(UiLayout::At(kCentre, offset, {140, 140}));
  settings.type = type;
  settings.icon = &icon;
  settings.onSprite = onSprite;
  settings.offSprite = offSprite;
  settings.Refresh();  // drawn right from the window's first frame
  Said(node, "Caption", UiLayout::At(kCentre, offset + Vec2{0, -105}, {200, 50}), caption, 34, kSoftInk);
  return settings;
}

// ---- Windows

// A full-screen window: a dimmed screen that catches every touch, and a card.
// A card that holds more than the usual grows downwards, its title in place.
SceneNode& Window(SceneNode& ui, const char* name, const char* title, float extraHeight = 0) {
  SceneNode& window = ui.CreateChild(name);
  window.CreateChild("Dim").AddComponent<UiImage>(UiLayout::FullScreen(), "", kDim);
  const Vec2 cardSize = kPanelSize + Vec2{0, extraHeight};
  Picture(window, "Card", UiLayout::At(kCentre, {0, -extraHeight / 2}, cardSize), "panel");
  const UiLayout titlePlace = UiLayout::At(kCentre, {0, kTitleY}, {800, 130});
  if (*title) Said(window, "Title", titlePlace, title, 96);
  else Label(window, "Title", titlePlace, "", 96);
  UiLabel& level = Label(window, "Level", UiLayout::At(kCentre, {0, kLevelY}, {800, 80}), "", 54, kSoftInk);
  window.AddComponent<LevelView>().levelText = &level;
  window.SetActive(false);
  return window;
}

// Looked up at each press and tested by the callers, so a button pressed when there is no manager
// does nothing.
UIManager* Windows() { return UIManager::Instance; }

// The level in play, as a replay's text, to the clipboard.
void CopyReplay() {
  if (const PlayHistory* history = PlayHistory::Instance) Engine::Get().CopyText(history->ReplayText());
}

SceneNode& WinWindow(SceneNode& ui, UIManager& windows) {
  SceneNode& window = Window(ui, "WinWindow", "win.title");
  // Three stars, the middle one raised.
  windows.winStars = {&Picture(window, "Star Left", UiLayout::At(kCentre, {-190, 60}, {170, 170}), "star"),
                      &Picture(window, "Star Middle", UiLayout::At(kCentre, {0, 100}, {220, 220}), "star"),
                      &Picture(window, "Star Right", UiLayout::At(kCentre, {190, 60}, {170, 170}), "star")};
  Said(window, "Message", UiLayout::At(kCentre, {0, -110}, {800, 70}), "win.message", 50, kSoftInk);
  WordButton(window, "next", {0, -320}, {560, 170}, "win.next", [] { if (UIManager* w = Windows()) w->OnNextLevel(); });
  WordButton(window, "copy", {0, -460}, {460, 90}, "replay.copy", CopyReplay, "button");
  DailyView& streak = window.AddComponent<DailyView>();
  streak.kind = DailyView::Kind::Streak;
  streak.label = &Label(window, "Streak", UiLayout::At(kCentre, {0, -180}, {800, 60}), "", 44, kSoftInk);
  return window;
}

// The entry to today's daily level: a button whose words carry today's best
// stars and the days in a row.
void DailyEntry(SceneNode& window, Vec2 offset, Vec2 size) {
  SceneNode& node = window.CreateChild("Button daily");
  node.AddComponent<UiButton>(UiLayout::At(kCentre, offset, size), "daily",
                              [] { if (UIManager* w = Windows()) w->OpenDaily(DailyDate::Today()); }, "button");
  DailyView& view = node.AddComponent<DailyView>();
  view.label = &Label(node, "Text", UiLayout::At(kCentre, offset + Vec2{0, 6}, size), "", size.y * 0.42f, kInk);
}

// A title and a line over the lose window's card, for one way to lose.
SceneNode& LoseNote(SceneNode& window, const char* name, const char* title, const char* message) {
  SceneNode& note = window.CreateChild(name);
  Said(note, "Title", UiLayout::At(kCentre, {0, kTitleY}, {800, 130}), title, 96);
  Said(note, "Message", UiLayout::At(kCentre, {0, 90}, {800, 70}), message, 52, kSoftInk);
  note.SetActive(false);
  return note;
}

SceneNode& LoseWindow(SceneNode& ui, UIManager& windows) {
  SceneNode& window = Window(ui, "LoseWindow", "");
  windows.outOfRoomNote = &LoseNote(window, "OutOfRoom", "lose.out_of_room.title", "lose.out_of_room.message");
  windows.noMovesNote = &LoseNote(window, "NoMoves", "lose.no_moves.title", "lose.no_moves.message");
  Said(window, "Message 2", UiLayout::At(kCentre, {0, 20}, {800, 70}), "lose.again", 52, kSoftInk);
  WordButton(window, "restart", {0, -300}, {560, 170}, "lose.retry",
             [] { if (UIManager* w = Windows()) w->OnRestart(); });
  return window;
}

// The next language of the game's list, spoken and kept from now on, with
// the words that are not a label's own (the level's name) worded afresh.
void SpeakNextLanguage(SceneNode& ui) {
  const auto& languages = TextTable::kLanguages;
  const auto spoken = std::find(languages.begin(), languages.end(), TextTable::Shared().Language());
  const auto next = spoken == languages.end() || spoken + 1 == languages.end() ? languages.begin() : spoken + 1;
  SettingsManager::ChooseLanguage(*next);
  if (GameManager* game = GameManager::Instance) game->RefreshLevelLabel();
  for (LevelView* view : ui.GetComponentsInChildren<LevelView>(true)) view->Refresh();
  for (DailyView* view : ui.GetComponentsInChildren<DailyView>(true)) view->Refresh();
}

SceneNode& PauseWindow(SceneNode& ui, UIManager& windows, std::function<void()> symbolsToggled) {
  // Its two rows of wide buttons need more than the usual card's foot.
  SceneNode& window = Window(ui, "PauseWindow", "pause.title", 80);
  WordButton(window, "resume", {0, 135}, {560, 150}, "pause.resume", [] { if (UIManager* w = Windows()) w->SetPause(false); });
  WordButton(window, "restart", {-280, -30}, {250, 140}, "pause.restart",
             [] { if (UIManager* w = Windows()) w->OnRestart(); }, "button");
  windows.previousLevelButton = &WordButton(window, "previous", {0, -30}, {250, 140}, "pause.previous",
                                            [] { if (UIManager* w = Windows()) w->OnPreviousLevel(); }, "button")
                                     .Node();
  WordButton(window, "levels", {280, -30}, {250, 140}, "pause.levels",
             [] { if (UIManager* w = Windows()) w->OpenPicker(); }, "button");
  // The switches in a row of four, their captions under them.
  SwitchButton(window, "sound", {-315, -200}, SettingsButton::Type::Sound, "icon_sound_on", "icon_sound_off",
               "pause.sound");
  SwitchButton(window, "vibration", {-105, -200}, SettingsButton::Type::Vibration, "icon_vibration_on",
               "icon_vibration_off", "pause.vibration");
  SwitchButton(window, "symbols", {105, -200}, SettingsButton::Type::Symbols, "icon_symbols_on",
               "icon_symbols_off", "pause.symbols")
      .onToggled = std::move(symbolsToggled);
  SwitchButton(window, "motion", {315, -200}, SettingsButton::Type::Motion, "icon_motion_reduced",
               "icon_motion_full", "pause.motion");
  // Help and the language side by side at the card's foot; the language is
  // named in its own tongue, so that any player finds their own.
  WordButton(window, "help", {-215, -395}, {400, 96}, "pause.help",
             [] { if (UIManager* w = Windows()) w->OpenHelp(); }, "button");
  Ref<SceneNode> root(ui);
  WordButton(window, "language", {215, -395}, {400, 96}, "language.name",
             [root] { if (SceneNode* node = root.Get()) SpeakNextLanguage(*node); }, "button");
  DailyEntry(window, {-215, -500}, {400, 80});
  WordButton(window, "copy", {215, -500}, {400, 80}, "replay.copy", CopyReplay, "button");
  return window;
}

// The level picker: a tall card stretched to the screen, its grid of tiles
// scrolling between the title and the button that closes it.
SceneNode& PickerWindow(SceneNode& ui) {
  SceneNode& window = ui.CreateChild("PickerWindow");
  window.CreateChild("Dim").AddComponent<UiImage>(UiLayout::FullScreen(), "", kDim);
  Picture(window, "Card", UiLayout::Stretch({0.04f, 0.03f}, {0.96f, 0.97f}), "panel");
  Said(window, "Title", UiLayout::At({0.5f, 0.97f}, {0, -105}, {800, 120}), "picker.title", 96);
  // Where in the list the tiles in view are, under the title.
  UiLabel& place = Label(window, "Place", UiLayout::At({0.5f, 0.97f}, {0, -200}, {800, 56}), "", 44, kSoftInk);
  constexpr float kTop = 250, kBottom = 270;
  SceneNode& area = window.CreateChild("Tiles");
  UiScrollView& scroll = area.AddComponent<UiScrollView>(
      UiLayout{{0.04f, 0.03f}, {0.96f, 0.97f}, {0, (kBottom - kTop) / 2}, {-60, -(kTop + kBottom)}});
  scroll.content = &area.CreateChild("Content");
  scroll.thumbSprite = "slider_fill";
  scroll.thumbColor = {kSoftInk.r, kSoftInk.g, kSoftInk.b, 0.6f};
  scroll.thumbWidth = 12;
  LevelPicker& picker = window.AddComponent<LevelPicker>();
  picker.scroll = &scroll;
  picker.inkColor = kInk;
  picker.place = &place;
  picker.total = &Label(window, "Total", UiLayout::At({0.96f, 0.97f}, {-150, -105}, {240, 70}), "", 44, kSoftInk);
  // What a locked tile says, over the close button.
  picker.note = &Label(window, "Note", UiLayout::At({0.5f, 0.03f}, {0, 232}, {800, 56}), "", 44,
                       {0.78f, 0.24f, 0.2f, 1});
  SceneNode& close = window.CreateChild("Close");
  close.AddComponent<UiButton>(UiLayout::At({0.5f, 0.03f}, {0, 115}, {420, 140}), "close",
                               [] { if (UIManager* w = Windows()) w->ClosePicker(); }, "button");
  Said(close, "Text", UiLayout::At({0.5f, 0.03f}, {0, 121}, {420, 140}), "picker.close", 140 * 0.42f, kInk);
  window.SetActive(false);
  return window;
}

SceneNode& EndingWindow(SceneNode& ui) {
  SceneNode& window = Window(ui, "EndingWindow", "ending.title");
  Picture(window, "Star", UiLayout::At(kCentre, {0, 100}, {220, 220}), "star");
  Said(window, "Message", UiLayout::At(kCentre, {0, -60}, {800, 70}), "ending.message", 46,
        kSoftInk);
  Said(window, "Message 2", UiLayout::At(kCentre, {0, -125}, {800, 70}), "ending.message2", 46,
        kSoftInk);
  WordButton(window, "levels", {0, -320}, {560, 170}, "ending.pick",
             [] { if (UIManager* w = Windows()) w->OpenPicker(); });
  DailyEntry(window, {0, -465}, {560, 90});
  return window;
}

// ---- Help

// The help page's pictures are drawn from the board's and the tray's own
// art, in layout pixels from the picture's middle (`at`, from the top of
// the card).
constexpr Vec2 kHelpTop{0.5f, 0.97f};
constexpr Rgba kHelpRed{0.93f, 0.36f, 0.33f, 1};
constexpr Rgba kHelpBlue{0.3f, 0.56f, 0.94f, 1};
constexpr Rgba kHelpYellow{0.98f, 0.78f, 0.25f, 1};

void Art(SceneNode& picture, const char* sprite, Vec2 at, Vec2 offset, Vec2 size, Rgba color = Rgba::White()) {
  Picture(picture, sprite, UiLayout::At(kHelpTop, at + offset, size), sprite, color);
}

// "Tap a group": a red group of three beside a blue tile, its arrow
// pointing the way it leaves, the hand on it.
void TapPicture(SceneNode& picture, Vec2 at) {
  for (float x : {-75.0f, -15.0f, 45.0f}) Art(picture, "tile", at, {x, 20}, {60, 60}, kHelpRed);
  Art(picture, "tile", at, {45, -40}, {60, 60}, kHelpBlue);
  Art(picture, "arrow", at, {-15, 20}, {44, 44});
  Art(picture, "hand", at, {25, -60}, {90, 108});
}

// "Its sand fills a form": grains on their way down into a form of three
// red slots, two of them already full.
void FillPicture(SceneNode& picture, Vec2 at) {
  Art(picture, "form_bg", at, {0, -50}, {220, 100});
  for (int i = 0; i < 3; ++i) {
    const Vec2 slot{-65.0f + 65.0f * static_cast<float>(i), -50};
    Art(picture, "slot", at, slot, {56, 56}, kHelpRed);
    if (i < 2) Art(picture, "tile", at, slot, {50, 50}, kHelpRed);
  }
  for (Vec2 grain : {Vec2{60, 60}, Vec2{72, 36}, Vec2{52, 18}, Vec2{66, 0}, Vec2{80, 74}})
    Art(picture, "grain", at, grain, {16, 16}, kHelpRed);
}

// "Fill every form to win": a closed form under a star; beside it the
// waiting row, with room left in it.
void WinPicture(SceneNode& picture, Vec2 at) {
  Art(picture, "star", at, {0, 60}, {90, 90});
  Art(picture, "form_bg", at, {0, -10}, {200, 70});
  Art(picture, "cap", at, {0, -10}, {200, 70});
  for (int i = 0; i < 3; ++i) {
    const Vec2 slot{-65.0f + 65.0f * static_cast<float>(i), -85};
    Art(picture, "slot_buffer", at, slot, {56, 56});
    if (i == 0) Art(picture, "tile", at, slot, {48, 48}, kHelpYellow);
  }
}

// The shipped text of the font's licence, its paragraphs broken at spaces
// into lines that the page's width holds.
std::vector<std::string> LicenceLines() {
  std::ifstream in(std::string(GRAINFALL_ASSETS_DIR) + "/fonts/DejaVuSans-LICENSE.txt");
  if (!in) return {"DejaVu Sans: Copyright (c) 2003 by Bitstream, Inc.", "DejaVu changes are in public domain."};
  constexpr size_t kWidth = 54;
  std::vector<std::string> lines;
  std::string paragraph, line;
  auto flush = [&] {
    while (paragraph.size() > kWidth) {
      size_t cut = paragraph.rfind(' ', kWidth);
      if (cut == std::string::npos || cut == 0) cut = kWidth;
      lines.push_back(paragraph.substr(0, cut));
      paragraph.erase(0, paragraph[cut] == ' ' ? cut + 1 : cut);
    }
    if (!paragraph.empty()) lines.push_back(paragraph);
    paragraph.clear();
  };
  while (std::getline(in, line)) {
    if (line.empty()) {
      flush();
      lines.emplace_back();
    } else {
      paragraph += paragraph.empty() ? line : " " + line;
    }
  }
  flush();
  return lines;
}

SceneNode& HelpWindow(SceneNode& ui) {
  SceneNode& window = ui.CreateChild("HelpWindow");
  window.CreateChild("Dim").AddComponent<UiImage>(UiLayout::FullScreen(), "", kDim);
  Picture(window, "Card", UiLayout::Stretch({0.04f, 0.03f}, {0.96f, 0.97f}), "panel");
  Said(window, "Title", UiLayout::At(kHelpTop, {0, -100}, {800, 110}), "help.title", 84);

  struct Step {
    void (*draw)(SceneNode&, Vec2);
    const char* caption;
    const char* line;
  };
  const Step steps[] = {
      {TapPicture, "help.tap", "help.tapLine"},
      {FillPicture, "help.fill", "help.fillLine"},
      {WinPicture, "help.win", "help.winLine"},
  };
  for (int i = 0; i < 3; ++i) {
    const Vec2 at{-300.0f + 300.0f * static_cast<float>(i), -330};
    SceneNode& picture = window.CreateChild(std::string("Picture ") + std::to_string(i + 1));
    Picture(picture, "Back", UiLayout::At(kHelpTop, at, {270, 250}), "panel", {0.9f, 0.93f, 1, 1});
    steps[i].draw(picture, at);
    // Sized for the longest caption of every language.
    Said(picture, "Caption", UiLayout::At(kHelpTop, at + Vec2{0, -165}, {285, 46}), steps[i].caption, 30);
    Said(picture, "Line", UiLayout::At(kHelpTop, at + Vec2{0, -208}, {285, 40}), steps[i].line, 27, kSoftInk);
  }

  Said(window, "Credits", UiLayout::At(kHelpTop, {0, -620}, {800, 70}), "help.credits", 56);
  constexpr float kTop = 670, kBottom = 250, kLine = 42;
  SceneNode& area = window.CreateChild("Licence");
  UiScrollView& scroll = area.AddComponent<UiScrollView>(
      UiLayout{{0.04f, 0.03f}, {0.96f, 0.97f}, {0, (kBottom - kTop) / 2}, {-80, -(kTop + kBottom)}});
  scroll.content = &area.CreateChild("Content");
  scroll.thumbSprite = "slider_fill";
  scroll.thumbColor = {kSoftInk.r, kSoftInk.g, kSoftInk.b, 0.6f};
  scroll.wheelStep = 3 * kLine;
  const std::vector<std::string> lines = LicenceLines();
  for (size_t i = 0; i < lines.size(); ++i)
    Label(*scroll.content, "Line", UiLayout::At(kHelpTop, {0, -kTop - kLine * (static_cast<float>(i) + 0.5f)}, {840, kLine}),
          lines[i], 28, kSoftInk);
  scroll.SetContentHeight(kLine * static_cast<float>(lines.size()));
  window.AddComponent<HelpPage>().credits = &scroll;

  SceneNode& close = window.CreateChild("Close");
  close.AddComponent<UiButton>(UiLayout::At({0.5f, 0.03f}, {0, 115}, {420, 140}), "close",
                               [] { if (UIManager* w = Windows()) w->CloseHelp(); }, "button");
  Said(close, "Text", UiLayout::At({0.5f, 0.03f}, {0, 121}, {420, 140}), "picker.close", 140 * 0.42f, kInk);
  window.SetActive(false);
  return window;
}

// What the hint says when no tap wins any more.
SceneNode& NoWinWindow(SceneNode& ui) {
  SceneNode& window = Window(ui, "NoWinWindow", "nowin.title");
  Said(window, "Message", UiLayout::At(kCentre, {0, 90}, {800, 70}), "nowin.message", 52, kSoftInk);
  Said(window, "Message 2", UiLayout::At(kCentre, {0, 20}, {800, 70}), "nowin.message2", 52, kSoftInk);
  WordButton(window, "restart", {0, -200}, {560, 170}, "nowin.restart", [] {
    if (HintManager* hint = HintManager::Instance) hint->CloseNoWin();
    if (UIManager* w = Windows()) w->OnRestart();
  });
  WordButton(window, "close", {0, -390}, {400, 130}, "nowin.keep", [] {
    if (HintManager* hint = HintManager::Instance) hint->CloseNoWin();
  }, "button");
  return window;
}

// What the hint says when it found no line in time: a card under the bulb
// that lets touches through and goes by itself.
SceneNode& NoHintNote(SceneNode& ui) {
  SceneNode& note = ui.CreateChild("NoHintNote");
  const UiLayout card = UiLayout::At(kTopRight, {-330, -260}, {560, 110});
  Picture(note, "Card", card, "panel", kCardTint);
  Said(note, "Text", card, "hint.none", 48);
  note.SetActive(false);
  return note;
}

// ---- Lessons

// A pointing hand inside a window, in screen pixels from `anchor`: its
// fingertip at `tip`, swiping towards `target` unless it only taps.
void WindowHand(SceneNode& window, Vec2 anchor, Vec2 tip, FingerAnimationType type, Vec2 target = {}) {
  constexpr Vec2 kSize{150, 180};
  SceneNode& hand = window.CreateChild("Hand");
  hand.SetLocalPosition({tip.x, tip.y, 0});
  // The sprite's fingertip is near its top, a little left of its middle.
  SceneNode& art = hand.CreateChild("Art");
  // Shifts the art 18 right and 81 down, so that the fingertip, and not the sprite's middle, lands
  // on the hand node's origin. Moving the hand node then moves the fingertip exactly.
  art.SetLocalPosition({0.12f * kSize.x, -0.45f * kSize.y, 0});
  Picture(art, "Sprite", UiLayout::At(anchor, {}, kSize), "hand");
  UiParticleSettings spark;
  spark.count = 8;
  spark.size = 18;
  spark.color = {1, 0.95f, 0.7f, 1};
  // Attached to the hand node and not to the art, so the sparks come from the fingertip.
  auto& burst = hand.AddComponent<UiParticleBurst>(UiLayout::At(anchor, {}, {8, 8}), spark);
  auto& finger = hand.AddComponent<FingerAnimation>();
  finger.particleEffect = &burst;
  finger.animationType = type;
  if (type != FingerAnimationType::Tap) {
    // The target is a sibling of the hand, so both positions are measured in the same space and
    // the target stays put while the hand moves. A tap leaves targetPoint unset.
    SceneNode& point = window.CreateChild("Hand Target");
    point.SetLocalPosition({target.x, target.y, 0});
    finger.targetPoint = &point;
  }
}

// A tutorial explanation: a card of two short lines that lets every touch
// through, since the player must act on the board while it shows. Its words
// are for fingers, or for a mouse where there is one.
SceneNode& Explanation(SceneNode& ui, const char* name, Vec2 anchor, Vec2 offset, Vec2 size,
                       LessonWords::Lines touch, LessonWords::Lines mouse) {
  SceneNode& window = ui.CreateChild(name);
  Picture(window, "Card", UiLayout::At(anchor, offset, size), "panel", kCardTint);
  auto& words = window.AddComponent<LessonWords>();
  words.firstLine = &Label(window, "Line 1", UiLayout::At(anchor, offset + Vec2{0, 34}, {size.x - 60, 64}),
                           Text(touch.first), 50);
  words.secondLine = &Label(window, "Line 2", UiLayout::At(anchor, offset + Vec2{0, -34}, {size.x - 60, 64}),
                            Text(touch.second), 40, kSoftInk);
  words.touch = std::move(touch);
  words.mouse = std::move(mouse);
  window.SetActive(false);
  return window;
}

SceneNode& Explanation(SceneNode& ui, const char* name, Vec2 anchor, Vec2 offset, Vec2 size,
                       const LessonWords::Lines& anyDevice) {
  return Explanation(ui, name, anchor, offset, size, anyDevice, anyDevice);
}

void TutorialWindows(TutorialManager& tutorial, SceneNode& ui) {
  // Just above the tray, which keeps to the bottom: clear of most of the board.
  const Vec2 card{900, 200};
  const Vec2 overTray{0, 710};

  SceneNode& drag = Explanation(ui, "DragTutorial", kBottomMiddle, overTray, card,
                                {"lesson.drag.touch.1", "lesson.drag.2"},
                                {"lesson.drag.mouse.1", "lesson.drag.2"});
  WindowHand(drag, kCentre, {-170, 120}, FingerAnimationType::SwipeBack, {170, 120});
  tutorial.dragTutorialWindow = &drag;

  SceneNode& slider = Explanation(ui, "SliderTutorial", kBottomMiddle, overTray, {820, 200},
                                  {"lesson.slider.touch.1", "lesson.slider.2"},
                                  {"lesson.slider.mouse.1", "lesson.slider.2"});
  // Along the zoom slider at the right edge.
  WindowHand(slider, kRightMiddle, {-80, 0}, FingerAnimationType::SwipeBack, {-80, 380});
  tutorial.sliderTutorialWindow = &slider;

  SceneNode& zoom = Explanation(ui, "ZoomTutorial", kBottomMiddle, overTray, card,
                                {"lesson.zoom.touch.1", "lesson.zoom.touch.2"},
                                {"lesson.zoom.mouse.1", "lesson.zoom.mouse.2"});
  WindowHand(zoom, kCentre, {-40, 60}, FingerAnimationType::SwipeBack, {-200, -60});
  WindowHand(zoom, kCentre, {40, 160}, FingerAnimationType::SwipeBack, {200, 280});
  tutorial.zoomTutorialWindow = &zoom;

  SceneNode& slots = Explanation(ui, "SlotsTutorial", kBottomMiddle, overTray, {940, 200},
                                 {"lesson.slots.1", "lesson.slots.2"});
  tutorial.slotsTutorialWindow = &slots;

  // Under the restart button in the top right corner, pointing at it.
  SceneNode& restart = Explanation(ui, "RestartTutorial", kTopRight, {-360, -360}, {640, 200},
                                   {"lesson.restart.1", "lesson.restart.touch.2"},
                                   {"lesson.restart.1", "lesson.restart.mouse.2"});
  WindowHand(restart, kTopRight, {-120, -150}, FingerAnimationType::Tap);
  tutorial.restartTutorialWindow = &restart;
}

}  // namespace

// ---- Turning

namespace {

// In portrait the board's area spans the frame's width, its middle 210
// reference pixels above the frame's; in landscape it is the frame's left
// half, its middle 120 below the frame's. What was placed by the board's
// right edge or its middle keeps its place by the board; the lessons' cards,
// over the tray's top in portrait, go under the tray, clear of the board.
UiLayout LandscapePlace(const UiLayout& portrait) {
  struct Rule {
    Vec2 from, to, shift;
  };
  const Rule rules[] = {
      {kRightMiddle, {0.5f, 0.5f}, {0, -330}},
      {kCentre, {0.25f, 0.5f}, {0, -330}},
      {kBottomMiddle, {0.75f, 0}, {0, -600}},
  };
  UiLayout landscape = portrait;
  for (const Rule& rule : rules) {
    if (portrait.anchorMin != rule.from || portrait.anchorMax != rule.from || portrait.onScreen) continue;
    landscape.anchorMin = landscape.anchorMax = rule.to;
    landscape.offset = portrait.offset + rule.shift;
  }
  return landscape;
}

}  // namespace

void AddTurning(Interface& interface, SceneNode& node) {
  for (UiElement* element : node.GetComponentsInChildren<UiElement>(true))
    interface.turning.push_back({element, element->Layout(), LandscapePlace(element->Layout())});
}

void PlaceForScreen(Interface& interface, bool landscape) {
  for (const Interface::Turning& t : interface.turning)
    if (UiElement* element = t.element.Get()) element->SetLayout(landscape ? t.landscape : t.portrait);
}

// ---- Assembly

Interface CreateInterfaceManagers(Scene& scene) {
  Interface interface;
  // The shared bank is a function-local static, so it is built once and lives until the program
  // ends.
  interface.audio = &InstantiateAudioManager(scene, SoundSynth::SharedBank());
  HapticsManager& haptics = scene.CreateNode("HapticsManager").AddComponent<HapticsManager>();
  haptics.SetPatterns(HapticsData{});
  interface.haptics = &haptics;
  interface.windows = &scene.CreateNode("UIManager").AddComponent<UIManager>();
  TutorialManager& tutorial = scene.CreateNode("TutorialManager").AddComponent<TutorialManager>();
  // The return type is spelled out because a lambda without it would deduce a value and try to
  // copy the node, not refer to it.
  tutorial.handTemplate = [](SceneNode& parent) -> SceneNode& { return InstantiateHand(parent); };
  interface.tutorial = &tutorial;
  interface.hint = &scene.CreateNode("HintManager").AddComponent<HintManager>();
  return interface;
}

void BuildInterface(Interface& interface, SceneNode& ui, SceneNode& world, std::function<void()> symbolsToggled) {
  // Top left, level with the label and the restart button.
  IconButton(ui, "pause", UiLayout::At(kTopLeft, {120, -120}, {150, 150}), "icon_pause",
             [] { if (UIManager* w = Windows()) w->SetPause(true); });
  // In the top bar, beside the restart button (the level label between
  // them is narrowed for it).
  UiButton& hintButton = IconButton(ui, "hint", UiLayout::At(kTopRight, {-290, -120}, {150, 150}), "icon_hint",
                                    [] { if (HintManager* hint = HintManager::Instance) hint->OnHintPressed(); });
  hintButton.Node().SetActive(false);
  // Mirrors the hint by the pause button: the same size, the same distance.
  UiButton& undoButton = IconButton(ui, "undo", UiLayout::At(kTopLeft, {290, -120}, {150, 150}), "icon_undo",
                                    [] { if (PlayHistory* history = PlayHistory::Instance) history->Undo(); });
  undoButton.Node().SetActive(false);
  if (PlayHistory* history = interface.history.Get()) history->undoButton = &undoButton.Node();

  if (TutorialManager* tutorial = interface.tutorial.Get()) {
    tutorial->tutorialWindow = &world.CreateChild("TutorialHands");
    TutorialWindows(*tutorial, ui);
    for (SceneNode* lesson : {tutorial->dragTutorialWindow.Get(), tutorial->sliderTutorialWindow.Get(),
                              tutorial->zoomTutorialWindow.Get(), tutorial->slotsTutorialWindow.Get()})
      if (lesson) AddTurning(interface, *lesson);
  }
  if (UIManager* windows = interface.windows.Get()) {
    windows->winWindow = &WinWindow(ui, *windows);
    windows->loseWindow = &LoseWindow(ui, *windows);
    windows->pauseWindow = &PauseWindow(ui, *windows, std::move(symbolsToggled));
    windows->endingWindow = &EndingWindow(ui);
    windows->pickerWindow = &PickerWindow(ui);
    windows->helpWindow = &HelpWindow(ui);
  }
  if (HintManager* hint = interface.hint.Get()) {
    hint->hintButton = &hintButton.Node();
    hint->noWinWindow = &NoWinWindow(ui);
    hint->noHintNote = &NoHintNote(ui);
  }
}

}  // namespace gf
