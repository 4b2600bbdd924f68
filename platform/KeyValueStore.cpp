#include "platform/KeyValueStore.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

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

void FileKeyValueStore::Load() {
  std::ifstream in(path_, std::ios::binary);
  if (!in) return;  // missing: defaults
  std::ostringstream text;
  text << in.rdbuf();
  in.close();
  if (auto read = ParseStoreText(text.str())) {
    values_ = std::move(*read);
    return;
  }
  // Keep the player's file: move it aside so the next write cannot replace it.
  std::string aside = path_ + ".damaged";
  for (int n = 1; std::filesystem::exists(aside); ++n) aside = path_ + ".damaged." + std::to_string(n);
  std::error_code ec;
  std::filesystem::rename(path_, aside, ec);
  if (!ec) movedAside_ = aside;
}

void FileKeyValueStore::SetInt(const std::string& key, int value) {
  if (!IsStorableKey(key)) return;
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = value;
  Save();
}

bool FileKeyValueStore::Save() {
  std::optional<std::string> error = Write();
  // Said once per run of failures, so a full disk does not flood the console.
  if (error && !writeError_) std::cerr << "save file: " << *error << '\n';
  writeError_ = std::move(error);
  return !writeError_;
}

std::optional<std::string> FileKeyValueStore::Write() const {
  const std::string body = FormatStoreText(values_);

  const std::string temp = path_ + ".tmp";
  std::FILE* f = std::fopen(temp.c_str(), "wb");
  if (!f) return "cannot write " + temp + ": " + std::strerror(errno);
  // On disk before the rename, so a crash leaves the old file or the new one.
  const bool written = std::fwrite(body.data(), 1, body.size(), f) == body.size() &&
                       std::fflush(f) == 0 && fsync(fileno(f)) == 0;
  const bool closed = std::fclose(f) == 0;
  std::error_code ec;
  if (!written || !closed) {
    std::filesystem::remove(temp, ec);
    return "cannot write " + temp;
  }
  std::filesystem::rename(temp, path_, ec);
  if (ec) {
    std::filesystem::remove(temp, ec);
    return "cannot replace " + path_ + ": " + ec.message();
  }
  return std::nullopt;
}

}  // namespace gf
