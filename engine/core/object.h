#pragma once
// Base of everything that lives in a scene, and the weak handle that refers to it.
//
// Objects are owned by their scene (a game object by the scene, a component by its game object).
// Everything else refers to them through Ref<T>, which reads as empty once the target is gone,
// because the game tests for absence everywhere instead of trusting that a target still exists.

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>

namespace engine {

class Object;

namespace detail {
// Shared between an object and every handle to it; cleared when the object is removed.
struct Lifeline {
  Object* target = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  std::uint64_t GetInstanceID() const { return instanceId_; }
  // True once Destroy was called; the object stays usable until the end of the frame.
  bool IsDestroyPending() const { return destroyPending_; }

 private:
  template <class T>
  friend class Ref;
  friend class Scene;
  friend class GameObject;

  std::shared_ptr<detail::Lifeline> lifeline_;
  std::uint64_t instanceId_;
  bool destroyPending_ = false;
};

// A weak handle to an object. Empty when default-made, when made from nullptr, and after the
// target has been removed from its scene.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: implicit on purpose, like a pointer
  Ref(T* target) {        // NOLINT
    if (target) lifeline_ = static_cast<const Object*>(target)->lifeline_;
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}  // NOLINT

  T* get() const {
    if (!lifeline_ || !lifeline_->target) return nullptr;
    return static_cast<T*>(lifeline_->target);
  }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  void reset() { lifeline_.reset(); }

  template <class U>
  bool operator==(const Ref<U>& other) const {
    return static_cast<const void*>(get()) == static_cast<const void*>(other.get());
  }
  bool operator==(const T* other) const { return get() == other; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::shared_ptr<detail::Lifeline> lifeline_;
};

// A handle or pointer reads as alive when it points at an object that still exists.
template <class T>
bool Alive(const Ref<T>& ref) {
  return static_cast<bool>(ref);
}

}  // namespace engine
