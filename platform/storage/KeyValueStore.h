// Persistent integers by string key. The file store writes atomically and
// never loses a damaged file unseen; the memory store serves tests.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace gf {

class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  virtual int GetInt(const std::string& key, int fallback = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual const std::map<std::string, int>& All() const = 0;
  // Several keys set (a value) or removed (none) in one write, so that a
  // record spread over keys is never left half-written.
  using Changes = std::map<std::string, std::optional<int>>;
  virtual void Update(const Changes& changes) = 0;
};

// The stores' text: a header line, then "key value" lines. Parsing fails
// whole on any damage, so a half-read store is never taken for the player's.
std::string FormatStoreText(const std::map<std::string, int>& values);
std::optional<std::map<std::string, int>> ParseStoreText(const std::string& text);
// Keys that the text can hold: UTF-8 text without spaces, line breaks or
// other control characters.
bool IsStorableKey(const std::string& key);

class MemoryKeyValueStore : public KeyValueStore {
 public:
  MemoryKeyValueStore() = default;
  explicit MemoryKeyValueStore(std::map<std::string, int> values) : values_(std::move(values)) {}
  int GetInt(const std::string& key, int fallback = 0) const override;
  void SetInt(const std::string& key, int value) override { values_[key] = value; }
  bool HasKey(const std::string& key) const override { return values_.count(key) > 0; }
  const std::map<std::string, int>& All() const override { return values_; }
  void Update(const Changes& changes) override;

 protected:
  std::map<std::string, int> values_;
};

// A text file of "key value" lines. A missing file reads as empty; a damaged
// one reads as empty and is renamed aside (its path gains ".damaged") before
// anything is written over it. A file that is there but cannot be read (or is
// not a regular file) is left alone: the store runs in memory and never writes.
// Every SetInt rewrites the file atomically (see AtomicFile) over a fresh
// read of it, changing only the keys this run set, so two copies of the game
// on one store keep each other's switches; a symbolic link is written through.
// Problems are said once each on standard error, after the program's name.
class FileKeyValueStore final : public MemoryKeyValueStore {
 public:
  explicit FileKeyValueStore(std::string path);
  void SetInt(const std::string& key, int value) override { Update({{key, value}}); }
  void Update(const Changes& changes) override;

  // Why `path` cannot serve as a store (it names something other than a
  // regular file, following links); nothing when it can or is missing.
  static std::optional<std::string> CheckPath(const std::string& path);

  const std::string& Path() const { return path_; }
  // Where a damaged file was moved, if it was.
  const std::optional<std::string>& MovedAside() const { return movedAside_; }
  // Why an existing file could not be read; the store then writes nothing.
  const std::optional<std::string>& ReadError() const { return readError_; }
  // The last write failure, for the platform to report.
  const std::optional<std::string>& WriteError() const { return writeError_; }

 private:
  struct Reading {
    enum State { Missing, Whole, Damaged, Unreadable } state;
    std::map<std::string, int> values;
    std::string error;
  };
  Reading Read() const;
  void Load();
  bool MoveAside();
  void Failed(const std::string& error);

  std::string path_;
  // What this run set that is not on disk yet (a write failed).
  Changes unsaved_;
  std::optional<std::string> movedAside_;
  std::optional<std::string> readError_;
  std::optional<std::string> writeError_;
};

}  // namespace gf
