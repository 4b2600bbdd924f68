// Sections, each opening with a "// ---- " line:
//   Reading a script   the words of a line, numbers, quoted names, line ends
//   Events             what the game logs, plays and vibrates, for the dump
//   Running            frames, fingers, taps, the script's lines and commands
//   The dump           handing the driver's events to the dump, and clearing them
//   Names and levels   quoting a file name, picking a level

#include "app/Driver.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>

#include "app/Game.h"
#include "board/Cell.h"
#include "daily/DailyDate.h"
#include "board/LevelController.h"
#include "game/GameManager.h"
#include "game/LevelPicker.h"
#include "game/UIManager.h"
#include "input/LevelTouchController.h"
#include "platform/engine/Engine.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/UiButton.h"
#include "platform/ui/UiSlider.h"
#include "tray/FormView.h"
#include "tray/FormsManager.h"
#include "tray/SlotView.h"
#include "tutorial/TutorialManager.h"

namespace gf {
namespace {

// ---- Reading a script

using nlohmann::json;

// The words of a line up to its comment ('#'). A word in double quotes may
// hold spaces and '#'; inside the quotes \" and \\ stand for a quote and a
// backslash. False (with `error`) when the quotes are not well formed.
bool Words(const std::string& line, std::vector<std::string>& words, std::string& error) {
  words.clear();
  std::size_t at = 0;
  const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; };
  while (true) {
    while (at < line.size() && isSpace(line[at])) ++at;
    if (at == line.size() || line[at] == '#') return true;
    std::string word;
    if (line[at] != '"') {
      while (at < line.size() && !isSpace(line[at]) && line[at] != '#') word.push_back(line[at++]);
      words.push_back(std::move(word));
      continue;
    }
    const std::size_t opened = at++;
    for (;; ++at) {
      if (at == line.size()) {
        error = "the quote at column " + std::to_string(opened + 1) + " is not closed";
        return false;
      }
      if (line[at] == '"') break;
      if (line[at] == '\\') {
        if (at + 1 == line.size() || (line[at + 1] != '"' && line[at + 1] != '\\')) {
          error = "in quotes, a backslash stands only before '\"' or '\\' (column " + std::to_string(at + 1) + ")";
          return false;
        }
        ++at;
      }
      word.push_back(line[at]);
    }
    ++at;
    if (at < line.size() && !isSpace(line[at]) && line[at] != '#') {
      error = "a quoted word ends at its closing quote (column " + std::to_string(at + 1) + ")";
      return false;
    }
    words.push_back(std::move(word));
  }
}

bool ToInt(const std::string& s, int& out) {
  // from_chars reports a number past the range of int as an error, and the pointer test refuses
  // trailing text, so "3.5" is no integer.
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// The test is on the stored float, so a number past the float range fails.
// Decimal only, as the whole numbers are: no hexadecimal, no "inf".
bool ToFloat(const std::string& s, float& out) {
  if (s.find_first_not_of("0123456789+-.eE") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  if (s.empty() || end != s.c_str() + s.size()) return false;
  out = static_cast<float>(v);
  return std::isfinite(out);
}

// Errors quote what the script said, but never a whole runaway line.
std::string Quoted(const std::string& word) {
  constexpr std::size_t kShown = 40;
  return word.size() <= kShown ? word : word.substr(0, kShown) + "...";
}

// A line longer than this is not a script line: the reader stops at it, so a
// stream without line ends cannot grow without bound.
constexpr std::size_t kMaxLineLength = 4096;

// One line without its end; false at the end of the script. `tooLong` is set
// (and the line cut) when no line end came within the limit.
bool ReadLine(std::istream& in, std::string& line, bool& tooLong) {
  line.clear();
  tooLong = false;
  // get() returns an int so that the end of the stream stays distinct from every character,
  // including a byte of value 255.
  for (int c; (c = in.get()) != std::char_traits<char>::eof();) {
    if (c == '\n') return true;
    // Tested before the character is added, so a line of exactly 4096 characters still passes when
    // its end follows.
    if (line.size() == kMaxLineLength) {
      tooLong = true;
      return true;
    }
    line.push_back(static_cast<char>(c));
  }
  // A last line without a line end still counts; an empty rest means the script is over.
  return !line.empty();
}

}  // namespace

Driver::Driver(Game& game, DriverSettings settings)
    : game_(game),
      settings_(settings),
      loop_(game.GetEngine(), settings.dt,
            [&game](float dt, std::vector<Touch> touches) { game.Frame(dt, std::move(touches)); }),
      dump_(game) {
  Engine& engine = game_.GetEngine();
  if (settings_.attachDevices) loop_.AttachDevices();
  // What the game recorded while it was assembled (the boards' authoring
  // warnings, the music's start) comes first.
  for (const LogLine& line : engine.log.Lines()) OnLog(line);
  for (const AudioEvent& e : engine.audio.Events()) OnAudio(e);
  for (const HapticEvent& e : engine.haptics.Events()) OnHaptic(e);
  // Then every event joins the others in the order it happens.
  engine.log.SetListener([this](const LogLine& line) { OnLog(line); });
  engine.audio.SetListener([this](const AudioEvent& e) { OnAudio(e); });
  engine.haptics.SetListener([this](const HapticEvent& e) { OnHaptic(e); });
}

// ---- Events

void Driver::Record(int64_t frame, std::string kind, std::string name) {
  events_.push_back({frame, std::move(kind), std::move(name)});
  if (events_.size() <= settings_.maxEvents) return;
  events_.pop_front();
  ++eventsDropped_;
}

void Driver::OnLog(const LogLine& line) {
  Record(game_.GetEngine().clock.frameCount, "log", line.text);
}

// A sound is named by its clip; the music by what it did.
void Driver::OnAudio(const AudioEvent& e) {
  const bool music = e.kind == AudioKind::Music;
  if (!music && e.what != AudioAction::Play) return;
  Record(e.frame, ToString(e.kind), music ? ToString(e.what) : e.name);
}

void Driver::OnHaptic(const HapticEvent& e) {
  Record(e.frame, "haptic", e.name);
}

// The listeners hold a pointer to this driver, so they must be emptied before it goes; otherwise
// the game's next log line or sound would call into a destroyed object.
Driver::~Driver() {
  Engine& engine = game_.GetEngine();
  engine.log.SetListener({});
  engine.audio.SetListener({});
  engine.haptics.SetListener({});
}

// ---- Running

void Driver::Step() {
  std::vector<Touch> touches;
  for (auto& [id, finger] : fingers_) {
    const TouchPhase phase = finger.pending ? finger.phase : TouchPhase::Stationary;
    touches.push_back({id, phase, finger.position});
    finger.pending = false;
    // Began and Moved last one frame and fall back to Stationary. Ended and Canceled are left
    // standing on purpose: they mark the finger for removal just below, after its last touch has
    // been queued.
    if (phase == TouchPhase::Began || phase == TouchPhase::Moved) finger.phase = TouchPhase::Stationary;
  }
  std::erase_if(fingers_, [](const auto& entry) {
    return entry.second.phase == TouchPhase::Ended || entry.second.phase == TouchPhase::Canceled;
  });
  loop_.RunFrame(std::move(touches));
}

void Driver::RunFrames(int count) {
  for (int i = 0; i < count; ++i) Step();
}

// Needs two frames: the first delivers Began, the second Ended, after which Step has dropped
// finger 0 again. Other fingers that are down stay held through both frames, and their waiting
// changes go out with the first.
bool Driver::TapAt(Vec2 screen, std::string& error) {
  if (fingers_.count(0)) {
    error = "finger 0 is already down";
    return false;
  }
  fingers_[0] = {screen, TouchPhase::Began, true};
  Step();
  fingers_[0].phase = TouchPhase::Ended;
  fingers_[0].pending = true;
  Step();
  return true;
}

int Driver::Run(std::istream& script, std::ostream& out, std::ostream& err) {
  int status = 0;
  int number = 0;
  std::string line;
  for (bool tooLong = false; ReadLine(script, line, tooLong);) {
    ++number;
    if (tooLong) {
      err << "error: line " << number << ": longer than " << kMaxLineLength
          << " characters; the script is read no further\n";
      return 1;
    }
    std::string error;
    if (!Execute(line, out, error)) {
      err << "error: line " << number << ": " << error << '\n';
      status = 1;
    }
  }
  return status;
}

bool Driver::Execute(const std::string& line, std::ostream& out, std::string& error) {
  std::vector<std::string> w;
  if (!Words(line, w, error)) return false;
  if (w.empty()) return true;
  const std::string& cmd = w[0];
  auto want = [&](size_t n, const char* form) {
    if (w.size() == n + 1) return true;
    error = "'" + Quoted(cmd) + "' wants " + form;
    return false;
  };
  int id = 0, n = 0;
  float x = 0, y = 0, s = 0;

  if (cmd == "frames") {
    if (!want(1, "a frame count") || !ToInt(w[1], n) || n < 0) {
      if (error.empty()) error = "frame count must be a whole number >= 0";
      return false;
    }
    RunFrames(n);
    return true;
  }
  if (cmd == "wait") {
    if (!want(1, "seconds") || !ToFloat(w[1], s) || s < 0) {
      if (error.empty()) error = "seconds must be a number >= 0";
      return false;
    }
    // Whole frames, rounded up; the small slack keeps 1.0 / (1/60) at 60.
    const double frames = std::ceil(double{s} / settings_.dt - 1e-4);
    if (!(frames <= std::numeric_limits<int>::max())) {
      error = "'wait " + Quoted(w[1]) + "' is more frames than a script may run at once";
      return false;
    }
    RunFrames(static_cast<int>(frames));
    return true;
  }
  if (cmd == "down" || cmd == "move") {
    if (!want(3, "ID X Y") || !ToInt(w[1], id) || !ToFloat(w[2], x) || !ToFloat(w[3], y)) {
      if (error.empty()) error = "'" + cmd + "' wants a finger id and two numbers";
      return false;
    }
    auto it = fingers_.find(id);
    if (cmd == "down") {
      if (it != fingers_.end()) { error = "finger " + Quoted(w[1]) + " is already down"; return false; }
      fingers_[id] = {{x, y}, TouchPhase::Began, true};
    } else {
      if (it == fingers_.end()) { error = "finger " + Quoted(w[1]) + " is not down"; return false; }
      it->second.position = {x, y};
      if (!(it->second.pending && it->second.phase == TouchPhase::Began)) {
        it->second.phase = TouchPhase::Moved;
        it->second.pending = true;
      }
    }
    return true;
  }
  if (cmd == "up" || cmd == "cancel") {
    if (!want(1, "ID") || !ToInt(w[1], id)) {
      if (error.empty()) error = "'" + cmd + "' wants a finger id";
      return false;
    }
    auto it = fingers_.find(id);
    if (it == fingers_.end()) { error = "finger " + Quoted(w[1]) + " is not down"; return false; }
    it->second.phase = cmd == "up" ? TouchPhase::Ended : TouchPhase::Canceled;
    it->second.pending = true;
    return true;
  }
  if (cmd == "tap") {
    if (!want(2, "X Y") || !ToFloat(w[1], x) || !ToFloat(w[2], y)) {
      if (error.empty()) error = "'tap' wants two numbers";
      return false;
    }
    return TapAt({x, y}, error);
  }
  if (cmd == "tap-cell") {
    int cx = 0, cy = 0;
    if (!want(2, "X Y") || !ToInt(w[1], cx) || !ToInt(w[2], cy)) {
      if (error.empty()) error = "'tap-cell' wants a column and a row";
      return false;
    }
    LevelController* board = LevelController::instance;
    Cell* cell = board ? board->GetCell({cx, cy}) : nullptr;
    if (!cell) {
      error = "no cell at (" + Quoted(w[1]) + ", " + Quoted(w[2]) + ") on the board";
      return false;
    }
    return TapAt(game_.GetEngine().camera.WorldToScreenPoint(cell->Node().WorldPosition()), error);
  }
  if (cmd == "press") {
    if (!want(1, "a button name")) return false;
    UiButton* button = game_.GetEngine().ui.FindPressableButton(w[1]);
    if (!button) {
      error = "no button '" + Quoted(w[1]) + "' on screen";
      return false;
    }
    return TapAt(button->ScreenRect().center, error);
  }
  if (cmd == "slider") {
    if (!want(1, "a value") || !ToFloat(w[1], s)) {
      if (error.empty()) error = "'slider' wants a number";
      return false;
    }
    UiSlider* slider = game_.ZoomSlider();
    if (!slider || !slider->IsActiveAndEnabled() || !slider->Interactable()) {
      error = "the zoom slider is not on screen";
      return false;
    }
    slider->SetValue(s);
    return true;
  }
  if (cmd == "wheel") {
    if (!want(3, "X Y N") || !ToFloat(w[1], x) || !ToFloat(w[2], y) || !ToInt(w[3], n)) {
      if (error.empty()) error = "'wheel' wants two numbers and a whole number of notches";
      return false;
    }
    // Only a player with a mouse turns a wheel.
    Input& input = game_.GetEngine().input;
    input.SetHasMouse(true);
    input.QueueWheel({{x, y}, static_cast<float>(n)});
    return true;
  }
  if (cmd == "key") {
    if (!want(1, "a key name")) return false;
    const std::optional<KeyPress> key = KeyFromName(w[1]);
    if (!key) {
      error = "unknown key '" + Quoted(w[1]) +
              "' (Left, Right, Up, Down, Return, Space, Escape, Tab, plus, minus or a letter)";
      return false;
    }
    game_.GetEngine().input.QueueKey(*key);
    return true;
  }
  if (cmd == "load") {
    if (!want(1, "a level index") || !ToInt(w[1], n)) {
      if (error.empty()) error = "'load' wants a whole number";
      return false;
    }
    game_.Manager().LoadLevel(n);
    return true;
  }
  if (cmd == "daily") {
    if (!want(1, "a date, YYYY-MM-DD")) return false;
    const std::optional<DailyDate> date = DailyDate::Parse(w[1], error);
    if (!date) return false;
    if (UIManager* windows = UIManager::Instance) windows->OpenDaily(*date);
    else game_.Manager().LoadDaily(*date);
    return true;
  }
  if (cmd == "pick") {
    if (!want(1, "a level index") || !ToInt(w[1], n)) {
      if (error.empty()) error = "'pick' wants a whole number";
      return false;
    }
    return PickLevel(n, error);
  }
  if (cmd == "dump") {
    if (!want(0, "nothing")) return false;
    errno = 0;
    WriteDump(out);
    out << '\n';
    out.flush();
    if (!out) {
      error = "cannot write the dump" + (errno ? ": " + std::string(std::strerror(errno)) : "");
      return false;
    }
    return true;
  }
  if (cmd == "screenshot") {
    if (!settings_.renderer) {
      error = "screenshot needs --render";
      return false;
    }
    if (!want(1, "a file name")) return false;
    Engine& engine = game_.GetEngine();
    return settings_.renderer->SaveScreenshot(engine.scene, engine.camera, w[1], error);
  }
  error = "unknown command '" + Quoted(cmd) + "'";
  return false;
}

// ---- The dump

void Driver::WriteDump(std::ostream& out) {
  dump_.Write(out, events_, eventsDropped_);
  events_.clear();
  eventsDropped_ = 0;
}

json Driver::Dump() { return json::parse(DumpLine()); }

std::string Driver::DumpLine() {
  std::ostringstream line;
  WriteDump(line);
  return line.str();
}

// ---- Names and levels

std::string Driver::QuoteFileName(const std::string& name) {
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted.push_back('\\');
    quoted.push_back(c);
  }
  return quoted + '"';
}

// As a player would: scroll the tile into view, then tap it.
bool Driver::PickLevel(int index, std::string& error) {
  const UIManager* windows = UIManager::Instance;
  SceneNode* window = windows ? windows->pickerWindow.Get() : nullptr;
  // The window must be active in the hierarchy as well as present, so a picker that is loaded but
  // hidden counts as not on screen.
  LevelPicker* picker = window && window->ActiveInHierarchy() ? window->GetComponent<LevelPicker>() : nullptr;
  if (!picker) {
    error = "the level picker is not on screen";
    return false;
  }
  if (!picker->TileOf(index)) {
    error = "no level " + std::to_string(index) + " in the picker";
    return false;
  }
  if (!picker->IsUnlocked(index)) {
    error = "level " + std::to_string(index) + " is locked";
    return false;
  }
  picker->ShowTile(index);
  // The rectangle is read only after ShowTile, since scrolling moves the tile and an earlier
  // centre would tap the wrong place.
  return TapAt(picker->TileOf(index)->ScreenRect().center, error);
}

}  // namespace gf
