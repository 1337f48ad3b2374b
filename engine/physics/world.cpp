// The physics world: keeps Bullet's objects in step with the components and transforms,
// runs the simulation and writes the bodies' poses back.

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btInternalEdgeUtility.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <new>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"

namespace engine {

PhysicsWorld::PhysicsWorld(Runtime& runtime) : state_(std::make_unique<physics_detail::WorldState>(runtime)) {}
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::FixedStep(float dt) { state_->Step(dt); }

namespace physics_detail {

namespace {

constexpr float kMinMass = 1e-7f;
// Below these speeds for Bullet's deactivation time a body falls asleep (the platform's
// sleep threshold is about a tenth of a metre per second).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
// The platform's bounce threshold: slower impacts do not bounce.
constexpr float kBounceThreshold = 2.0f;
// Contacts are kept from this far apart for shapes of every size (Bullet would shrink the
// distance for small shapes), so that the solver stops a falling body at the surface rather than
// inside it: it treats the gap of a contact as speculative. Larger distances cost bounces.
constexpr float kSpeculativeDistance = 0.02f;
// Offsets that differ by less than this are the same (rounding in the transform chain).
constexpr float kPoseTolerance = 1e-5f;

btTransform TransformPose(const Transform& t) { return ToBt(t.position(), t.rotation()); }

btTransform Shift(const Vector3& v) { return btTransform(btQuaternion::getIdentity(), ToBt(v)); }

bool NearlySame(const btTransform& a, const btTransform& b) {
  if ((a.getOrigin() - b.getOrigin()).length2() > kPoseTolerance * kPoseTolerance) return false;
  const btQuaternion qa = a.getRotation(), qb = b.getRotation();
  return std::fabs(std::fabs(qa.dot(qb)) - 1.0f) < kPoseTolerance;
}

// Bullet damps by v *= (1 - d)^dt; the platform by v *= 1 - drag * dt per step.
float DampingFor(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  const float keep = 1.0f - drag * dt;
  if (keep <= 0.0f) return 1.0f;
  return Mathf::Clamp(1.0f - std::pow(keep, 1.0f / dt), 0.0f, 1.0f);
}

class OverlapFilter final : public btOverlapFilterCallback {
 public:
  explicit OverlapFilter(const WorldState& world) : world_(world) {}
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    const Owner* a = OwnerOfProxy(p0);
    const Owner* b = OwnerOfProxy(p1);
    if (!a || !b) return true;
    return world_.OwnersMeet(*a, *b);
  }

 private:
  const WorldState& world_;
};

// Children of compounds are filtered one by one: a body's colliders may sit on different layers.
bool ChildShapesMeet(const btCollisionShape* s0, const btCollisionShape* s1) {
  const auto* a = static_cast<const ColliderEntry*>(s0->getUserPointer());
  const auto* b = static_cast<const ColliderEntry*>(s1->getUserPointer());
  if (!a || !b) return true;  // a query's own shape
  return a->world->CollidersMeet(*a, *b) && a->world->PairIsLive(*a, *b);
}

// Pitch and roll frozen, yaw free: the body stays upright.
bool KeptUpright(std::uint32_t locks) {
  return (locks & kFreezeRotationX) && (locks & kFreezeRotationZ) && !(locks & kFreezeRotationY);
}

// The platform averages friction and bounciness; Bullet would multiply them.
bool CombineMaterials(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int partId0, int index0,
                      const btCollisionObjectWrapper* w1, int partId1, int index1) {
  const ColliderEntry* a = EntryOfSide(w0);
  const ColliderEntry* b = EntryOfSide(w1);
  if (!a || !b) return false;
  // Against a terrain's triangle, the contact's normal is the surface's, not the seam's.
  if (a->kind == ShapeKind::Terrain) btAdjustInternalEdgeContacts(cp, w0, w1, partId0, index0);
  if (b->kind == ShapeKind::Terrain) btAdjustInternalEdgeContacts(cp, w1, w0, partId1, index1);
  const PhysicMaterial& ma = a->collider->material;
  const PhysicMaterial& mb = b->collider->material;
  cp.m_combinedFriction = std::max(0.0f, (ma.dynamicFriction + mb.dynamicFriction) * 0.5f);
  cp.m_combinedRestitution = Mathf::Clamp01((ma.bounciness + mb.bounciness) * 0.5f);
  return true;
}

class WakeCallback final : public btBroadphaseAabbCallback {
 public:
  explicit WakeCallback(WorldState& world) : world_(world) {}
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    btRigidBody* rb = btRigidBody::upcast(o);
    if (!rb || rb->isStaticOrKinematicObject()) return true;
    auto* owner = static_cast<Owner*>(rb->getUserPointer());
    if (owner && owner->kind == Owner::Kind::Body) {
      world_.Wake(*static_cast<BodyEntry*>(owner));
    } else {
      rb->activate(true);
    }
    return true;
  }

 private:
  WorldState& world_;
};

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

// Drops the entry at `slot` by moving the last one into its place.
template <class T>
void SwapRemove(std::vector<std::unique_ptr<T>>& list, std::size_t slot) {
  if (slot != list.size() - 1) {
    std::swap(list[slot], list.back());
    list[slot]->slot = slot;
  }
  list.pop_back();
}

}  // namespace

// --- entries ------------------------------------------------------------------------------

Motion ColliderEntry::motion() const {
  if (kind == ShapeKind::Character) return Motion::Kinematic;
  if (!body) return Motion::Static;
  return body->kinematic ? Motion::Kinematic : Motion::Dynamic;
}

bool ColliderEntry::awake() const {
  if (inCompound) return body && body->awake();
  return object && object->isActive();
}

btTransform BodyEntry::ObjectPose() const {
  return com == Vector3::zero() ? body->getWorldTransform() : body->getWorldTransform() * Shift(-com);
}

void BodyMotionState::getWorldTransform(btTransform& pose) const {
  // Bullet reads it when the body is made and for kinematic bodies; the body's own pose stands.
  if (entry_.body) pose = entry_.body->getWorldTransform();
}

void BodyMotionState::setWorldTransform(const btTransform&) { entry_.world->NoteMoved(entry_); }

WorldState& CurrentWorld() { return Runtime::Current().System<PhysicsWorld>().state(); }

WorldState* ExistingWorld() {
  if (!Runtime::HasCurrent()) return nullptr;
  auto* w = Runtime::Current().FindSystem<PhysicsWorld>();
  return w ? &w->state() : nullptr;
}

// --- the body pool ------------------------------------------------------------------------

BodyPool::~BodyPool() = default;  // every body went back before the world was taken down

btRigidBody* BodyPool::Make(const btRigidBody::btRigidBodyConstructionInfo& info) {
  if (free_.empty()) {
    chunks_.push_back(std::make_unique<Slot[]>(kSlotsPerChunk));
    Slot* chunk = chunks_.back().get();
    for (std::size_t i = kSlotsPerChunk; i-- > 0;) free_.push_back(&chunk[i]);
  }
  Slot* slot = free_.back();
  free_.pop_back();
  return new (slot->bytes) btRigidBody(info);
}

void BodyPool::Free(btRigidBody* body) {
  if (!body) return;
  body->~btRigidBody();
  free_.push_back(reinterpret_cast<Slot*>(body));
}

// --- the world ----------------------------------------------------------------------------

WorldState::WorldState(Runtime& runtime) : runtime_(runtime) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  // Several points per contact from the first step on, so that flat faces land flat.
  config_->setPlaneConvexMultipointIterations();
  config_->setConvexConvexMultipointIterations();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  world_ =
      std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(), config_.get());
  world_->setGravity(ToBt(gravity_));
  // Only moving objects need new bounds each step; the world moves the rest itself.
  world_->setForceUpdateAllAabbs(false);
  world_->getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
  dispatcher_->setDispatcherFlags(0);
  gContactBreakingThreshold = kSpeculativeDistance;
  filter_ = std::make_unique<OverlapFilter>(*this);
  broadphase_->getOverlappingPairCache()->setOverlapFilterCallback(filter_.get());
  // Process-wide hooks; they only read the entries behind Bullet's user pointers.
  gCompoundChildShapePairCallback = &ChildShapesMeet;
  gCompoundCompoundChildShapePairCallback = &ChildShapesMeet;
  gContactAddedCallback = &CombineMaterials;
  std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xFFFFFFFFu);
}

WorldState::~WorldState() {
  for (auto& b : bodies_) {
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->rb->physicsHandle = nullptr;
  }
  for (auto& c : colliders_) {
    if (c->object) world_->removeCollisionObject(c->object.get());
    c->collider->physicsHandle = nullptr;
  }
  bodies_.clear();
  colliders_.clear();
}

void WorldState::SetGravity(const Vector3& g) {
  gravity_ = g;
  world_->setGravity(ToBt(g));
  for (auto& b : bodies_) {
    if (b->inWorld && !b->kinematic) Wake(*b);
  }
}

bool WorldState::LayersCollide(int a, int b) const { return (layerMasks_[a & 31] >> (b & 31)) & 1u; }

bool WorldState::CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const {
  if (&a == &b) return false;
  if (a.body && a.body == b.body) return false;  // a body does not touch itself
  if (!LayersCollide(a.layer, b.layer)) return false;
  return ignoredPairs_.empty() || !ignoredPairs_.contains(MakeKey(a.id, b.id));
}

bool WorldState::PairIsLive(const ColliderEntry& a, const ColliderEntry& b) const {
  const Motion ma = a.motion(), mb = b.motion();
  // A trigger needs something that moves on one side (a kinematic body or a controller counts);
  // solid contacts need a body that physics moves.
  if (a.trigger || b.trigger) return ma != Motion::Static || mb != Motion::Static;
  return ma == Motion::Dynamic || mb == Motion::Dynamic;
}

bool WorldState::OwnersMeet(const Owner& a, const Owner& b) const {
  return AnyCollider(a, [&](const ColliderEntry& ca) {
    return AnyCollider(b, [&](const ColliderEntry& cb) { return CollidersMeet(ca, cb) && PairIsLive(ca, cb); });
  });
}

ColliderEntry* WorldState::Resolve(const btCollisionObject* o, int childIndex) {
  const Owner* owner = OwnerOf(o);
  if (!owner) return nullptr;
  if (owner->kind == Owner::Kind::Collider) return const_cast<ColliderEntry*>(static_cast<const ColliderEntry*>(owner));
  const auto* b = static_cast<const BodyEntry*>(owner);
  if (b->direct) return b->direct;
  if (childIndex < 0 || childIndex >= b->compound->getNumChildShapes()) return nullptr;
  return static_cast<ColliderEntry*>(b->compound->getChildShape(childIndex)->getUserPointer());
}

void WorldState::SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  const PairKey key = MakeKey(a.GetInstanceID(), b.GetInstanceID());
  if (ignore) {
    if (!ignoredPairs_.insert(key).second) return;
    RefreshAllPairs();
  } else if (ignoredPairs_.erase(key) > 0) {
    // Placing them again makes the broadphase look for the pair anew.
    if (auto* e = EntryOf(a)) MarkHomeless(*e);
    if (auto* e = EntryOf(b)) MarkHomeless(*e);
  }
}

void WorldState::SetIgnoreLayerCollision(int a, int b, bool ignore) {
  if (a < 0 || a > 31 || b < 0 || b > 31) {
    Log::Error("IgnoreLayerCollision: layer numbers must be between 0 and 31");
    return;
  }
  const bool was = !LayersCollide(a, b);
  if (was == ignore) return;
  const std::uint32_t bitA = 1u << static_cast<unsigned>(a), bitB = 1u << static_cast<unsigned>(b);
  if (ignore) {
    layerMasks_[a] &= ~bitB;
    layerMasks_[b] &= ~bitA;
    RefreshAllPairs();
  } else {
    layerMasks_[a] |= bitB;
    layerMasks_[b] |= bitA;
    for (auto& c : colliders_) {
      if (c->layer == a || c->layer == b) MarkHomeless(*c);
    }
  }
}

void WorldState::RefreshAllPairs() {
  // Sleeping bodies must look again at the contacts they keep.
  for (auto& b : bodies_) {
    if (b->inWorld && !b->kinematic) Wake(*b);
  }
  // Drops the pairs the rules now refuse and resets the others, so that no cached contact of
  // a refused pair (also between children of compounds) survives.
  struct Refresher final : btOverlapCallback {
    const WorldState* world;
    btOverlappingPairCache* cache;
    btDispatcher* dispatcher;
    bool processOverlap(btBroadphasePair& pair) override {
      const Owner* a = OwnerOfProxy(pair.m_pProxy0);
      const Owner* b = OwnerOfProxy(pair.m_pProxy1);
      if (a && b && !world->OwnersMeet(*a, *b)) return true;
      cache->cleanOverlappingPair(pair, dispatcher);
      return false;
    }
  } refresher;
  refresher.world = this;
  refresher.cache = broadphase_->getOverlappingPairCache();
  refresher.dispatcher = dispatcher_.get();
  refresher.cache->processAllOverlappingPairs(&refresher, dispatcher_.get());
}

void WorldState::WakeAround(const btCollisionObject& o) {
  if (!o.getBroadphaseHandle()) return;
  btVector3 lo, hi;
  o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
  const btVector3 margin(0.05f, 0.05f, 0.05f);
  WakeCallback wake(*this);
  broadphase_->aabbTest(lo - margin, hi + margin, wake);
}

// --- components ---------------------------------------------------------------------------

void WorldState::AddCollider(Collider& c) {
  if (EntryOf(c)) return;
  const ShapeKind kind = KindOf(c);
  if (kind == ShapeKind::Unknown) {
    Log::Error("Collider on '" + c.gameObject().name + "' has no shape the physics world knows");
    return;
  }
  auto e = std::make_unique<ColliderEntry>();
  e->kind = kind;
  if (kind == ShapeKind::Character) e->controller = static_cast<CharacterController*>(&c);
  e->world = this;
  e->collider = &c;
  e->ref = &c;
  e->id = c.GetInstanceID();
  e->slot = colliders_.size();
  c.physicsHandle = e.get();
  if (e->kind == ShapeKind::Ground) grounds_.push_back(e.get());
  if (e->kind == ShapeKind::Character) characters_.push_back(e.get());
  ColliderEntry& entry = *e;
  colliders_.push_back(std::move(e));
  MarkHomeless(entry);
}

void WorldState::RemoveCollider(Collider& c, bool destroyed) {
  if (destroyed && !ignoredPairs_.empty()) {
    const std::uint64_t id = c.GetInstanceID();
    std::erase_if(ignoredPairs_, [id](const PairKey& k) { return k.lo == id || k.hi == id; });
  }
  ColliderEntry* e = EntryOf(c);
  if (!e) return;
  std::vector<PairState> ended;
  EndPairsOf(*e, ended);
  if (e->object) WakeAround(*e->object);
  if (e->inCompound && e->body && e->body->inWorld) WakeAround(*e->body->body);
  Unhome(*e);
  EraseValue(homeless_, e);
  EraseValue(grounds_, e);
  EraseValue(characters_, e);
  c.physicsHandle = nullptr;
  SwapRemove(colliders_, e->slot);
  DeliverEnded(ended);
}

void WorldState::ColliderShapeChanged(Collider& c) {
  if (ColliderEntry* e = EntryOf(c)) MarkHomeless(*e);
}

void WorldState::AddBody(Rigidbody& rb) {
  if (EntryOf(rb)) return;
  auto b = std::make_unique<BodyEntry>();
  b->world = this;
  b->rb = &rb;
  b->id = rb.GetInstanceID();
  b->compound = std::make_unique<btCompoundShape>(true, 4);
  btRigidBody::btRigidBodyConstructionInfo info(std::max(rb.mass(), kMinMass), &b->motionState, b->compound.get(),
                                                btVector3(1, 1, 1));
  b->body = std::unique_ptr<btRigidBody, PooledBodyDeleter>(bodyPool_.Make(info), PooledBodyDeleter{&bodyPool_});
  b->body->setUserPointer(static_cast<Owner*>(b.get()));
  b->body->setWorldTransform(TransformPose(rb.transform()));
  b->explicitCenterOfMass = !(rb.centerOfMass == Vector3::zero());
  b->publishedCom = rb.centerOfMass;
  b->slot = bodies_.size();
  rb.physicsHandle = b.get();
  BodyEntry& entry = *b;
  bodies_.push_back(std::move(b));
  for (Collider* c : rb.gameObject().GetComponentsInChildren<Collider>(false)) {
    if (ColliderEntry* e = EntryOf(*c)) MarkHomeless(*e);
  }
  MarkBodyDirty(entry);
}

void WorldState::RemoveBody(Rigidbody& rb) {
  BodyEntry* b = EntryOf(rb);
  if (!b) return;
  if (b->inWorld) {
    WakeAround(*b->body);
    world_->removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  // Its colliders stay: they move to the next body up the hierarchy, or become static.
  const std::vector<ColliderEntry*> carried = b->colliders;
  for (ColliderEntry* c : carried) {
    Unhome(*c);
    MarkHomeless(*c);
  }
  EraseValue(dirtyBodies_, b);
  EraseValue(moving_, b);
  EraseValue(awake_, b);
  EraseValue(movedInStep_, b);
  EraseValue(woken_, b);
  EraseValue(kinematics_, b);
  rb.physicsHandle = nullptr;
  SwapRemove(bodies_, b->slot);
}

void WorldState::BodySettingsChanged(Rigidbody& rb) {
  if (BodyEntry* b = EntryOf(rb)) MarkBodyDirty(*b);
}

BodyEntry* WorldState::LiveBody(const Rigidbody& rb) {
  BodyEntry* b = EntryOf(rb);
  if (!b) return nullptr;
  ProcessStructure();
  return b->inWorld ? b : nullptr;
}

ColliderEntry* WorldState::LiveCollider(const Collider& c) {
  ColliderEntry* e = EntryOf(c);
  if (!e) return nullptr;
  ProcessStructure();
  return e->homeless ? nullptr : e;
}

void WorldState::ResetCenterOfMass(Rigidbody& rb) {
  BodyEntry* b = EntryOf(rb);
  if (!b) {
    rb.centerOfMass = Vector3::zero();
    return;
  }
  b->explicitCenterOfMass = false;
  MarkBodyDirty(*b);
}

void WorldState::MarkHomeless(ColliderEntry& e) {
  if (!e.homeless) {
    e.homeless = true;
    homeless_.push_back(&e);
  } else if (std::find(homeless_.begin(), homeless_.end(), &e) == homeless_.end()) {
    homeless_.push_back(&e);
  }
  structureDirty_ = true;
}

void WorldState::MarkBodyDirty(BodyEntry& b) {
  if (!b.massDirty) {
    b.massDirty = true;
    dirtyBodies_.push_back(&b);
  }
  structureDirty_ = true;
}

// --- structure ----------------------------------------------------------------------------

void WorldState::ProcessStructure() {
  while (structureDirty_) {
    structureDirty_ = false;
    recheckHeld_ = true;  // contacts held by sleepers may no longer count
    const std::vector<ColliderEntry*> homeless = std::exchange(homeless_, {});
    for (ColliderEntry* e : homeless) {
      if (e->homeless) Home(*e);
    }
    const std::vector<BodyEntry*> dirty = std::exchange(dirtyBodies_, {});
    for (BodyEntry* b : dirty) RebuildBody(*b);
  }
}

BodyEntry* WorldState::FindOwnerBody(const Collider& c) const {
  for (const Transform* t = &c.transform(); t; t = t->parent()) {
    for (const auto& comp : t->gameObject().components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(comp.get())) {
        if (BodyEntry* b = EntryOf(*rb)) return b;
      }
    }
  }
  return nullptr;
}

void WorldState::Unhome(ColliderEntry& e) {
  if (e.inCompound && e.body) {
    BodyEntry& b = *e.body;
    b.compound->removeChildShape(e.shape.get());
    // Until the rebuild the body must not point at a shape that may be replaced or freed.
    if (b.direct == &e) {
      b.direct = nullptr;
      b.body->setCollisionShape(b.compound.get());
    }
    MarkBodyDirty(b);
  }
  e.inCompound = false;
  if (e.object) {
    world_->removeCollisionObject(e.object.get());
    e.object.reset();
  }
  if (e.body) {
    EraseValue(e.body->colliders, &e);
    e.body = nullptr;
  }
}

void WorldState::Home(ColliderEntry& e) {
  Unhome(e);
  e.homeless = false;
  Collider& c = *e.collider;
  const Transform& t = c.transform();
  e.scale = t.lossyScale();
  const ShapeParams params = ComputeParams(c, e.kind, e.scale);
  if (!e.shape || !(params == e.params)) {
    e.params = params;
    e.shape = MakeShape(params);
    e.shape->setUserPointer(&e);
    if (e.kind == ShapeKind::Character) {
      e.sweepShape = std::make_unique<btCapsuleShape>(params.radius + params.skin, 2.0f * params.halfHeight);
    }
  }
  e.trigger = c.isTrigger && e.kind != ShapeKind::Character;
  e.layer = c.gameObject().layer & 31;
  e.center = c.center;
  e.stamp = t.changeStamp();

  BodyEntry* owner = nullptr;
  if (e.kind != ShapeKind::Ground && e.kind != ShapeKind::Terrain && e.kind != ShapeKind::Character) {
    owner = FindOwnerBody(c);
  }
  const btTransform pose = ColliderWorldPose(c, e.kind);
  btTransform placed = pose;
  if (owner) {
    e.body = owner;
    owner->colliders.push_back(&e);
    e.offset = TransformPose(owner->rb->transform()).inverse() * pose;
    if (!e.trigger) {
      owner->compound->addChildShape(Shift(-owner->com) * e.offset, e.shape.get());
      e.inCompound = true;
      MarkBodyDirty(*owner);
      return;
    }
    placed = owner->ObjectPose() * e.offset;
  }

  e.object = std::make_unique<btCollisionObject>();
  e.object->setCollisionShape(e.shape.get());
  e.object->setUserPointer(static_cast<Owner*>(&e));
  e.object->setWorldTransform(placed);
  e.object->setInterpolationWorldTransform(placed);
  int flags = btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  if (owner || e.kind == ShapeKind::Character) {
    // Moved by its body or by Move, never by contacts.
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    e.object->setCollisionFlags(flags);
    e.object->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Static: asleep, so that resting bodies on it are not re-examined every step.
    flags |= btCollisionObject::CF_STATIC_OBJECT;
    e.object->setCollisionFlags(flags);
    e.object->forceActivationState(ISLAND_SLEEPING);
  }
  world_->addCollisionObject(e.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  WakeAround(*e.object);
}

void WorldState::PlaceChildren(BodyEntry& b) {
  btCompoundShape& compound = *b.compound;
  for (int i = 0; i < compound.getNumChildShapes(); ++i) {
    const auto* e = static_cast<const ColliderEntry*>(compound.getChildShape(i)->getUserPointer());
    compound.updateChildTransform(i, Shift(-b.com) * e->offset, false);
  }
  compound.recalculateLocalAabb();
}

namespace {
// The only solid collider of a body when it sits exactly on the body's centre of mass, so that
// the body can collide through its shape alone (Bullet's compound algorithms cost a good share
// of a step); null otherwise. A body kept upright stays a compound: its straightening after each
// step was tuned on the compound's contacts, and with the bare box's a long slide turned it by
// a few degrees.
ColliderEntry* SoleCentredCollider(const BodyEntry& b) {
  if (KeptUpright(b.rb->constraints())) return nullptr;
  const btCompoundShape& compound = *b.compound;
  if (compound.getNumChildShapes() != 1) return nullptr;
  if (!NearlySame(compound.getChildTransform(0), btTransform::getIdentity())) return nullptr;
  return static_cast<ColliderEntry*>(compound.getChildShape(0)->getUserPointer());
}
}  // namespace

void WorldState::RebuildBody(BodyEntry& b) {
  b.massDirty = false;
  Rigidbody& rb = *b.rb;
  const btTransform objectPose = b.inWorld ? b.ObjectPose() : TransformPose(rb.transform());
  if (b.inWorld) {
    world_->removeRigidBody(b.body.get());
    b.inWorld = false;
  }
  b.kinematic = rb.isKinematic();

  if (!(rb.centerOfMass == b.publishedCom)) b.explicitCenterOfMass = true;  // set by the game
  // Mass shares and centre from the solid colliders' volumes.
  btCompoundShape& compound = *b.compound;
  const int count = compound.getNumChildShapes();
  std::vector<float> volumes(static_cast<std::size_t>(count));
  float total = 0;
  for (int i = 0; i < count; ++i) {
    const auto* e = static_cast<const ColliderEntry*>(compound.getChildShape(i)->getUserPointer());
    volumes[static_cast<std::size_t>(i)] = ShapeVolume(e->params);
    total += volumes[static_cast<std::size_t>(i)];
  }
  auto share = [&](int i) {
    return total > 0 ? volumes[static_cast<std::size_t>(i)] / total : 1.0f / static_cast<float>(count);
  };
  if (b.explicitCenterOfMass) {
    b.com = rb.centerOfMass;
  } else {
    Vector3 com{};
    for (int i = 0; i < count; ++i) {
      const auto* e = static_cast<const ColliderEntry*>(compound.getChildShape(i)->getUserPointer());
      com += FromBt(e->offset.getOrigin()) * share(i);
    }
    b.com = com;
  }
  rb.centerOfMass = b.com;  // the field reads the centre in use, as on the platform
  b.publishedCom = b.com;
  PlaceChildren(b);

  const float mass = std::max(rb.mass(), kMinMass);
  btVector3 inertia(0, 0, 0);
  for (int i = 0; i < count; ++i) {
    const float m = mass * share(i);
    btVector3 own;
    compound.getChildShape(i)->calculateLocalInertia(m, own);
    const btTransform& child = compound.getChildTransform(i);
    const btMatrix3x3& r = child.getBasis();
    const btVector3 d = child.getOrigin();
    for (int axis = 0; axis < 3; ++axis) {
      const btScalar rotated =
          r[axis][0] * r[axis][0] * own.x() + r[axis][1] * r[axis][1] * own.y() + r[axis][2] * r[axis][2] * own.z();
      inertia[axis] += rotated + m * (d.length2() - d[axis] * d[axis]);
    }
  }
  if (count == 0) inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a 0.5 m sphere
  b.localInertia = FromBt(inertia);

  btRigidBody& body = *b.body;
  b.direct = SoleCentredCollider(b);
  body.setCollisionShape(b.direct ? b.direct->shape.get() : b.compound.get());
  int flags = body.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
  EraseValue(kinematics_, &b);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    body.setCollisionFlags(flags);
    body.forceActivationState(DISABLE_DEACTIVATION);
    kinematics_.push_back(&b);
  } else {
    body.setMassProps(mass, inertia);
    flags &= ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setCollisionFlags(flags);
    if (body.getActivationState() == DISABLE_DEACTIVATION) body.forceActivationState(ACTIVE_TAG);
    Wake(b);
  }
  const std::uint32_t locks = rb.constraints();
  body.setLinearFactor(
      btVector3(locks & kFreezePositionX ? 0 : 1, locks & kFreezePositionY ? 0 : 1, locks & kFreezePositionZ ? 0 : 1));
  if (KeptUpright(locks)) {
    // Zeroing the angular factor on X and Z would leave the solver free to put all of a flat
    // contact's load on one corner, whose friction then spins the body about Y (a box sliding on
    // the ground turned about 50 degrees in 5 s and never stopped). The body is solved whole and
    // set upright again after every step instead (WriteBack).
    body.setAngularFactor(btVector3(1, 1, 1));
  } else {
    body.setAngularFactor(btVector3(locks & kFreezeRotationX ? 0 : 1, locks & kFreezeRotationY ? 0 : 1,
                                    locks & kFreezeRotationZ ? 0 : 1));
  }
  body.setSleepingThresholds(kSleepLinear, kSleepAngular);
  if (rb.useGravity()) {
    body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
  } else {
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
  }
  body.setCenterOfMassTransform(objectPose * Shift(b.com));
  world_->addRigidBody(&body);
  body.setGravity(rb.useGravity() && !b.kinematic ? ToBt(gravity_) : btVector3(0, 0, 0));
  b.inWorld = true;
  b.appliedDrag = -1;
  b.appliedDetection = CollisionDetectionMode::Discrete;
  body.setCcdMotionThreshold(0);
  UpdateFollowers(b);
}

void WorldState::UpdateFollowers(BodyEntry& b) {
  const btTransform objectPose = b.ObjectPose();
  for (ColliderEntry* c : b.colliders) {
    if (!c->object) continue;
    const btTransform pose = objectPose * c->offset;
    c->object->setWorldTransform(pose);
    c->object->setInterpolationWorldTransform(pose);
    if (c->object->getBroadphaseHandle()) world_->updateSingleAabb(c->object.get());
  }
}

void WorldState::MoveOwnObject(ColliderEntry& e, const btTransform& pose) {
  if (!e.object) return;
  const bool isStatic = e.object->isStaticObject();
  if (isStatic) WakeAround(*e.object);
  e.object->setWorldTransform(pose);
  e.object->setInterpolationWorldTransform(pose);
  world_->updateSingleAabb(e.object.get());
  if (isStatic) WakeAround(*e.object);
}

// --- keeping up with the components -------------------------------------------------------

// Field edits made without a setter are looked for only where that is cheap and can matter at
// once: on the colliders of bodies that are awake and on character controllers. A sleeping body
// takes such edits when it wakes; a static collider changes through its setters alone.
bool WorldState::FieldsChanged(const ColliderEntry& e) const {
  const Collider& c = *e.collider;
  const bool trigger = c.isTrigger && e.kind != ShapeKind::Character;
  return trigger != e.trigger || (c.gameObject().layer & 31) != e.layer || !(c.center == e.center) ||
         !(ComputeParams(c, e.kind, e.scale) == e.params);
}

void WorldState::LookForFieldEdits(BodyEntry& b) {
  for (ColliderEntry* c : b.colliders) {
    if (!c->homeless && FieldsChanged(*c)) MarkHomeless(*c);
  }
  if (!(b.rb->centerOfMass == b.publishedCom)) {
    b.explicitCenterOfMass = true;
    MarkBodyDirty(b);
  }
}

void WorldState::CheckStaticFieldsUnchanged() const {
  for (const auto& owned : colliders_) {
    const ColliderEntry& e = *owned;
    if (e.body || e.homeless || !FieldsChanged(e)) continue;
    Log::Error("The static collider on '" + e.gameObject().name +
               "' was edited without its setter (SetIsTrigger, SetCenter, SetSize ...): the edit is not seen");
    assert(false && "a static collider's field was written behind its setter");
  }
}

void WorldState::TeleportBody(BodyEntry& b) {
  const Transform& t = b.rb->transform();
  b.stamp = t.changeStamp();
  const btTransform frame = TransformPose(t) * Shift(b.com);
  b.body->setWorldTransform(frame);
  b.body->setInterpolationWorldTransform(frame);
  if (!b.kinematic) Wake(b);
  world_->updateSingleAabb(b.body.get());
  UpdateFollowers(b);
}

void WorldState::SyncTransforms(bool force) {
  if (!force && Transform::latestChangeStamp() == syncedStamp_) return;
  for (auto& owned : bodies_) {
    BodyEntry& b = *owned;
    if (!b.inWorld) continue;
    const Transform& t = b.rb->transform();
    if (t.changeStamp() != b.stamp) TeleportBody(b);
    bool childMoved = false;
    const btTransform objectInverse = TransformPose(t).inverse();
    const std::vector<ColliderEntry*> carried = b.colliders;
    for (ColliderEntry* c : carried) {
      const Transform& ct = c->collider->transform();
      if (ct.changeStamp() == c->stamp) continue;
      c->stamp = ct.changeStamp();
      if (FindOwnerBody(*c->collider) != &b || !(ct.lossyScale() == c->scale)) {
        MarkHomeless(*c);
        continue;
      }
      const btTransform offset = objectInverse * ColliderWorldPose(*c->collider, c->kind);
      if (NearlySame(offset, c->offset)) continue;
      c->offset = offset;
      childMoved = true;
    }
    if (childMoved) {
      PlaceChildren(b);
      if (b.direct) MarkBodyDirty(b);  // it may need its compound again
      if (!b.kinematic) Wake(b);
      world_->updateSingleAabb(b.body.get());
      UpdateFollowers(b);
    }
  }
  for (auto& owned : colliders_) {
    ColliderEntry& e = *owned;
    if (e.body || e.homeless || !e.object) continue;
    const Transform& t = e.collider->transform();
    if (t.changeStamp() == e.stamp) continue;
    e.stamp = t.changeStamp();
    const bool underBody = e.kind != ShapeKind::Ground && e.kind != ShapeKind::Character && FindOwnerBody(*e.collider);
    if (underBody || !(t.lossyScale() == e.scale)) {
      MarkHomeless(e);
      continue;
    }
    MoveOwnObject(e, ColliderWorldPose(*e.collider, e.kind));
  }
  ProcessStructure();
  syncedStamp_ = Transform::latestChangeStamp();
}

void WorldState::PrepareQueries() {
  ProcessStructure();
  SyncTransforms(false);
}

// --- the step -----------------------------------------------------------------------------

void WorldState::ApplyBodySettings(BodyEntry& b, float dt) {
  const Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  if (rb.drag != b.appliedDrag || rb.angularDrag != b.appliedAngularDrag || dt != b.appliedStep) {
    body.setDamping(DampingFor(rb.drag, dt), DampingFor(rb.angularDrag, dt));
    b.appliedDrag = rb.drag;
    b.appliedAngularDrag = rb.angularDrag;
    b.appliedStep = dt;
  }
  if (rb.collisionDetectionMode != b.appliedDetection) {
    b.appliedDetection = rb.collisionDetectionMode;
    if (rb.collisionDetectionMode == CollisionDetectionMode::Discrete) {
      body.setCcdMotionThreshold(0);
    } else {
      btVector3 lo, hi;
      b.compound->getAabb(btTransform::getIdentity(), lo, hi);
      const btVector3 size = hi - lo;
      const float smallest = std::max(0.01f, std::min({size.x(), size.y(), size.z()}) * 0.5f);
      body.setCcdMotionThreshold(smallest);
      body.setCcdSweptSphereRadius(smallest * 0.9f);
    }
  }
  if (!b.kinematic && rb.maxAngularVelocity >= 0) {
    const btVector3 w = body.getAngularVelocity();
    const float limit = rb.maxAngularVelocity;
    if (w.length2() > limit * limit) body.setAngularVelocity(w * (limit / w.length()));
  }
}

void WorldState::QueueMove(BodyEntry& b) {
  if (!b.hasMovePosition && !b.hasMoveRotation) moving_.push_back(&b);
}

void WorldState::ApplyMoves() {
  const std::vector<BodyEntry*> moving = std::exchange(moving_, {});
  for (BodyEntry* entry : moving) {
    BodyEntry& b = *entry;
    if (!b.hasMovePosition && !b.hasMoveRotation) continue;
    if (!b.inWorld) {
      moving_.push_back(&b);  // moved once it is in the world
      continue;
    }
    btTransform target = b.ObjectPose();
    if (b.hasMovePosition) target.setOrigin(ToBt(b.movePosition));
    if (b.hasMoveRotation) target.setRotation(ToBt(b.moveRotation.normalized()));
    b.hasMovePosition = b.hasMoveRotation = false;
    const btTransform frame = target * Shift(b.com);
    b.body->setWorldTransform(frame);
    if (b.kinematic) {
      // The step derives the body's velocity from this move, so it pushes what is in the way.
      b.movedKinematically = true;
    } else {
      b.body->setInterpolationWorldTransform(frame);
      Wake(b);
    }
    world_->updateSingleAabb(b.body.get());
    UpdateFollowers(b);
  }
}

void WorldState::RecordStamps(BodyEntry& b) {
  b.stamp = b.rb->transform().changeStamp();
  for (ColliderEntry* c : b.colliders) c->stamp = c->collider->transform().changeStamp();
}

void WorldState::WriteBack() {
  written_.clear();
  for (BodyEntry* b : kinematics_) {
    if (b->movedKinematically) written_.push_back(b);
    b->movedKinematically = false;
  }
  for (BodyEntry* b : movedInStep_) {
    written_.push_back(b);
    if (b->awakeMark != awakeMark_) recheckHeld_ = true;  // woken in the step by what it touched
  }
  // Those that fell asleep in this step, once more.
  for (BodyEntry* b : awake_) {
    if (!b->kinematic && b->inWorld && !b->body->isActive()) written_.push_back(b);
  }
  bool nested = false;
  bool carriesOthers = false;
  for (BodyEntry* b : written_) {
    const Transform& t = b->rb->transform();
    nested = nested || t.parent() != nullptr;
    carriesOthers = carriesOthers || t.childCount() > 0;
  }
  if (nested) {
    // Parents first, so that a child body's world pose is written last.
    auto depth = [](const BodyEntry* b) {
      int d = 0;
      for (const Transform* t = b->rb->transform().parent(); t; t = t->parent()) ++d;
      return d;
    };
    std::stable_sort(written_.begin(), written_.end(),
                     [&](const BodyEntry* x, const BodyEntry* y) { return depth(x) < depth(y); });
  }
  for (BodyEntry* b : written_) {
    btRigidBody& body = *b->body;
    const std::uint32_t locks = b->rb->constraints();
    if (!b->kinematic && (locks & (kFreezePosition | kFreezeRotation))) {
      // Locked axes stay exactly where they were, whatever the solver's corrections did.
      btTransform frame = body.getWorldTransform();
      btVector3 origin = frame.getOrigin();
      if (locks & kFreezePositionX) origin.setX(b->originBeforeStep.x());
      if (locks & kFreezePositionY) origin.setY(b->originBeforeStep.y());
      if (locks & kFreezePositionZ) origin.setZ(b->originBeforeStep.z());
      frame.setOrigin(origin);
      if ((locks & kFreezeRotation) == kFreezeRotation) frame.setRotation(b->rotationBeforeStep);
      if (KeptUpright(locks)) {
        // Keep only this step's turn about the world's up axis (the twist of the change).
        const btQuaternion change = frame.getRotation() * b->rotationBeforeStep.inverse();
        btQuaternion twist(0, change.y(), 0, change.w());
        if (twist.length2() > 1e-12f) {
          twist.normalize();
          frame.setRotation((twist * b->rotationBeforeStep).normalized());
        } else {
          frame.setRotation(b->rotationBeforeStep);
        }
        const btVector3 spin = body.getAngularVelocity();
        body.setAngularVelocity(btVector3(0, spin.y(), 0));
      }
      body.setWorldTransform(frame);
      body.setInterpolationWorldTransform(frame);
    }
    const btTransform pose = b->ObjectPose();
    b->rb->transform().SetPositionAndRotation(FromBt(pose.getOrigin()), FromBt(pose.getRotation()));
  }
  for (BodyEntry* b : written_) {
    RecordStamps(*b);
    UpdateFollowers(*b);
  }
  // What the bodies carry (a camera, a controller) moved with them: the next sync looks.
  if (!carriesOthers) syncedStamp_ = Transform::latestChangeStamp();
}

void WorldState::Wake(BodyEntry& b) {
  if (!b.body->isActive()) recheckHeld_ = true;  // a sleeper wakes: the contacts it held count again
  b.body->activate(true);
  if (b.woken) return;
  b.woken = true;
  woken_.push_back(&b);
}

void WorldState::ListAwake(BodyEntry& b) {
  if (b.awakeMark == awakeMark_ || !b.inWorld || !b.body->isActive()) return;
  b.awakeMark = awakeMark_;
  awake_.push_back(&b);
}

void WorldState::ListWoken() {
  for (BodyEntry* b : woken_) {
    b->woken = false;
    ListAwake(*b);
  }
  woken_.clear();
}

void WorldState::Step(float dt) {
  ++stepCount_;
  ProcessStructure();
  SyncTransforms(false);
  // A sleeper takes its field edits and settings when it wakes.
  awake_.clear();
  ++awakeMark_;
  for (BodyEntry* b : movedInStep_) ListAwake(*b);
  for (BodyEntry* b : kinematics_) ListAwake(*b);
  ListWoken();
  for (BodyEntry* b : awake_) LookForFieldEdits(*b);
  for (ColliderEntry* c : characters_) {
    if (!c->homeless && FieldsChanged(*c)) MarkHomeless(*c);
  }
  if (structureDirty_) {
    ProcessStructure();
    ListWoken();  // placing and rebuilding wake bodies
  }
#ifndef NDEBUG
  CheckStaticFieldsUnchanged();
#endif
  for (BodyEntry* b : awake_) {
    ApplyBodySettings(*b, dt);
    b->velocityBeforeStep = FromBt(b->body->getLinearVelocity());
    b->originBeforeStep = b->body->getWorldTransform().getOrigin();
    b->rotationBeforeStep = b->body->getWorldTransform().getRotation();
  }
  ApplyMoves();
  ListWoken();  // moves wake what they move
  movedInStep_.clear();
  world_->stepSimulation(dt, 0);
  WriteBack();
  GatherContacts();
  ReportContacts();
}

Vector3 WorldState::VelocityOf(const ColliderEntry& e) const {
  if (e.kind == ShapeKind::Character) return e.controller->velocity();
  if (!e.body || !e.body->inWorld) return Vector3::zero();
  if (e.body->kinematic) return FromBt(e.body->body->getLinearVelocity());
  return e.body->velocityBeforeStep;
}

}  // namespace physics_detail
}  // namespace engine
