/*
 * Makes game objects and reports their changes to the scene. Tag, active flag and components are
 * changed here first; the Scene is then told, and it updates its indexes and runs the callbacks.
 * The static searches and free functions work on the scene of Runtime::Current(), so they need a
 * live runtime. A delayed Destroy waits in the scheduler and ends in the same scene call as an
 * immediate one.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace engine {

GameObject::GameObject(Scene& scene, std::string objectName)
    : name(std::move(objectName)), scene_(&scene), transform_(new Transform()) {
  // The transform is attached here and not through AttachComponent, so it is missing from
  // components_ and the scene gets no OnComponentAdded for it.
  static_cast<Component*>(transform_.get())->gameObject_ = this;
}

GameObject::~GameObject() {
  // Components go first (they may still look at the transform while they are freed).
  components_.clear();
}

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  std::string old = std::move(tag_);
  tag_ = std::move(tag);
  scene_->OnTagChanged(*this, old);
}

void GameObject::SetActive(bool active) {
  if (active == activeSelf_) return;
  activeSelf_ = active;
  scene_->OnActiveChanged(*this);
}

// Back pointer, mask and list entry must be in place before OnComponentAdded, which may run Awake
// at once, and Awake may look up this very component.
void GameObject::AttachComponent(std::unique_ptr<Component> component, std::uint32_t callbackMask) {
  Component* c = component.get();
  c->gameObject_ = this;
  if (auto* b = dynamic_cast<Behaviour*>(c)) b->callbackMask_ = callbackMask;
  callbacks_ |= callbackMask;
  components_.push_back(std::move(component));
  scene_->OnComponentAdded(*c);
}

void GameObject::RemoveComponent(Component* component) {
  const auto it =
      std::find_if(components_.begin(), components_.end(), [component](const auto& p) { return p.get() == component; });
  if (it == components_.end()) return;
  if (auto* b = dynamic_cast<Behaviour*>(component)) {
    if (b->enabledCalled_) scene_->DisableBehaviour(*b);
    // Routines stop before OnDestroy, and again after it in case OnDestroy started new ones.
    scene_->scheduler().StopAllOwnedBy(b, Scheduler::Kind::All);
    if (b->awoken_) b->OnDestroy();
    scene_->scheduler().StopAllOwnedBy(b, Scheduler::Kind::All);
    scene_->Unregister(*b);
  }
  scene_->OnComponentRemoved(*component);
  // Find again: OnDestroy may have added components.
  const auto again =
      std::find_if(components_.begin(), components_.end(), [component](const auto& p) { return p.get() == component; });
  if (again != components_.end()) components_.erase(again);
  // Rebuilt from what is left, because behaviours can share a bit: with masks 1 and 3, removing
  // the second must leave 1, not 0.
  callbacks_ = 0;
  for (const auto& c : components_) {
    if (const auto* b = dynamic_cast<const Behaviour*>(c.get())) callbacks_ |= b->overriddenCallbacks();
  }
}

GameObject* GameObject::Find(std::string_view name) { return Runtime::Current().scene().FindByName(name); }
GameObject* GameObject::FindWithTag(std::string_view tag) { return Runtime::Current().scene().FindWithTag(tag); }
std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
  return Runtime::Current().scene().FindAllWithTag(tag);
}

GameObject* CreateGameObject(std::string name) { return Runtime::Current().scene().CreateGameObject(std::move(name)); }

void Destroy(Object* object, float delaySeconds) {
  if (!object) return;
  Runtime& rt = Runtime::Current();
  if (delaySeconds <= 0.0f) {
    rt.scene().Destroy(object);
    return;
  }
  // A weak handle, since the target may be removed by other means before the delay runs out.
  Ref<Object> target(object);
  rt.scheduler().Invoke(
      [target] {
        if (Object* o = target.get()) Runtime::Current().scene().Destroy(o);
      },
      delaySeconds, 0.0f, nullptr);
}

void DontDestroyOnLoad(GameObject* object) { Runtime::Current().scene().DontDestroyOnLoad(object); }

}  // namespace engine
