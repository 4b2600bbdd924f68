// The game's log: the few lines the game itself writes. Tests and the driver
// capture them; platform diagnostics go to standard error instead.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace gf {

enum class LogLevel { Info, Warning };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  using Listener = std::function<void(const LogLine&)>;

  void Info(std::string text) { Write(LogLevel::Info, std::move(text)); }
  void Warning(std::string text) { Write(LogLevel::Warning, std::move(text)); }

  const std::vector<LogLine>& Lines() const { return lines_; }
  void Clear() { lines_.clear(); }
  // Called for every line as it is written (the driver's events, the console).
  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  void Write(LogLevel level, std::string text) {
    lines_.push_back({level, std::move(text)});
    if (listener_) listener_(lines_.back());
  }

  std::vector<LogLine> lines_;
  Listener listener_;
};

}  // namespace gf
