#include "platform/KeyValueStore.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include <sys/stat.h>
#include <unistd.h>

namespace gf {
namespace {

constexpr const char* kHeader = "grainfall-store 1";

bool ParseLine(const std::string& line, std::string& key, int& value) {
  const size_t space = line.rfind(' ');
  if (space == std::string::npos || space == 0) return false;
  key = line.substr(0, space);
  const char* begin = line.data() + space + 1;
  const char* end = line.data() + line.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && begin != end;
}

// Store messages name the program, as its other diagnostics do.
void Say(const std::string& text) { std::cerr << program_invocation_short_name << ": " << text << '\n'; }

// The file a chain of symbolic links ends at (the path itself if none).
std::filesystem::path ThroughLinks(std::filesystem::path path) {
  std::error_code ec;
  for (int hops = 0; hops < 40 && std::filesystem::is_symlink(path, ec); ++hops) {
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) break;
    path = link.is_absolute() ? link : path.parent_path() / link;
  }
  return path;
}

bool WriteAll(int fd, const std::string& bytes) {
  for (std::size_t done = 0; done < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool IsStorableKey(const std::string& key) {
  return !key.empty() && key.find_first_of(" \n\r") == std::string::npos;
}

std::string FormatStoreText(const std::map<std::string, int>& values) {
  std::ostringstream text;
  text << kHeader << '\n';
  for (const auto& [key, value] : values) text << key << ' ' << value << '\n';
  return text.str();
}

std::optional<std::map<std::string, int>> ParseStoreText(const std::string& text) {
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return std::nullopt;
  std::map<std::string, int> read;
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::string key;
    int value = 0;
    if (!ParseLine(line, key, value)) return std::nullopt;
    read[key] = value;
  }
  return read;
}

int MemoryKeyValueStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

FileKeyValueStore::FileKeyValueStore(std::string path) : path_(std::move(path)) { Load(); }

std::optional<std::string> FileKeyValueStore::CheckPath(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return path + ": not a regular file";
  return std::nullopt;
}

void FileKeyValueStore::Load() {
  if (auto problem = CheckPath(path_)) {
    readError_ = std::move(problem);
  } else if (std::FILE* f = std::fopen(path_.c_str(), "rb")) {
    std::string bytes;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
    const bool failed = std::ferror(f);
    const int reason = errno;
    std::fclose(f);
    if (failed) readError_ = path_ + ": " + std::strerror(reason);
    else if (auto read = ParseStoreText(bytes)) values_ = std::move(*read);
    else MoveAside();
  } else if (errno != ENOENT) {
    readError_ = path_ + ": " + std::strerror(errno);
  }  // missing: defaults
  if (readError_)
    Say("cannot read the save file " + *readError_ +
        "; it is kept as it is and progress will not be saved");
}

// Keeps the player's file: moved aside, the next write cannot replace it.
void FileKeyValueStore::MoveAside() {
  std::string aside = path_ + ".damaged";
  for (int n = 1; std::filesystem::exists(aside); ++n) aside = path_ + ".damaged." + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // Not moved: keep it by never writing over it.
    readError_ = path_ + ": damaged, and it could not be moved aside: " + ec.message();
    return;
  }
  movedAside_ = aside;
  Say("the save file was damaged; kept it as " + aside + " and started from defaults");
}

void FileKeyValueStore::SetInt(const std::string& key, int value) {
  if (!IsStorableKey(key)) return;
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  Save();
}

bool FileKeyValueStore::Save() {
  if (readError_) return false;  // the file on disk is the player's; leave it be
  std::optional<std::string> error = Write();
  // Said once per run of failures, so a full disk does not flood the console.
  if (error && !writeError_) Say("save file: " + *error);
  writeError_ = std::move(error);
  return !writeError_;
}

std::optional<std::string> FileKeyValueStore::Write() const {
  const std::string body = FormatStoreText(values_);

  // The rename replaces the file a link points at, not the link, and the
  // temporary file is this process's own, so two copies of the game on one
  // store never write into each other's.
  const std::filesystem::path target = ThroughLinks(path_);
  std::string temp = target.string() + ".tmp.XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) return "cannot write " + temp + ": " + std::strerror(errno);
  struct stat old {};
  if (stat(target.c_str(), &old) == 0) fchmod(fd, old.st_mode & 07777);
  // On disk before the rename, so a crash leaves the old file or the new one.
  const bool written = WriteAll(fd, body) && fsync(fd) == 0;
  const int writeErrno = errno;
  const bool closed = close(fd) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + temp + ": " + std::strerror(writeErrno);
  }
  std::filesystem::rename(temp, target, ec);
  if (ec) {
    const std::string reason = ec.message();
    std::filesystem::remove(temp, ec);
    return "cannot replace " + target.string() + ": " + reason;
  }
  return std::nullopt;
}

}  // namespace gf
