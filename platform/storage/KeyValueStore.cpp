#include "platform/storage/KeyValueStore.h"

#include "platform/storage/AtomicFile.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

namespace gf {
namespace {

// The second form ends with a line of its own, so a file cut short (a full
// disk, a copy stopped half-way) never reads as other values. The first form
// is still read, as the stores that players have are in it.
constexpr std::string_view kHeader = "grainfall-store 2";
constexpr std::string_view kFirstHeader = "grainfall-store 1";
constexpr std::string_view kEnd = "end";

// "key value", the key storable and the value a whole int.
bool ParseLine(std::string_view line, std::string& key, int& value) {
  const size_t space = line.find(' ');
  if (space == std::string_view::npos) return false;
  key = std::string(line.substr(0, space));
  if (!IsStorableKey(key)) return false;
  const char* begin = line.data() + space + 1;
  const char* end = line.data() + line.size();
  auto [ptr, ec] = std::from_chars(begin, end, value);
  return ec == std::errc() && ptr == end && begin != end;
}

// One UTF-8 character's length at `at`, or 0 when the bytes there are not
// one (overlong forms, surrogates and code points past U+10FFFF included).
std::size_t Utf8Length(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  if (lead < 0x80) return 1;
  std::size_t length = 0;
  unsigned char low = 0x80, high = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(at + 1) < low || byte(at + 1) > high) return 0;
  for (std::size_t i = 2; i < length; ++i)
    if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
  return length;
}

// Store messages name the program, as its other diagnostics do.
void Say(const std::string& text) { std::cerr << program_invocation_short_name << ": " << text << '\n'; }

}  // namespace

bool IsStorableKey(const std::string& key) {
  if (key.empty()) return false;
  for (std::size_t at = 0; at < key.size();) {
    const unsigned char c = static_cast<unsigned char>(key[at]);
    if (c <= ' ' || c == 0x7F) return false;  // spaces, line ends, controls
    const std::size_t length = Utf8Length(key, at);
    if (length == 0) return false;
    at += length;
  }
  return true;
}

std::string FormatStoreText(const std::map<std::string, int>& values) {
  std::ostringstream text;
  text << kHeader << '\n';
  for (const auto& [key, value] : values) text << key << ' ' << value << '\n';
  text << kEnd << '\n';
  return text.str();
}

std::optional<std::map<std::string, int>> ParseStoreText(const std::string& text) {
  // Every line, the last included, ends with a line end.
  if (text.empty() || text.back() != '\n') return std::nullopt;
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find('\n', at);
    lines.emplace_back(text.data() + at, end - at);
    at = end + 1;
  }
  const bool first = lines.front() == kFirstHeader;
  if (!first && lines.front() != kHeader) return std::nullopt;
  if (!first && (lines.size() < 2 || lines.back() != kEnd)) return std::nullopt;
  const std::size_t count = first ? lines.size() : lines.size() - 1;
  std::map<std::string, int> read;
  for (std::size_t i = 1; i < count; ++i) {
    if (lines[i].empty() && first) continue;
    std::string key;
    int value = 0;
    if (!ParseLine(lines[i], key, value)) return std::nullopt;
    read[key] = value;
  }
  return read;
}

int MemoryKeyValueStore::GetInt(const std::string& key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

void MemoryKeyValueStore::Update(const Changes& changes) {
  for (const auto& [key, value] : changes) {
    if (!IsStorableKey(key)) continue;
    if (value) values_[key] = *value;
    else values_.erase(key);
  }
}

FileKeyValueStore::FileKeyValueStore(std::string path) : path_(std::move(path)) { Load(); }

std::optional<std::string> FileKeyValueStore::CheckPath(const std::string& path) {
  std::error_code ec;
  const auto status = std::filesystem::status(path, ec);
  if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
    return path + ": not a regular file";
  return std::nullopt;
}

FileKeyValueStore::Reading FileKeyValueStore::Read() const {
  if (auto problem = CheckPath(path_)) return {Reading::Unreadable, {}, std::move(*problem)};
  std::FILE* f = std::fopen(path_.c_str(), "rb");
  if (!f) {
    if (errno == ENOENT) return {Reading::Missing, {}, {}};
    return {Reading::Unreadable, {}, path_ + ": " + std::strerror(errno)};
  }
  std::string bytes;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) bytes.append(buffer, n);
  const bool failed = std::ferror(f);
  const int reason = errno;
  std::fclose(f);
  if (failed) return {Reading::Unreadable, {}, path_ + ": " + std::strerror(reason)};
  if (auto read = ParseStoreText(bytes)) return {Reading::Whole, std::move(*read), {}};
  return {Reading::Damaged, {}, {}};
}

void FileKeyValueStore::Load() {
  Reading read = Read();
  if (read.state == Reading::Whole) values_ = std::move(read.values);
  if (read.state == Reading::Damaged) MoveAside();
  if (read.state == Reading::Unreadable) readError_ = std::move(read.error);
  // What killed copies of the game left half-written is of no use to anyone.
  if (!readError_) AtomicFile::RemoveStale(AtomicFile::ThroughLinks(path_));
  if (readError_)
    Say("cannot read the save file " + *readError_ +
        "; it is kept as it is and progress will not be saved");
}

// Keeps the player's file: moved aside, the next write cannot replace it.
bool FileKeyValueStore::MoveAside() {
  std::string aside = path_ + ".damaged";
  for (int n = 1; std::filesystem::exists(aside); ++n) aside = path_ + ".damaged." + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (ec) {
    // Not moved: keep it by never writing over it.
    readError_ = path_ + ": damaged, and it could not be moved aside: " + ec.message();
    return false;
  }
  movedAside_ = aside;
  Say("the save file was damaged; kept it as " + aside + " and started from defaults");
  return true;
}

// Another copy of the game may have saved since this one read the file: the
// write goes over what is there now, changing only what this run set, so
// neither copy undoes the other's switches.
void FileKeyValueStore::Update(const Changes& changes) {
  bool any = false;
  for (const auto& [key, value] : changes) {
    if (!IsStorableKey(key)) continue;
    any = true;
    if (value) values_[key] = *value;
    else values_.erase(key);
    if (!readError_) unsaved_[key] = value;
  }
  if (!any || readError_) return;  // a file that could not be read is the player's; leave it be
  Reading now = Read();
  if (now.state == Reading::Unreadable) return Failed("cannot read " + now.error);
  if (now.state == Reading::Damaged && !MoveAside()) return Failed(*readError_);
  // Damaged since this run read it: what this run knows is the best left.
  std::map<std::string, int> merged = now.state == Reading::Damaged ? values_ : std::move(now.values);
  bool changed = now.state == Reading::Damaged;  // moved aside: nothing is there
  for (const auto& [k, v] : unsaved_) {
    if (!v) {
      changed |= merged.erase(k) > 0;
      continue;
    }
    auto [it, added] = merged.try_emplace(k, *v);
    changed |= added || it->second != *v;
    it->second = *v;
  }
  values_ = merged;
  if (!changed) {
    unsaved_.clear();
    writeError_.reset();
    return;
  }
  std::optional<std::string> error = AtomicFile::Write(path_, FormatStoreText(values_));
  if (error) return Failed(*error);
  unsaved_.clear();
  writeError_.reset();
}

// Said once per run of failures, so a full disk does not flood the console.
void FileKeyValueStore::Failed(const std::string& error) {
  if (!writeError_) Say("save file: " + error);
  writeError_ = error;
}

}  // namespace gf
