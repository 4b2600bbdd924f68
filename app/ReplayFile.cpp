/*
 * Refuses directories, unopenable files and oversized ones before reading the whole text and
 * handing it to PlayRecord::Parse; error is set just when nothing is returned.
 */
#include "app/ReplayFile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace gf {

std::optional<PlayRecord> ReadReplayFile(const std::string& path, std::string& error) {
  // A replay is a few kilobytes; anything far larger is not one.
  constexpr std::uintmax_t kLargest = 16u << 20;
  std::error_code ec;
  // Checked first because some systems let a directory be opened as a stream.
  if (std::filesystem::is_directory(path, ec)) {
    error = "cannot read the replay " + path + ": it is a directory";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the replay " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  // The limit is 16 MiB inclusive; if the size cannot be had, reading goes ahead.
  if (const auto size = std::filesystem::file_size(path, ec); !ec && size > kLargest) {
    error = "the replay " + path + " is too large to be one";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string why;
  std::optional<PlayRecord> record = PlayRecord::Parse(text.str(), why);
  if (!record) error = path + ": " + why;
  return record;
}

}  // namespace gf
