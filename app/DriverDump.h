// The driver's dump: the game's state as one JSON object, field by field as
// the dump's readers know it, written out as it goes.
#pragma once

#include <cstdint>
#include <deque>
#include <iosfwd>
#include <string>

#include <nlohmann/json.hpp>

namespace gf {

class Game;
class JsonWriter;

class DriverDump final {
 public:
  // What the game logged, played or vibrated, as the dump lists it.
  struct Event {
    int64_t frame = 0;
    std::string kind, name;
  };

  explicit DriverDump(Game& game) : game_(game) {}

  // The dump as one line of JSON, without its line end. `events` are those
  // since the last dump; `eventsDropped` how many older ones made way.
  void Write(std::ostream& out, const std::deque<Event>& events, int64_t eventsDropped);

 private:
  static void WriteEvents(JsonWriter& out, const std::deque<Event>& events);
  void WriteCells(JsonWriter& out);
  nlohmann::json DumpShown();
  nlohmann::json DumpTutorial();
  nlohmann::json DumpLessonWords();
  nlohmann::json DumpHint();
  nlohmann::json DumpPicker();

  Game& game_;
};

}  // namespace gf
