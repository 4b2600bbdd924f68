// Writes JSON straight to a stream as it goes, in the compact form the
// driver's readers know (no spaces, numbers as nlohmann::json prints them),
// so that a dump of a big board never stands whole in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace gf {

class JsonWriter final {
 public:
  explicit JsonWriter(std::ostream& out) : out_(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The name of the next value of the object being written.
  JsonWriter& Key(std::string_view key);

  void Null();
  void Bool(bool value);
  void Int(int64_t value);
  void Uint(uint64_t value);
  // A float is widened to double first, as nlohmann::json stores it.
  void Number(double value);
  // Text that is not UTF-8 is written with replacement characters.
  void String(std::string_view value);
  // A small value already built as nlohmann::json, written whole.
  void Json(const nlohmann::json& value);

 private:
  void Separate();
  void Open(char bracket);
  void Close(char bracket);

  std::ostream& out_;
  // Per open object or array: whether a member has been written yet.
  std::vector<bool> filled_;
  bool afterKey_ = false;
};

// An object whose members are given in any order and written in the order of
// their keys, as nlohmann::json's own objects are; a key given twice keeps
// its last value. For the dump's small objects, where that order is the
// readers' contract and a hand-kept order would be easy to break.
class SortedObject final {
 public:
  using Member = std::function<void(JsonWriter&)>;
  void Add(std::string key, Member write);
  void Write(JsonWriter& out) const;

 private:
  std::vector<std::pair<std::string, Member>> members_;
};

}  // namespace gf
