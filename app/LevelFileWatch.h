// Notices a designer's edits while the game runs: the level list's file and
// the board files it names, by their times and sizes on disk.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace gf {

class LevelFileWatch final {
 public:
  explicit LevelFileWatch(std::string listPath);

  // True when any of the files has changed, appeared or gone since the last
  // call (or since the watch began).
  bool Changed();

 private:
  struct Stamp {
    std::filesystem::file_time_type time{};
    std::uintmax_t size = 0;
    bool exists = false;
    bool operator==(const Stamp&) const = default;
  };
  // The list, and the board files it names as it stands now.
  std::vector<std::string> Files() const;
  std::map<std::string, Stamp> Stamps() const;

  std::string listPath_;
  std::map<std::string, Stamp> last_;
};

}  // namespace gf
