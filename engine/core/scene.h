#pragma once
// The live world: owns every game object, indexes them by tag and component type, runs the
// lifecycle callbacks and removes destroyed objects at the end of the frame.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/slot_list.h"

namespace engine {

class Scheduler;

// A template: a named builder that makes a fresh hierarchy under the root it is given.
struct Template {
  std::string name;
  std::function<void(GameObject& root)> build;
  explicit operator bool() const { return static_cast<bool>(build); }
};

class Scene {
 public:
  explicit Scene(Scheduler& scheduler);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  GameObject* CreateGameObject(std::string name);
  // Makes the template's hierarchy; its root takes the template's name plus "(Clone)".
  GameObject* Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr);
  void Destroy(Object* object);
  void DontDestroyOnLoad(GameObject* object);

  GameObject* FindByName(std::string_view name) const;
  // Every object of that name in creation order; inactive ones only when asked.
  std::vector<GameObject*> FindAllByName(std::string_view name, bool includeInactive) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindAllWithTag(std::string_view tag) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const;
  // Calls fn(T&) for each component FindObjectsOfType would list, without making the list (the
  // window walks its renderers every frame). fn must not add or remove components.
  template <class T, class Fn>
  void ForEachObjectOfType(Fn&& fn, bool includeInactive = false) const;
  std::size_t objectCount() const { return liveObjects_; }
  std::vector<GameObject*> RootObjects() const;

  // While a build is open, Awake waits: builders set fields first, as the editor would.
  void BeginBuild() { ++buildDepth_; }
  void EndBuild();

  // Frame phases, called by the runtime.
  void RunPendingStarts();
  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void RemoveDestroyed();
  void SendApplicationPause(bool paused);
  void SendApplicationQuit();
  // Destroys every object that is not persistent (a scene load), or everything.
  void Clear(bool includePersistent);
  // True while Clear runs: what is destroyed now goes with its scene, not by the game's doing.
  bool unloading() const { return clearing_; }
  bool hasPendingDestroys() const { return !pendingDestroy_.empty(); }

  Scheduler& scheduler() const { return scheduler_; }

 private:
  friend class GameObject;
  friend class Behaviour;
  friend class Transform;

  using ComponentList = detail::SlotList<Component, &Component::bucketSlot_>;
  using TaggedList = detail::SlotList<GameObject, &GameObject::tagSlot_>;
  struct TypeBucket {
    std::type_index type;
    ComponentList items;
    std::unordered_map<std::type_index, bool> isA;  // cached "every item here is a T"
  };
  struct CallbackList {
    std::vector<Behaviour*> items;
    std::size_t holes = 0;
  };

  // Component bookkeeping, driven by GameObject.
  void OnComponentAdded(Component& c);
  void OnComponentRemoved(Component& c);
  void OnTagChanged(GameObject& go, const std::string& oldTag);
  void OnActiveChanged(GameObject& go);
  // Marks `go` and its active children active in the hierarchy, parents first.
  void MarkActive(GameObject& go, std::vector<Ref<GameObject>>& activated);
  void Awaken(Behaviour& b);
  void EnableBehaviour(Behaviour& b);
  void DisableBehaviour(Behaviour& b);
  void Register(Behaviour& b);
  void Unregister(Behaviour& b);
  void QueueStart(Behaviour& b);
  void RunList(int which);
  void Compact(int which);
  void DestroyNow(GameObject& go);
  void TearDown(GameObject& go);
  void ForEachBehaviour(const std::function<void(Behaviour&)>& fn, bool activeOnly);

  template <class T>
  bool BucketIs(TypeBucket& bucket) const;

  Scheduler& scheduler_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // roots and children alike; null = removed
  std::size_t liveObjects_ = 0;
  std::unordered_map<std::string, TaggedList> tags_;
  mutable std::vector<TypeBucket> buckets_;
  std::unordered_map<std::type_index, std::size_t> bucketOf_;
  CallbackList lists_[3];
  std::vector<Ref<Behaviour>> pendingStart_;
  std::vector<Ref<Behaviour>> pendingAwake_;
  std::vector<Ref<Object>> pendingDestroy_;
  int buildDepth_ = 0;
  bool clearing_ = false;
  bool iterating_[3] = {false, false, false};
};

template <class T>
bool Scene::BucketIs(TypeBucket& bucket) const {
  const std::type_index want(typeid(T));
  if (bucket.type == want) return true;
  const auto cached = bucket.isA.find(want);
  if (cached != bucket.isA.end()) return cached->second;
  Component* sample = bucket.items.first();
  if (!sample) return false;  // decide once an item exists
  const bool is = dynamic_cast<T*>(sample) != nullptr;
  bucket.isA.emplace(want, is);
  return is;
}

template <class T>
T* Scene::FindObjectOfType(bool includeInactive) const {
  for (auto& bucket : buckets_) {
    if (bucket.items.empty() || !BucketIs<T>(bucket)) continue;
    for (Component* c : bucket.items.items()) {
      if (!c || c->IsDestroyPending()) continue;
      if (includeInactive || c->gameObject().activeInHierarchy()) return dynamic_cast<T*>(c);
    }
  }
  return nullptr;
}

template <class T, class Fn>
void Scene::ForEachObjectOfType(Fn&& fn, bool includeInactive) const {
  for (auto& bucket : buckets_) {
    if (bucket.items.empty() || !BucketIs<T>(bucket)) continue;
    const bool exact = bucket.type == std::type_index(typeid(T));
    for (Component* c : bucket.items.items()) {
      if (!c || c->IsDestroyPending()) continue;
      if (!includeInactive && !c->gameObject().activeInHierarchy()) continue;
      fn(exact ? *static_cast<T*>(c) : *dynamic_cast<T*>(c));
    }
  }
}

template <class T>
std::vector<T*> Scene::FindObjectsOfType(bool includeInactive) const {
  std::vector<T*> found;
  ForEachObjectOfType<T>([&found](T& c) { found.push_back(&c); }, includeInactive);
  return found;
}

}  // namespace engine
