// A map from a particle's random seed to a small value, with its room taken
// once: open addressing in a fixed table, so that a flight in progress never
// allocates. Clear keeps the room.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gf {

template <class T>
class SeedMap {
 public:
  // Room for at least `count` keys without growing.
  void reserve(size_t count) {
    size_t capacity = 16;
    while (capacity < count * 2) capacity *= 2;
    if (capacity > keys_.size()) Rehash(capacity);
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  T* find(uint32_t key) {
    if (keys_.empty()) return nullptr;
    for (size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (!used_[i]) return nullptr;
      if (keys_[i] == key) return &values_[i];
    }
  }
  bool contains(uint32_t key) { return find(key) != nullptr; }

  // Stores `value` under `key`, replacing any earlier value.
  void insert(uint32_t key, const T& value) {
    if ((size_ + 1) * 2 > keys_.size()) Rehash(keys_.empty() ? 16 : keys_.size() * 2);
    for (size_t i = Home(key);; i = (i + 1) & Mask()) {
      if (!used_[i]) {
        used_[i] = 1;
        keys_[i] = key;
        values_[i] = value;
        ++size_;
        return;
      }
      if (keys_[i] == key) {
        values_[i] = value;
        return;
      }
    }
  }

  void clear() {
    if (size_ == 0) return;
    std::fill(used_.begin(), used_.end(), uint8_t{0});
    size_ = 0;
  }

 private:
  size_t Mask() const { return keys_.size() - 1; }
  // Seeds are random already, but a multiplicative mix spreads sequential
  // ones too.
  size_t Home(uint32_t key) const { return (key * 2654435761u) & Mask(); }

  void Rehash(size_t capacity) {
    std::vector<uint32_t> oldKeys = std::move(keys_);
    std::vector<T> oldValues = std::move(values_);
    std::vector<uint8_t> oldUsed = std::move(used_);
    keys_.assign(capacity, 0);
    values_.assign(capacity, T{});
    used_.assign(capacity, 0);
    size_ = 0;
    for (size_t i = 0; i < oldKeys.size(); ++i)
      if (oldUsed[i]) insert(oldKeys[i], oldValues[i]);
  }

  std::vector<uint32_t> keys_;
  std::vector<T> values_;
  std::vector<uint8_t> used_;
  size_t size_ = 0;
};

}  // namespace gf
