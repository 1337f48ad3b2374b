/*
 * Owns the game objects and decides when each behaviour callback runs. A behaviour wakes when it
 * is added to an active object, or when the outermost build closes, is then enabled, and waits in
 * a queue for Start; after that it joins the update lists its mask asks for. Destroy only marks
 * and queues, and RemoveDestroyed does the freeing at the end of the frame. Callbacks can change
 * the scene at almost any point, so the code swaps queues out before working through them, holds
 * Refs across calls and leaves holes in lists that may be in use.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/routines/scheduler.h"

namespace engine {

Scene::Scene(Scheduler& scheduler) : scheduler_(scheduler) {}

Scene::~Scene() { Clear(true); }

GameObject* Scene::CreateGameObject(std::string name) {
  auto owned = std::unique_ptr<GameObject>(new GameObject(*this, std::move(name)));
  GameObject* go = owned.get();
  go->sceneIndex_ = objects_.size();
  objects_.push_back(std::move(owned));
  ++liveObjects_;
  tags_[go->tag_].Add(go);
  return go;
}

GameObject* Scene::Instantiate(const Template& tmpl, const Vector3& position, const Quaternion& rotation,
                               Transform* parent) {
  // The build holds back Awake until tmpl.build has set the fields. Inside another build, waking
  // waits for the outer one.
  BeginBuild();
  GameObject* root = CreateGameObject(tmpl.name + "(Clone)");
  if (parent) root->transform().SetParent(parent, false);
  root->transform().SetPositionAndRotation(position, rotation);
  if (tmpl.build) tmpl.build(*root);
  EndBuild();
  return root;
}

void Scene::EndBuild() {
  if (buildDepth_ <= 0) return;
  // Only the outermost build wakes anything: an Instantiate inside a scene builder goes from depth
  // 2 to 1 and returns here.
  if (--buildDepth_ > 0) return;
  // Awake in creation order, for objects that are active now; the rest wake on activation.
  std::vector<Ref<Behaviour>> pending;
  // Swapped out first, because an Awake may instantiate a template, and that nested build fills
  // and drains pendingAwake_ itself.
  pending.swap(pendingAwake_);
  for (auto& ref : pending) {
    Behaviour* b = ref.get();
    if (b && !b->awoken_ && b->gameObject().activeInHierarchy()) Awaken(*b);
  }
}

void Scene::OnComponentAdded(Component& c) {
  // The type of the actual object, not Component, so each concrete class has its own bucket.
  const std::type_index type(typeid(c));
  auto it = bucketOf_.find(type);
  if (it == bucketOf_.end()) {
    it = bucketOf_.emplace(type, buckets_.size()).first;
    buckets_.push_back(TypeBucket{type, {}, {}});
  }
  buckets_[it->second].items.Add(&c);

  auto* b = dynamic_cast<Behaviour*>(&c);
  if (!b) return;
  if (buildDepth_ > 0) {
    // Queued even when the object is inactive; EndBuild checks the active flag when the build
    // closes.
    pendingAwake_.emplace_back(b);
    return;
  }
  if (c.gameObject().activeInHierarchy()) Awaken(*b);
}

void Scene::OnComponentRemoved(Component& c) {
  const auto it = bucketOf_.find(std::type_index(typeid(c)));
  if (it == bucketOf_.end()) return;
  buckets_[it->second].items.Remove(&c);
}

void Scene::OnTagChanged(GameObject& go, const std::string& oldTag) {
  // The object already carries its new tag, so the old one has to be passed in to find the entry
  // to remove.
  tags_[oldTag].Remove(&go);
  tags_[go.tag_].Add(&go);
}

void Scene::Awaken(Behaviour& b) {
  // Set before the call, so that an Awake which switches its own object off and on does not wake
  // it a second time.
  b.awoken_ = true;
  const Ref<Behaviour> alive(&b);
  b.Awake();
  // Awake may have destroyed or deactivated the object, or disabled the component.
  if (alive && b.enabled_ && b.gameObject().activeInHierarchy() && !b.enabledCalled_) EnableBehaviour(b);
}

void Scene::EnableBehaviour(Behaviour& b) {
  // What is destroyed before its first frame never runs: no OnEnable, Start or Update.
  if (b.IsDestroyPending() && !b.started_) return;
  // Set before OnEnable, so that an OnEnable which deactivates its object gets the matching
  // OnDisable.
  b.enabledCalled_ = true;
  // A behaviour that has started goes straight back to its lists; a new one must pass through
  // Start first.
  if (b.started_) {
    Register(b);
  } else {
    QueueStart(b);
  }
  b.OnEnable();
}

// The flag is cleared and the lists are left before OnDisable runs, so a callback that deactivates
// the object again cannot cause a second OnDisable.
void Scene::DisableBehaviour(Behaviour& b) {
  b.enabledCalled_ = false;
  Unregister(b);
  b.OnDisable();
}

void Scene::QueueStart(Behaviour& b) {
  if (b.startQueued_) return;
  b.startQueued_ = true;
  pendingStart_.emplace_back(&b);
}

// Lists 0, 1 and 2 serve Update, LateUpdate and FixedUpdate, and bit n of the mask selects list n:
// a mask of 5 joins lists 0 and 2. An index of -1 means not listed, so registering twice adds
// nothing.
void Scene::Register(Behaviour& b) {
  for (int which = 0; which < 3; ++which) {
    if (!(b.callbackMask_ & (1u << which)) || b.listIndex_[which] >= 0) continue;
    b.listIndex_[which] = static_cast<std::int64_t>(lists_[which].items.size());
    lists_[which].items.push_back(&b);
  }
}

void Scene::Unregister(Behaviour& b) {
  for (int which = 0; which < 3; ++which) {
    const std::int64_t at = b.listIndex_[which];
    if (at < 0) continue;
    // A hole instead of an erase: the other behaviours' stored indexes stay right, and a running
    // RunList does not skip its next entry.
    lists_[which].items[static_cast<std::size_t>(at)] = nullptr;
    ++lists_[which].holes;
    b.listIndex_[which] = -1;
  }
}

void Scene::Compact(int which) {
  CallbackList& list = lists_[which];
  // Not while the list is being run, as entries would shift under the loop; RunList compacts once
  // it has finished.
  if (list.holes == 0 || iterating_[which]) return;
  std::size_t out = 0;
  for (Behaviour* b : list.items) {
    if (!b) continue;
    // Entries move down and their stored index follows: from A, hole, C, the last goes from index
    // 2 to 1 and the list shrinks to two.
    b->listIndex_[which] = static_cast<std::int64_t>(out);
    list.items[out++] = b;
  }
  list.items.resize(out);
  list.holes = 0;
}

void Scene::RunList(int which) {
  CallbackList& list = lists_[which];
  iterating_[which] = true;
  const std::size_t count = list.items.size();  // what registers now waits for the next frame
  for (std::size_t i = 0; i < count; ++i) {
    // Read by index each time, because a callback may add entries and move the storage, or turn a
    // later entry into a hole.
    Behaviour* b = list.items[i];
    if (!b) continue;
    switch (which) {
      case 0:
        b->Update();
        break;
      case 1:
        b->LateUpdate();
        break;
      default:
        b->FixedUpdate();
        break;
    }
  }
  iterating_[which] = false;
  Compact(which);
}

void Scene::RunPendingStarts() {
  if (pendingStart_.empty()) return;
  std::vector<Ref<Behaviour>> batch;
  // Starts queued by a Start go to the fresh queue and wait for the next call.
  batch.swap(pendingStart_);
  for (auto& ref : batch) {
    Behaviour* b = ref.get();
    if (!b) continue;
    // Cleared even if the behaviour is skipped below, or QueueStart would refuse to queue it
    // again.
    b->startQueued_ = false;
    if (b->started_ || !b->enabledCalled_) continue;  // a later enable queues it again
    if (b->IsDestroyPending()) continue;
    b->started_ = true;
    const Ref<Behaviour> alive(b);
    b->Start();
    // Start may have destroyed or disabled it. If it was disabled and enabled again, it is already
    // listed and Register changes nothing.
    if (alive && b->enabledCalled_) Register(*b);
  }
}

void Scene::RunFixedUpdate() { RunList(2); }
void Scene::RunUpdate() { RunList(0); }
void Scene::RunLateUpdate() { RunList(1); }

void Scene::OnActiveChanged(GameObject& go) {
  const bool parentActive = !go.transform().parent() || go.transform().parent()->gameObject().activeInHierarchy_;
  const bool now = go.activeSelf_ && parentActive;
  // Ends the recursion where nothing changes: a child that was switched off itself is already
  // inactive when its parent goes inactive, so its branch is left alone.
  if (now == go.activeInHierarchy_) return;
  if (now) {
    // The whole subtree is active before any of it wakes or is enabled, as on the platform: a
    // component that builds rows under its children in OnEnable sees them wake at once.
    std::vector<Ref<GameObject>> activated;
    MarkActive(go, activated);
    for (const Ref<GameObject>& ref : activated) {
      GameObject* g = ref.get();
      if (!g || !g->activeInHierarchy_) continue;  // switched off again by an earlier callback
      // By index: a callback may add components.
      for (std::size_t i = 0; i < g->components_.size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(g->components_[i].get());
        if (!b || b->IsDestroyPending()) continue;
        if (!b->awoken_) {
          if (buildDepth_ == 0) Awaken(*b);
        } else if (b->enabled_ && !b->enabledCalled_) {
          EnableBehaviour(*b);
        }
      }
    }
    return;
  }
  // Cleared before the callbacks, so that OnDisable sees the object as inactive and the children
  // compute their own state from it.
  go.activeInHierarchy_ = false;
  for (const auto& c : go.components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b) continue;
    if (b->enabledCalled_) DisableBehaviour(*b);
    // Deactivation stops only Kind::Routines, whereas TearDown stops Kind::All.
    scheduler_.StopAllOwnedBy(b, Scheduler::Kind::Routines);
  }
  // Copy: callbacks may reparent children.
  const std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) OnActiveChanged(child->gameObject());
}

void Scene::MarkActive(GameObject& go, std::vector<Ref<GameObject>>& activated) {
  go.activeInHierarchy_ = true;
  activated.emplace_back(&go);
  for (Transform* child : go.transform().children()) {
    GameObject& c = child->gameObject();
    // A child that is switched off keeps its whole branch inactive.
    if (c.activeSelf_ && !c.activeInHierarchy_) MarkActive(c, activated);
  }
}

void Scene::Destroy(Object* object) {
  // A second Destroy of the same object, or of something inside a subtree already marked, does
  // nothing.
  if (!object || object->destroyPending_) return;
  if (auto* go = dynamic_cast<GameObject*>(object)) {
    // Mark the whole subtree so searches stop seeing it at once.
    std::vector<GameObject*> stack{go};
    while (!stack.empty()) {
      GameObject* g = stack.back();
      stack.pop_back();
      g->destroyPending_ = true;
      // Components are marked as well, which keeps those not yet started from running Start.
      for (const auto& c : g->components_) c->destroyPending_ = true;
      for (Transform* child : g->transform().children()) stack.push_back(&child->gameObject());
    }
  } else if (dynamic_cast<Transform*>(object)) {
    Log::Error("Destroying a transform is not allowed; destroy its game object instead");
    return;
  } else {
    object->destroyPending_ = true;
  }
  // Only the top object is queued; DestroyNow collects its descendants when the time comes.
  pendingDestroy_.emplace_back(object);
}

void Scene::DontDestroyOnLoad(GameObject* object) {
  if (!object) return;
  if (object->transform().parent()) {
    Log::Warning("DontDestroyOnLoad only works for root objects");
    return;
  }
  object->persistent_ = true;
}

// All behaviours of one object are disabled before the first of them gets OnDestroy. Nothing is
// freed here, so the callbacks can still reach one another.
void Scene::TearDown(GameObject& go) {
  // Children first is not required; callbacks for the whole subtree run before anything is freed.
  for (const auto& c : go.components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b) continue;
    if (b->enabledCalled_) DisableBehaviour(*b);
  }
  for (const auto& c : go.components_) {
    auto* b = dynamic_cast<Behaviour*>(c.get());
    if (!b) continue;
    scheduler_.StopAllOwnedBy(b, Scheduler::Kind::All);
    if (b->awoken_) b->OnDestroy();
    scheduler_.StopAllOwnedBy(b, Scheduler::Kind::All);  // OnDestroy may have started something
  }
  const std::vector<Transform*> children = go.transform().children();
  for (Transform* child : children) TearDown(child->gameObject());
}

void Scene::DestroyNow(GameObject& go) {
  TearDown(go);
  // Free the subtree: detach from the parent, unindex, then drop ownership.
  if (go.transform().parent()) {
    auto& siblings = go.transform().parent()->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), &go.transform()), siblings.end());
    go.transform().parent_ = nullptr;
  }
  // Collected after TearDown, so that children added by its callbacks are included. The vector
  // grows while it is walked, which is why the loop goes by index.
  std::vector<GameObject*> subtree{&go};
  for (std::size_t i = 0; i < subtree.size(); ++i) {
    for (Transform* child : subtree[i]->transform().children()) subtree.push_back(&child->gameObject());
  }
  for (GameObject* g : subtree) {
    tags_[g->tag_].Remove(g);
    for (const auto& c : g->components_) {
      OnComponentRemoved(*c);
      if (auto* b = dynamic_cast<Behaviour*>(c.get())) Unregister(*b);
    }
    // Links are cut across the whole subtree before anything is freed, so no transform is left
    // pointing at one already gone.
    g->transform().children_.clear();
    g->transform().parent_ = nullptr;
  }
  for (GameObject* g : subtree) {
    // The slot stays as a null, which keeps every other sceneIndex_ valid until RemoveDestroyed
    // closes the gaps.
    objects_[g->sceneIndex_].reset();
    --liveObjects_;
  }
}

void Scene::RemoveDestroyed() {
  if (pendingDestroy_.empty()) return;
  // Repeats because an OnDestroy may destroy further objects; those go in the same frame.
  while (!pendingDestroy_.empty()) {
    std::vector<Ref<Object>> batch;
    batch.swap(pendingDestroy_);
    for (auto& ref : batch) {
      Object* o = ref.get();
      if (!o) continue;  // already gone with its parent
      if (auto* go = dynamic_cast<GameObject*>(o)) {
        DestroyNow(*go);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        c->gameObject().RemoveComponent(c);
      }
    }
  }
  std::erase_if(objects_, [](const auto& p) { return p == nullptr; });
  // With the empty slots gone, stored positions must match again: after A, null, C, the last
  // object moves from slot 2 to 1.
  for (std::size_t i = 0; i < objects_.size(); ++i) objects_[i]->sceneIndex_ = i;
  for (int which = 0; which < 3; ++which) Compact(which);
}

std::vector<GameObject*> Scene::RootObjects() const {
  std::vector<GameObject*> roots;
  for (const auto& o : objects_) {
    if (o && !o->transform().parent() && !o->destroyPending_) roots.push_back(o.get());
  }
  return roots;
}

void Scene::Clear(bool includePersistent) {
  clearing_ = true;
  // OnDestroy callbacks may create objects (a service made on first use): repeat a few rounds.
  for (int round = 0; round < 4; ++round) {
    bool any = false;
    for (GameObject* root : RootObjects()) {
      if (includePersistent || !root->persistent_) {
        Destroy(root);
        any = true;
      }
    }
    RemoveDestroyed();
    // A round that finds no root to destroy ends the loop early. RemoveDestroyed has still run, so
    // objects queued before Clear are gone too.
    if (!any) break;
  }
  if (includePersistent) {
    // Whatever is left after the rounds is freed without TearDown. The indexes and lists hold
    // plain pointers, so they must be emptied along with it.
    objects_.clear();
    liveObjects_ = 0;
    tags_.clear();
    buckets_.clear();
    bucketOf_.clear();
    for (auto& list : lists_) {
      list.items.clear();
      list.holes = 0;
    }
    pendingStart_.clear();
    pendingAwake_.clear();
    pendingDestroy_.clear();
  }
  clearing_ = false;
}

std::vector<GameObject*> Scene::FindAllByName(std::string_view name, bool includeInactive) const {
  std::vector<GameObject*> found;
  for (const auto& o : objects_) {
    // Slots can be null here, since an OnDestroy may search while RemoveDestroyed is still at
    // work.
    if (o && !o->destroyPending_ && (includeInactive || o->activeInHierarchy_) && o->name == name) {
      found.push_back(o.get());
    }
  }
  return found;
}

GameObject* Scene::FindByName(std::string_view name) const {
  // The list keeps creation order, so among objects of the same name the oldest active one is
  // found.
  for (const auto& o : objects_) {
    if (o && !o->destroyPending_ && o->activeInHierarchy_ && o->name == name) return o.get();
  }
  return nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
  const auto it = tags_.find(std::string(tag));
  if (it == tags_.end()) return nullptr;
  for (GameObject* g : it->second.items()) {
    if (g && !g->destroyPending_ && g->activeInHierarchy_) return g;
  }
  return nullptr;
}

std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
  std::vector<GameObject*> found;
  const auto it = tags_.find(std::string(tag));
  if (it == tags_.end()) return found;
  for (GameObject* g : it->second.items()) {
    if (g && !g->destroyPending_ && g->activeInHierarchy_) found.push_back(g);
  }
  return found;
}

void Scene::ForEachBehaviour(const std::function<void(Behaviour&)>& fn, bool activeOnly) {
  // Gathered before any call, because a callback may create or destroy objects. Behaviours added
  // meanwhile are not called, and those removed are skipped through their Ref.
  std::vector<Ref<Behaviour>> all;
  for (const auto& o : objects_) {
    if (!o || (activeOnly && !o->activeInHierarchy_)) continue;
    for (const auto& c : o->components_) {
      // Only awoken behaviours take part; whether the component is enabled is not checked.
      if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->awoken_) all.emplace_back(b);
    }
  }
  for (auto& ref : all) {
    if (Behaviour* b = ref.get()) fn(*b);
  }
}

void Scene::SendApplicationPause(bool paused) {
  ForEachBehaviour([paused](Behaviour& b) { b.OnApplicationPause(paused); }, true);
}

void Scene::SendApplicationQuit() {
  ForEachBehaviour([](Behaviour& b) { b.OnApplicationQuit(); }, true);
}

}  // namespace engine
