// Weak references to scene objects: a Ref reads as empty once its object has
// been destroyed, so nothing the game keeps can dangle.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "platform/core/SlotPool.h"

namespace gf {

class Object;

// The slot that an object and every Ref to it share: the object while it
// lives, null after. It goes back to its pool once nobody holds it. Refs
// belong to the game's one thread, so the count is a plain integer.
struct RefToken {
  Object* object = nullptr;
  uint32_t holders = 0;

  static RefToken& Acquire(Object& object);  // held once, by the caller
  static void Release(RefToken& token);
};

// Base of everything a Ref can point at. The token is made when the first
// Ref is taken, so the many objects nobody refers to never pay for one; the
// destructor clears it.
class Object {
 public:
  Object() = default;
  virtual ~Object() {
    if (token_) {
      token_->object = nullptr;
      RefToken::Release(*token_);
    }
  }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Nodes and components come from the slot pools: a board's tiles then lie
  // in memory in the order they were built, whatever was freed before. The
  // sized delete of a virtual destructor gives back the object's own size.
  static void* operator new(size_t size) { return SlotPool::Take(size); }
  static void operator delete(void* p, size_t size) noexcept { SlotPool::Give(p, size); }
  // An over-aligned kind keeps to the heap, which honours its alignment.
  static void* operator new(size_t size, std::align_val_t align) { return ::operator new(size, align); }
  // The heap's unsized forms: not every compiler declares its sized ones.
  static void operator delete(void* p, size_t, std::align_val_t align) noexcept {
    ::operator delete(p, align);
  }

  RefToken& Token() const {
    if (!token_) token_ = &RefToken::Acquire(const_cast<Object&>(*this));
    return *token_;
  }

 private:
  mutable RefToken* token_ = nullptr;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) Hold(&static_cast<const Object*>(object)->Token());
  }
  Ref(T& object) : Ref(&object) {}
  Ref(const Ref& other) { Hold(other.token_); }
  Ref(Ref&& other) noexcept : token_(other.token_) { other.token_ = nullptr; }
  Ref& operator=(const Ref& other) {
    if (this != &other) {
      Reset();
      Hold(other.token_);
    }
    return *this;
  }
  Ref& operator=(Ref&& other) noexcept {
    if (this != &other) {
      Reset();
      token_ = other.token_;
      other.token_ = nullptr;
    }
    return *this;
  }
  ~Ref() { Reset(); }

  T* Get() const { return token_ && token_->object ? static_cast<T*>(token_->object) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() {
    if (token_) RefToken::Release(*token_);
    token_ = nullptr;
  }

  // True when this Ref was set to an object, whether or not it is still alive.
  bool WasSet() const { return token_ != nullptr; }
  // The slot this Ref shares with its object. It stays with that object
  // while the object lives, so an equal slot names the same object as long
  // as the caller knows that object to be alive.
  const RefToken* Slot() const { return token_; }

 private:
  void Hold(RefToken* token) {
    token_ = token;
    if (token_) ++token_->holders;
  }

  RefToken* token_ = nullptr;
};

}  // namespace gf
