// grainfall-random-play: a seeded random player for soak runs on the real
// game. It plays the shipped levels (or --levels FILE) for --frames frames
// and exits 0 when nothing went wrong; a line that could not be carried out
// exits 1, naming it. --script FILE keeps every line played, for replaying
// with `grainfall --headless --seed N --script FILE`.
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/Driver.h"
#include "app/Game.h"
#include "platform/storage/StandardOutput.h"
#include "tools/RandomPlayer.h"

namespace {

bool ToNumber(const std::string& text, long long& out) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size() && out >= 0;
}

constexpr const char* kUsage =
    "usage: grainfall-random-play [--seed N] [--frames N] [--levels FILE] [--script FILE]\n";

// The kept script, written as the lines come so that a crash still leaves
// what led to it; a write that fails is said with its reason and the file,
// which could not be replayed, is removed.
class ScriptFile {
 public:
  bool Open(const std::string& path, std::string& error) {
    path_ = path;
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) error = "cannot write " + path + ": " + std::strerror(errno);
    return file_ != nullptr;
  }
  bool Append(const std::string& text, std::string& error) {
    if (!file_) return true;
    if (std::fwrite(text.data(), 1, text.size(), file_) == text.size() && std::fflush(file_) == 0) return true;
    return Fail(error);
  }
  bool Close(std::string& error) {
    if (!file_) return true;
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    return closed || Fail(error);
  }
  ~ScriptFile() {
    if (file_) std::fclose(file_);
  }

 private:
  bool Fail(std::string& error) {
    error = "cannot write " + path_ + ": " + std::strerror(errno);
    if (file_) std::fclose(file_);
    file_ = nullptr;
    // Only a file of its own: a device or pipe named here is not the player's to remove.
    std::error_code ec;
    if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path_, ec))) std::filesystem::remove(path_, ec);
    return false;
  }

  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace

static int Play(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  long long seed = 1, frames = 10000;
  std::string levels, scriptPath;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const bool hasValue = i + 1 < args.size();
    if (args[i] == "--seed" && hasValue && ToNumber(args[i + 1], seed)) ++i;
    else if (args[i] == "--frames" && hasValue && ToNumber(args[i + 1], frames)) ++i;
    else if (args[i] == "--levels" && hasValue) levels = args[++i];
    else if (args[i] == "--script" && hasValue && !args[i + 1].empty()) scriptPath = args[++i];
    else if (args[i] == "--help" || args[i] == "-h") {
      std::cout << kUsage;
      return 0;
    } else {
      std::cerr << kUsage;
      return 2;
    }
  }
  gf::GameOptions options;
  options.levelsPath = levels;
  options.seed = static_cast<uint64_t>(seed);
  std::string error;
  std::unique_ptr<gf::Game> game = gf::Game::Create(std::move(options), error);
  if (!game) {
    std::cerr << "grainfall-random-play: " << error << '\n';
    return 2;
  }
  ScriptFile file;
  if (!scriptPath.empty() && !file.Open(scriptPath, error)) {
    std::cerr << "grainfall-random-play: " << error << '\n';
    return 2;
  }
  gf::Driver driver(*game, gf::DriverSettings{});
  gf::RandomPlayer player(*game, driver, static_cast<uint64_t>(seed));
  // The lines go out in slices, so that what is held in memory stays short.
  std::ostringstream slice;
  for (long long done = 0; done < frames; done += 1000) {
    const bool played = player.Play(1000, slice, error);
    std::string writeError;
    if (!file.Append(slice.str(), writeError) || (!played && !file.Close(writeError))) {
      std::cerr << "grainfall-random-play: " << writeError << '\n';
      return 2;
    }
    if (!played) {
      std::cerr << "grainfall-random-play: seed " << seed << ": " << error << '\n';
      return 1;
    }
    slice.str({});
  }
  if (!file.Close(error)) {
    std::cerr << "grainfall-random-play: " << error << '\n';
    return 2;
  }
  std::cout << "seed " << seed << ": " << game->GetEngine().clock.frameCount
            << " frames, nothing found\n";
  return 0;
}

int main(int argc, char** argv) {
  return gf::StandardOutput::Finish("grainfall-random-play", Play(argc, argv));
}
