// The headless driver: runs the real game from a script of touches, waits
// and presses, and prints the game's state as one JSON line per `dump`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <iosfwd>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DriverDump.h"
#include "platform/audio/Audio.h"
#include "platform/haptics/Haptics.h"
#include "platform/input/Input.h"
#include "platform/core/Log.h"
#include "platform/backends/headless/HeadlessLoop.h"

namespace gf {

class Game;
class RenderBackend;

struct DriverSettings {
  float dt = 1.0f / 60.0f;
  // With --render: the real renderer, for `screenshot`. Not owned.
  RenderBackend* renderer = nullptr;
  // Fits the game with the headless sound and vibration devices. Off where
  // the game already plays on real ones (the web build's test hook).
  bool attachDevices = true;
  // Events kept for the next dump; past this the oldest make way, so that a
  // script that never dumps cannot grow without bound.
  std::size_t maxEvents = 10'000;
};

class Driver {
 public:
  Driver(Game& game, DriverSettings settings);
  // Stops listening to the game, which may outlive the driver.
  ~Driver();
  Driver(const Driver&) = delete;
  Driver& operator=(const Driver&) = delete;

  // Runs every line of the script; dumps go to `out`, line errors to `err`.
  // Returns 0, or 1 when a line could not be carried out.
  int Run(std::istream& script, std::ostream& out, std::ostream& err);
  // One line; false (with `error`) when it cannot be carried out.
  bool Execute(const std::string& line, std::ostream& out, std::string& error);

  // The dump read back as JSON, for a caller that looks into it.
  nlohmann::json Dump();
  // The dump as one line of JSON (without its line end), written to `out`
  // as it goes.
  void WriteDump(std::ostream& out);
  // A file name as a script line writes it: in quotes, any quote or
  // backslash in it escaped, so spaces and '#' stay part of the name.
  static std::string QuoteFileName(const std::string& name);
  // The dump as one line of JSON. Text that is not UTF-8 (a key that some
  // store holds) is shown with replacement characters rather than thrown on.
  std::string DumpLine();
  void RunFrames(int count);

 private:
  struct Finger {
    Vec2 position;
    TouchPhase phase = TouchPhase::Stationary;
    bool pending = false;  // a phase change waits for the next frame
  };

  void Step();
  void OnLog(const LogLine& line);
  void OnAudio(const AudioEvent& event);
  void OnHaptic(const HapticEvent& event);
  void Record(int64_t frame, std::string kind, std::string name);
  bool TapAt(Vec2 screen, std::string& error);
  bool PickLevel(int index, std::string& error);

  Game& game_;
  DriverSettings settings_;
  // Every frame runs through the headless backend, with its devices attached.
  HeadlessLoop loop_;
  std::map<int, Finger> fingers_;
  DriverDump dump_;
  // What happened since the last dump, and how many older events made way.
  std::deque<DriverDump::Event> events_;
  int64_t eventsDropped_ = 0;
};

}  // namespace gf
