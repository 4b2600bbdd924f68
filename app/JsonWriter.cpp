/*
 * Streams JSON piece by piece, remembering just the open brackets and whether a key awaits its
 * value. Keys, values and opening brackets pass through Separate, which settles the comma, so
 * callers give matching Begin and End calls and nothing more. SortedObject keeps callbacks and
 * runs them in key order.
 */
#include "app/JsonWriter.h"

#include <algorithm>
#include <charconv>

namespace gf {
namespace {

// Scalars go through nlohmann::json itself, so that their text is its own to
// the last digit and escape.
void Scalar(std::ostream& out, const nlohmann::json& value) {
  out << value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whole numbers in plain digits whatever the stream's locale.
template <class T>
void Digits(std::ostream& out, T value) {
  // The longest 64-bit value takes 20 characters, sign included; to_chars adds no terminator,
  // hence the explicit length.
  char text[24];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  out.write(text, end - text);
}

}  // namespace

// In {"a":1,"b":2}, "a" finds the top flag false and sets it, 1 follows a key and so gets no
// comma, and "b" finds the flag true and writes one.
void JsonWriter::Separate() {
  if (afterKey_) {
    afterKey_ = false;
    return;
  }
  if (filled_.empty()) return;
  if (filled_.back()) out_ << ',';
  filled_.back() = true;
}

void JsonWriter::Open(char bracket) {
  Separate();
  out_ << bracket;
  filled_.push_back(false);
}

void JsonWriter::Close(char bracket) {
  // Needs an open bracket, since pop_back on an empty vector is undefined.
  filled_.pop_back();
  out_ << bracket;
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  Scalar(out_, nlohmann::json(std::string(key)));
  out_ << ':';
  afterKey_ = true;
  return *this;
}

void JsonWriter::Null() {
  Separate();
  out_ << "null";
}

void JsonWriter::Bool(bool value) {
  Separate();
  out_ << (value ? "true" : "false");
}

void JsonWriter::Int(int64_t value) {
  Separate();
  Digits(out_, value);
}

void JsonWriter::Uint(uint64_t value) {
  Separate();
  Digits(out_, value);
}

void JsonWriter::Number(double value) {
  Separate();
  Scalar(out_, nlohmann::json(value));
}

void JsonWriter::String(std::string_view value) {
  Separate();
  Scalar(out_, nlohmann::json(std::string(value)));
}

void JsonWriter::Json(const nlohmann::json& value) {
  Separate();
  Scalar(out_, value);
}

void SortedObject::Add(std::string key, Member write) {
  for (auto& member : members_)
    if (member.first == key) {
      member.second = std::move(write);
      return;
    }
  members_.emplace_back(std::move(key), std::move(write));
}

void SortedObject::Write(JsonWriter& out) const {
  // Pointers spare copying the callbacks; Add keeps keys unique, so the sort has one possible
  // result.
  std::vector<const std::pair<std::string, Member>*> order;
  order.reserve(members_.size());
  for (const auto& member : members_) order.push_back(&member);
  std::sort(order.begin(), order.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  out.BeginObject();
  for (const auto* member : order) {
    out.Key(member->first);
    member->second(out);
  }
  out.EndObject();
}

}  // namespace gf
