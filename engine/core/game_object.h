/*
 * Ties each object to one Scene, which creates it through the private constructor and is told of
 * added and removed components. AddComponent works out at compile time which callbacks a type
 * overrides and hands that mask on, so the scene lists a behaviour only for the per-frame calls it
 * needs. Lookups use dynamic_cast, so asking for a base class also finds components derived from
 * it, and they move up or down through the transforms. The pointers returned own nothing: keep a
 * Ref where the target may be removed.
 */
#pragma once
// A game object: name, tag, layer, active flag, a transform and its components.

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/component.h"
#include "engine/core/transform.h"

namespace engine {

class Scene;

class GameObject final : public Object {
 public:
  ~GameObject() override;

  std::string name;
  int layer = 0;

  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  Transform& transform() const { return *transform_; }
  Scene& scene() const { return *scene_; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Adds a component. `init` (optional) sets fields before Awake, as the editor would.
  template <class T, class Init = std::nullptr_t>
  T* AddComponent(Init init = nullptr);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object and its descendants, depth first; inactive ones only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // This object and its ancestors, nearest first.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;

  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }
  // The callbacks (CallbackBit) that some behaviour on this object overrides.
  std::uint32_t overriddenCallbacks() const { return callbacks_; }

  // Scene-wide searches; they see active objects only.
  static GameObject* Find(std::string_view name);
  static GameObject* FindWithTag(std::string_view tag);
  static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

 private:
  friend class Scene;
  GameObject(Scene& scene, std::string name);
  void AttachComponent(std::unique_ptr<Component> component, std::uint32_t callbackMask);
  void RemoveComponent(Component* component);

  Scene* scene_;
  // Held apart from components_, so a loop over components() does not meet the transform.
  std::unique_ptr<Transform> transform_;
  std::vector<std::unique_ptr<Component>> components_;
  // Union of the callback masks of the attached behaviours, rebuilt when a component is removed.
  std::uint32_t callbacks_ = 0;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  // Cached by the scene: true while this object and its ancestors are all switched on. Under an
  // inactive parent it is false even when activeSelf_ is true.
  bool activeInHierarchy_ = true;
  // Set by the scene's DontDestroyOnLoad; Clear(false) then skips this root and with it the
  // children.
  bool persistent_ = false;
  // Slot in the scene's object list, through which the object is freed; renumbered after removals.
  std::size_t sceneIndex_ = 0;

 public:
  std::int64_t tagSlot_ = -1;  // position in the scene's tag index
};

// Creates an object in the live scene (at the root, active).
GameObject* CreateGameObject(std::string name = "GameObject");
// Removes an object (with its children) or a component at the end of this frame, or after
// `delaySeconds` of game time.
void Destroy(Object* object, float delaySeconds = 0.0f);
// An empty handle gives a null pointer, which Destroy ignores.
template <class T>
void Destroy(const Ref<T>& ref, float delaySeconds = 0.0f) {
  Destroy(static_cast<Object*>(ref.get()), delaySeconds);
}
// Keeps a root object (and its children) alive across scene loads.
void DontDestroyOnLoad(GameObject* object);

// --- template definitions ----------------------------------------------------------------

namespace detail {
// Compares member pointer types, with no object needed. If T only inherits Update, &T::Update has
// the type of a Behaviour member and the bit stays clear; if T or a class between them declares
// it, the type names that class and the bit is set. T must therefore leave these names accessible
// and not overloaded, or the comparison does not compile. A type that is not a Behaviour gets 0.
template <class T>
constexpr std::uint32_t CallbackMaskOf() {
  std::uint32_t mask = 0;
  if constexpr (std::is_base_of_v<Behaviour, T>) {
    using B = Behaviour;
    if constexpr (!std::is_same_v<decltype(&T::Update), decltype(&B::Update)>) mask |= kCallUpdate;
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), decltype(&B::LateUpdate)>) mask |= kCallLateUpdate;
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), decltype(&B::FixedUpdate)>) mask |= kCallFixedUpdate;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerEnter), decltype(&B::OnTriggerEnter)>)
      mask |= kCallTriggerEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerStay), decltype(&B::OnTriggerStay)>) mask |= kCallTriggerStay;
    if constexpr (!std::is_same_v<decltype(&T::OnTriggerExit), decltype(&B::OnTriggerExit)>) mask |= kCallTriggerExit;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionEnter), decltype(&B::OnCollisionEnter)>)
      mask |= kCallCollisionEnter;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionStay), decltype(&B::OnCollisionStay)>)
      mask |= kCallCollisionStay;
    if constexpr (!std::is_same_v<decltype(&T::OnCollisionExit), decltype(&B::OnCollisionExit)>)
      mask |= kCallCollisionExit;
  }
  return mask;
}
}  // namespace detail

template <class T, class Init>
T* GameObject::AddComponent(Init init) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
  static_assert(!std::is_same_v<T, Transform>, "every object already has a transform");
  auto owned = std::unique_ptr<T>(new T());
  T* component = owned.get();
  if constexpr (!std::is_same_v<Init, std::nullptr_t>) {
    // Set early so that init can reach the game object through the component. The component is not
    // in components_ yet, so GetComponent does not find it during init.
    static_cast<Component*>(component)->gameObject_ = this;
    init(*component);
  }
  // Awake may run inside this call: outside a build, an active object's behaviour has already
  // woken when AddComponent returns.
  AttachComponent(std::move(owned), detail::CallbackMaskOf<T>());
  return component;
}

template <class T>
T* GameObject::GetComponent() const {
  // The transform needs its own branch because it is not in components_.
  if constexpr (std::is_same_v<T, Transform>) {
    return transform_.get();
  } else {
    for (const auto& c : components_) {
      // Components are tried in the order they were added, so the first match is the oldest.
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    }
    return nullptr;
  }
}

template <class T>
std::vector<T*> GameObject::GetComponents() const {
  std::vector<T*> found;
  for (const auto& c : components_) {
    if (auto* t = dynamic_cast<T*>(c.get())) found.push_back(t);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  // Stopping here skips no active descendant, since below an inactive object everything is
  // inactive too.
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (Transform* child : transform_->children()) {
    if (T* t = child->gameObject().template GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> found;
  if (!includeInactive && !activeInHierarchy_) return found;
  for (T* t : GetComponents<T>()) found.push_back(t);
  for (Transform* child : transform_->children()) {
    for (T* t : child->gameObject().template GetComponentsInChildren<T>(includeInactive)) found.push_back(t);
  }
  return found;
}

template <class T>
T* GameObject::GetComponentInParent(bool includeInactive) const {
  // An inactive object is passed over without ending the walk, because an ancestor further up may
  // still be active. The search starts at this object itself.
  for (const Transform* t = transform_.get(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (!includeInactive && !go.activeInHierarchy()) continue;
    if (T* c = go.GetComponent<T>()) return c;
  }
  return nullptr;
}

// These forwards go through gameObject_, which is set only after the component's constructor has
// finished, so a constructor must not call them.
template <class T>
T* Component::GetComponent() const {
  return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return gameObject_->GetComponentInParent<T>(includeInactive);
}

}  // namespace engine
