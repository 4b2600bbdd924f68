// A node's owned components. Most nodes carry one, so the first lives in
// the node itself and only a second one moves the list to the heap. Small,
// as every node holds one: a big board's frame walks thousands of nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/scene/Component.h"

namespace gf {

class ComponentList {
 public:
  using Owned = std::unique_ptr<Component>;

  ComponentList() = default;
  ComponentList(const ComponentList&) = delete;
  ComponentList& operator=(const ComponentList&) = delete;
  // First to last, as the components were added.
  ~ComponentList() {
    for (uint32_t i = 0; i < size_; ++i) begin()[i].reset();
    delete[] heap_;
  }

  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }

  Owned* begin() { return heap_ ? heap_ : &single_; }
  Owned* end() { return begin() + size_; }
  const Owned* begin() const { return heap_ ? heap_ : &single_; }
  const Owned* end() const { return begin() + size_; }
  const Owned& operator[](size_t i) const { return begin()[i]; }

  // Room for `count` without growing; one component needs none.
  void reserve(size_t count) {
    if (count > Capacity()) Grow(count);
  }

  void push_back(Owned component) {
    if (size_ == Capacity()) Grow(size_ * 2);
    begin()[size_++] = std::move(component);
  }

  // The later ones move up a place, as in a vector.
  void insert(size_t at, Owned component) {
    push_back(std::move(component));
    Owned* items = begin();
    for (size_t i = size_ - 1; i > at; --i) std::swap(items[i], items[i - 1]);
  }

  void erase(const Owned* at) {
    Owned* items = begin();
    for (size_t i = static_cast<size_t>(at - items); i + 1 < size_; ++i) items[i] = std::move(items[i + 1]);
    items[--size_].reset();
  }

 private:
  size_t Capacity() const { return heap_ ? capacity_ : 1; }

  void Grow(size_t count) {
    Owned* grown = new Owned[count];
    for (uint32_t i = 0; i < size_; ++i) grown[i] = std::move(begin()[i]);
    delete[] heap_;  // its entries were moved out: all empty
    heap_ = grown;
    capacity_ = static_cast<uint32_t>(count);
  }

  // Held here while the heap list is not used.
  Owned single_;
  Owned* heap_ = nullptr;  // owns capacity_ entries, once a second came
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace gf
