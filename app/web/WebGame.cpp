// The game in a phone's browser: the same scene as the window's, on the web
// backend, with the level pack and the font packed into the build, progress
// in the page's storage, and window.grainfall for tests from outside.
#include <algorithm>
#include <iostream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include "app/Announcer.h"
#include "app/Driver.h"
#include "app/Game.h"
#include "app/SpriteArt.h"
#include "history/PlayHistory.h"
#include "game/GameManager.h"
#include "game/Layout.h"
#include "platform/ui/UiButton.h"
#include "platform/backends/web/WebApp.h"
#include "platform/backends/web/WebStore.h"

namespace {

gf::WebAppSettings AppSettings() {
  gf::WebAppSettings settings;
  settings.fontPath = std::string(GRAINFALL_ASSETS_DIR) + "/font.ttf";
  return settings;
}

struct WebGame {
  gf::WebApp app{AppSettings()};
  std::unique_ptr<gf::Game> game;
  // Made on the first dump, so that a player's session records nothing for it.
  std::unique_ptr<gf::Driver> driver;
  std::string reply;
  std::string boardErrorShown;
  bool devicesPending = false;
  gf::Announcer announcer;
  std::string buttonsShown;
  std::string languageShown;
  std::string canvasNameShown;
  double pageMs = 0;  // telling the page, summed over the timed frames
  std::optional<gf::PlayRecord> replay;  // the link's, until the first frame has run
};

WebGame* the = nullptr;

gf::Driver& DriverOf(WebGame& web) {
  if (!web.driver) {
    gf::DriverSettings settings;
    settings.attachDevices = false;  // the page's own sound and vibration stay
    web.driver = std::make_unique<gf::Driver>(*web.game, settings);
  }
  return *web.driver;
}

// Tells the page that the first frame is up, or that the game could not start.
// "Copy replay" on the page copies a link to the page whose fragment holds
// the replay; the page keeps it too (grainfall.copied), as the clipboard
// may refuse a page.
EM_JS(void, gf_page_copy, (const char* text), {
  const link = location.origin + location.pathname + "#replay=" + encodeURIComponent(UTF8ToString(text));
  window.grainfall.copied = link;
  if (navigator.clipboard && navigator.clipboard.writeText)
    navigator.clipboard.writeText(link).catch((e) => console.warn("grainfall: cannot copy the replay: " + e));
});

EM_JS(void, gf_page_started, (), {
  if (Module.onGameStarted) Module.onGameStarted();
});
EM_JS(void, gf_page_failed, (const char* message), {
  if (Module.onGameFailed) Module.onGameFailed(UTF8ToString(message));
});
// The saved progress could not be read: `aside` names the key its copy was
// kept under, or is empty when it stays where it was and is not written.
EM_JS(void, gf_page_store_damaged, (const char* aside), {
  if (Module.onStoreDamaged) Module.onStoreDamaged(UTF8ToString(aside));
});

// What a screen reader hears: a line for the page's live region, the
// buttons on screen for its list of buttons (a JSON array of {name, label}),
// and the language that the page and the canvas's name speak.
EM_JS(void, gf_page_announce, (const char* line), {
  if (Module.onAnnounce) Module.onAnnounce(UTF8ToString(line));
});
EM_JS(void, gf_page_buttons, (const char* buttons), {
  if (Module.onButtons) Module.onButtons(JSON.parse(UTF8ToString(buttons)));
});
EM_JS(void, gf_page_speaks, (const char* language, const char* canvasName), {
  if (Module.onLanguage) Module.onLanguage(UTF8ToString(language), UTF8ToString(canvasName));
});

gf::SafeArea SafeAreaNow(const gf::WebApp& app) {
  const auto [top, right, bottom, left] = app.SafeInsets();
  return {top, right, bottom, left};
}

// Sprites a little finer than the canvas shows them, for zooming in; no
// finer, since every atlas pixel is drawn by code while the page waits.
float AtlasPixelsPerUnit(gf::Vec2i canvas) {
  const gf::Vec2 screen{static_cast<float>(canvas.x), static_cast<float>(canvas.y)};
  return std::clamp(gf::Layout::For(screen).PixelsPerUnit() * 1.3f, 48.0f, 192.0f);
}

void TellDamagedStore(const gf::WebStore& store) {
  if (store.MovedAside()) {
    std::cerr << "grainfall: the saved progress was damaged; kept it as " << *store.MovedAside()
              << " and started from defaults\n";
    gf_page_store_damaged(store.MovedAside()->c_str());
  } else if (store.KeptInPlace()) {
    std::cerr << "grainfall: the saved progress was damaged and could not be copied aside; it is kept"
                 " as it is and progress will not be saved\n";
    gf_page_store_damaged("");
  }
}

void Fail(const std::string& error) {
  std::cerr << "grainfall: " << error << '\n';
  gf_page_failed(error.c_str());
}

// A board is read when its level is first loaded: one that is refused then
// is told to the player once, and the level in play stays.
void ReportBoardError(WebGame& web) {
  const std::string& error = web.game->Manager().BoardError();
  if (error.empty() || error == web.boardErrorShown) return;
  web.boardErrorShown = error;
  Fail(error);
}

// A string as JSON writes it, quotes and all.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace); }

std::string ButtonsJson(gf::Game& game) {
  std::string out = "[";
  for (const gf::SpokenButton& b : gf::Announcer::Buttons(game)) {
    if (out.size() > 1) out += ',';
    out += "{\"name\":" + Quoted(b.name) + ",\"label\":" + Quoted(b.label) + "}";
  }
  return out + "]";
}

// Tells the page what changed in this frame, and only that: the page's
// screen reader speaks each new line once.
void TellPage(WebGame& web) {
  const std::string language = gf::Announcer::Language();
  if (std::string canvasName = gf::Announcer::CanvasName();
      language != web.languageShown || canvasName != web.canvasNameShown) {
    web.languageShown = language;
    web.canvasNameShown = std::move(canvasName);
    gf_page_speaks(language.c_str(), web.canvasNameShown.c_str());
  }
  if (const std::string line = web.announcer.Next(*web.game); !line.empty()) gf_page_announce(line.c_str());
  if (std::string buttons = ButtonsJson(*web.game); buttons != web.buttonsShown) {
    web.buttonsShown = std::move(buttons);
    gf_page_buttons(web.buttonsShown.c_str());
  }
}

}  // namespace

extern "C" {

// Presses a button on screen by its name, as a tap on it would; 0 when no
// such button can be pressed now.
EMSCRIPTEN_KEEPALIVE int gf_press_button(const char* name) {
  if (!the || !the->game) return 0;
  gf::UiButton* button = the->game->GetEngine().ui.FindPressableButton(name);
  if (!button || !button->GetAction()) return 0;
  button->GetAction()();
  return 1;
}

// The driver's dump, as one line of JSON.
EMSCRIPTEN_KEEPALIVE const char* gf_dump() {
  if (!the || !the->game) return "null";
  the->reply = DriverOf(*the).DumpLine();
  return the->reply.c_str();
}

// One line of a driver script run at once (frames run outside the page's
// animation frames); the error, or "" when it was carried out.
EMSCRIPTEN_KEEPALIVE const char* gf_command(const char* line) {
  if (!the || !the->game) return "the game has not started";
  std::ostringstream out;
  std::string error;
  the->reply = DriverOf(*the).Execute(line, out, error) ? "" : (error.empty() ? "failed" : error);
  return the->reply.c_str();
}

// Script time of frames in ms since the last reset: {"last", "slowest", "mean",
// "frames"}, the last frame's quads and draw calls, the bytes in all their
// buffers and those of them sent to WebGL, and "split": the ms of
// all of them in the game's frame ("game", of which "page" went to telling
// the page), the render list ("list") and the drawing ("draw", of which
// "batch" went to building its triangles); "each": every frame's
// [total, game, list, draw, batch].
EMSCRIPTEN_KEEPALIVE const char* gf_frame_times(int reset) {
  if (!the) return "null";
  const gf::WebApp::FrameSplit& split = the->app.SplitMs();
  std::ostringstream out;
  out << "{\"last\":" << the->app.LastFrameMs() << ",\"slowest\":" << the->app.SlowestFrameMs()
      << ",\"mean\":" << the->app.MeanFrameMs() << ",\"frames\":" << the->app.TimedFrames() << ",\"quads\":" << the->app.Renderer().Quads()
      << ",\"drawCalls\":" << the->app.Renderer().DrawCalls()
      << ",\"bufferBytes\":" << the->app.BufferBytes() << ",\"sentBytes\":" << the->app.SentBytes() << ",\"split\":{\"game\":" << split.game
      << ",\"list\":" << split.list << ",\"draw\":" << split.draw << ",\"batch\":" << split.batch << ",\"page\":" << the->pageMs << "},\"each\":[";
  const char* comma = "";
  for (const gf::WebApp::FrameRecord& f : the->app.FrameLog()) {
    out << comma << '[' << f.total << ',' << f.game << ',' << f.list << ',' << f.draw << ',' << f.batch << ']';
    comma = ",";
  }
  out << "]}";
  the->reply = out.str();
  if (reset) {
    the->app.ResetFrameTimes();
    the->pageMs = 0;
  }
  return the->reply.c_str();
}

}  // extern "C"

int main() {
  static WebGame web;
  the = &web;
  std::string error;
  // The game and its atlas are made before WebGL is opened: the browser's
  // first context of a visit can take a while to come up (the page starts it
  // coming up off the main thread), and none of this needs it.
  web.app.Resize();
  gf::GameOptions options;
  auto store = std::make_unique<gf::WebStore>("grainfall.store");
  TellDamagedStore(*store);
  options.store = std::move(store);
  options.screen = web.app.CanvasPixels();
  options.safeArea = SafeAreaNow(web.app);
  options.boardsOnLoad = true;
  options.realFrames = true;
  // The browser's language is the page's locale ("de-DE").
  options.systemLocale = emscripten_run_script_string("navigator.language || ''");
  // A shared replay is shown as it was played, from the first frame on;
  // the visitor's store (their progress, stars and level in play) is kept
  // for them, untouched: a reload without the link is their own game again.
  {
    // The replay a link's fragment holds ("#replay=..."); a fragment that is
    // not even URL-encoded text reads as no replay at all.
    const std::string fragment = emscripten_run_script_string(
        "(function () { const m = /^#replay=(.*)$/.exec(location.hash || '');"
        " try { return m ? decodeURIComponent(m[1]) : ''; } catch (e) { return 'not a link of the game'; } })()");
    if (!fragment.empty()) {
      std::string why;
      if (auto record = gf::PlayRecord::Parse(fragment, why)) {
        web.replay = std::move(*record);
        options.watchingReplay = true;
      } else {
        std::cerr << "grainfall: the link's replay cannot be played: " << why << "\n";
      }
    }
  }
  web.game = gf::Game::Create(std::move(options), error);
  if (!web.game) {
    Fail(error);
    return 0;
  }
  gf::SpriteAtlas atlas = gf::BuildSpriteAtlas(AtlasPixelsPerUnit(web.app.CanvasPixels()), gf::WebRenderer::kGlyphRows);

  const gf::Vec2i sized = web.app.CanvasPixels();
  if (!web.app.Open(error)) {
    Fail(error);
    return 0;
  }
  web.app.SetBackdrop("background");
  if (!web.app.LoadArt(std::move(atlas), error)) {
    Fail(error);
    return 0;
  }
  // The page may have changed size while the game was made.
  if (const gf::Vec2i now = web.app.CanvasPixels(); now != sized)
    web.game->SetScreen({static_cast<float>(now.x), static_cast<float>(now.y)}, SafeAreaNow(web.app));

  gf::Engine& engine = web.game->GetEngine();
  engine.copyText = [](const std::string& text) { gf_page_copy(text.c_str()); };
  gf::WebAppHooks hooks;
  // Sound and vibration come in at the start of the second frame, just where
  // they came before (after the first), but the first frame is shown without
  // waiting on the page's audio coming up.
  hooks.frame = [](float dt, std::vector<gf::Touch> touches) {
    if (the->devicesPending) {
      the->devicesPending = false;
      the->app.AttachDevices(the->game->GetEngine());
    }
    the->game->Frame(dt, std::move(touches));
    if (the->replay) {
      std::string why;
      if (gf::PlayHistory* history = the->game->History(); history && !history->Play(*the->replay, false, why))
        std::cerr << "grainfall: the link's replay cannot be played: " << why << "\n";
      the->replay.reset();
    }
    const double told = emscripten_get_now();
    ReportBoardError(*the);
    TellPage(*the);
    the->pageMs += emscripten_get_now() - told;
  };
  hooks.resize = [](gf::Vec2 screen) { the->game->SetScreen(screen, SafeAreaNow(the->app)); };
  hooks.firstFrame = [] {
    the->devicesPending = true;
    gf_page_started();
  };
  const gf::Vec2i screen = web.app.CanvasPixels();
  web.app.Run(engine, {static_cast<float>(screen.x), static_cast<float>(screen.y)}, std::move(hooks));
  return 0;
}
