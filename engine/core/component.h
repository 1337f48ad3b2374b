#pragma once
// A component: a piece of behaviour or data attached to one game object.

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/object.h"

namespace engine {

class GameObject;
class Transform;

class Component : public Object {
 public:
  GameObject& gameObject() const { return *gameObject_; }
  Transform& transform() const;
  const std::string& name() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view tag) const;

  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

 protected:
  Component() = default;

 private:
  friend class GameObject;
  friend class Scene;
  GameObject* gameObject_ = nullptr;

 public:
  std::int64_t bucketSlot_ = -1;  // position in the scene's type index
};

}  // namespace engine
