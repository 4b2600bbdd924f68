// Weak references to scene objects: a Ref reads as empty once its object has
// been destroyed, so nothing the game keeps can dangle.
#pragma once

#include <cstddef>
#include <memory>

namespace gf {

// Base of everything a Ref can point at. The shared token is cleared by the
// destructor; Refs hold the token, never the object.
class Object {
 public:
  Object() : token_(std::make_shared<Object*>(this)) {}
  virtual ~Object() { *token_ = nullptr; }
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::shared_ptr<Object*>& Token() const { return token_; }

 private:
  std::shared_ptr<Object*> token_;
};

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {
    if (object) token_ = static_cast<const Object*>(object)->Token();
  }
  Ref(T& object) : Ref(&object) {}

  T* Get() const { return token_ && *token_ ? static_cast<T*>(*token_) : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }
  void Reset() { token_.reset(); }

  // True when this Ref was set to an object, whether or not it is still alive.
  bool WasSet() const { return token_ != nullptr; }

 private:
  std::shared_ptr<Object*> token_;
};

}  // namespace gf
