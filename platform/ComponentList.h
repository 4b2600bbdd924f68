// A node's owned components. Most nodes carry one, so the first lives in
// the node itself and only a second one moves the list to the heap.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Component.h"

namespace gf {

class ComponentList {
 public:
  using Owned = std::unique_ptr<Component>;

  size_t size() const { return heap_.empty() ? (single_ ? 1 : 0) : heap_.size(); }
  bool empty() const { return size() == 0; }

  Owned* begin() { return heap_.empty() ? &single_ : heap_.data(); }
  Owned* end() { return begin() + size(); }
  const Owned* begin() const { return heap_.empty() ? &single_ : heap_.data(); }
  const Owned* end() const { return begin() + size(); }
  const Owned& operator[](size_t i) const { return begin()[i]; }

  // Room for `count` without growing; one component needs none.
  void reserve(size_t count) {
    if (count > 1) heap_.reserve(count);
  }

  void push_back(Owned component) {
    if (heap_.empty() && !single_) {
      single_ = std::move(component);
      return;
    }
    if (heap_.empty()) heap_.push_back(std::move(single_));
    heap_.push_back(std::move(component));
  }

  void erase(const Owned* at) {
    if (heap_.empty()) {
      single_.reset();
      return;
    }
    heap_.erase(heap_.begin() + (at - heap_.data()));
  }

 private:
  // Held here while the heap list is empty; null once the heap list is used.
  Owned single_;
  std::vector<Owned> heap_;
};

}  // namespace gf
