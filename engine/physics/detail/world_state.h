#pragma once
// The Bullet side of the physics world, shared by the .cpp files of engine/physics and by
// nothing else: Bullet's types stay out of every header game code includes (Bullet is a
// private dependency of the engine library, so this header cannot even be reached from game/).
//
// How components map onto Bullet:
//   - every enabled Rigidbody is one btRigidBody whose compound shape holds the solid colliders
//     of its object and of the children it carries (the nearest body up the hierarchy owns them);
//   - a collider without a body is a static collision object of its own;
//   - a trigger collider gets an object of its own too (Bullet cannot mark one child of a
//     compound as a trigger); when it belongs to a body it follows the body's pose;
//   - a character controller is a kinematic capsule of its own, moved only by Move;
//   - a ground collider is a static plane; queries treat planes analytically;
//   - a terrain collider is a static heightfield, which Bullet's queries and contacts handle.

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/object.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/layers.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {
class CharacterController;
class GameObject;
class Runtime;
}  // namespace engine

namespace engine::physics_detail {

inline btVector3 ToBt(const Vector3& v) { return {v.x, v.y, v.z}; }
inline Vector3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quaternion& q) { return {q.x, q.y, q.z, q.w}; }
inline Quaternion FromBt(const btQuaternion& q) { return {q.x(), q.y(), q.z(), q.w()}; }
inline btTransform ToBt(const Vector3& p, const Quaternion& q) { return btTransform(ToBt(q), ToBt(p)); }

class WorldState;
struct BodyEntry;

// What a Bullet collision object's user pointer leads to.
struct Owner {
  enum class Kind : std::uint8_t { Body, Collider };
  explicit Owner(Kind k) : kind(k) {}
  Kind kind;
};

enum class ShapeKind : std::uint8_t { Box, Sphere, Capsule, Ground, Terrain, Character, Unknown };

// How a collider moves, which decides the contact rules.
enum class Motion : std::uint8_t { Static, Kinematic, Dynamic };

// The world-scale dimensions a live shape was built from; any change rebuilds it.
struct ShapeParams {
  ShapeKind kind = ShapeKind::Box;
  Vector3 halfExtents{};  // box
  float radius = 0;       // sphere, capsule, character
  float halfHeight = 0;   // capsule and character: half of the straight part
  int axis = 1;           // capsule
  float skin = 0;         // character
  std::shared_ptr<const TerrainHeights> terrain;  // terrain
  bool operator==(const ShapeParams& o) const {
    return kind == o.kind && halfExtents == o.halfExtents && radius == o.radius && halfHeight == o.halfHeight &&
           axis == o.axis && skin == o.skin && terrain == o.terrain;
  }
};

struct ColliderEntry : Owner {
  ColliderEntry() : Owner(Kind::Collider) {}
  WorldState* world = nullptr;
  Collider* collider = nullptr;
  Ref<Collider> ref;
  std::uint64_t id = 0;
  ShapeKind kind = ShapeKind::Box;
  CharacterController* controller = nullptr;  // set for ShapeKind::Character

  ShapeParams params;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btConvexShape> sweepShape;  // a controller's capsule grown by its skin

  // Where it lives: a child of `body`'s compound, or an object of its own (static, a trigger,
  // a controller). A trigger of a body has both: its own object, following the body.
  BodyEntry* body = nullptr;
  bool inCompound = false;
  std::unique_ptr<btCollisionObject> object;
  btTransform offset = btTransform::getIdentity();  // pose in the body object's frame

  // What the live state was built from, to notice edits of the component's fields.
  bool trigger = false;
  int layer = 0;
  Vector3 center{};
  Vector3 scale{1, 1, 1};
  std::uint64_t stamp = 0;

  bool homeless = true;  // waits to be placed by the next structure pass
  int pairCount = 0;     // contact pairs that involve it
  std::size_t slot = 0;  // index in the world's collider list

  Motion motion() const;
  bool awake() const;  // whether Bullet simulates what it belongs to this step
  GameObject& gameObject() const { return collider->gameObject(); }
};

// Bullet walks every body several times a step, the sleeping ones too: bodies kept side by side
// (as a game that makes them all at once has them) keep those walks in the cache, where bodies
// scattered among the objects and components of the scene would miss it at every one.
class BodyPool {
 public:
  BodyPool() = default;
  BodyPool(const BodyPool&) = delete;
  BodyPool& operator=(const BodyPool&) = delete;
  ~BodyPool();

  btRigidBody* Make(const btRigidBody::btRigidBodyConstructionInfo& info);
  void Free(btRigidBody* body);

 private:
  struct alignas(btRigidBody) Slot {
    std::byte bytes[sizeof(btRigidBody)];
  };
  static constexpr std::size_t kSlotsPerChunk = 256;
  std::vector<std::unique_ptr<Slot[]>> chunks_;
  std::vector<Slot*> free_;  // the lowest address last, so that bodies fill a chunk in order
};

// A body handed back to its pool when its entry goes.
struct PooledBodyDeleter {
  BodyPool* pool = nullptr;
  void operator()(btRigidBody* body) const { pool->Free(body); }
};

// Bullet tells a body's motion state when a step has moved it: only awake bodies hear it, so the
// world learns which bodies to write back without looking at the sleeping ones.
class BodyMotionState final : public btMotionState {
 public:
  explicit BodyMotionState(BodyEntry& entry) : entry_(entry) {}
  void getWorldTransform(btTransform& pose) const override;
  void setWorldTransform(const btTransform& pose) override;

 private:
  BodyEntry& entry_;
};

struct BodyEntry : Owner {
  BodyEntry() : Owner(Kind::Body), motionState(*this) {}
  WorldState* world = nullptr;
  Rigidbody* rb = nullptr;
  std::uint64_t id = 0;
  // The solid colliders it carries. Bullet collides the body through this compound, or through
  // `direct`'s own shape when that is the only one and sits on the centre of mass.
  std::unique_ptr<btCompoundShape> compound;
  ColliderEntry* direct = nullptr;
  BodyMotionState motionState;
  std::unique_ptr<btRigidBody, PooledBodyDeleter> body;
  std::vector<ColliderEntry*> colliders;  // compound children and triggers that follow it
  bool inWorld = false;
  bool massDirty = false;  // queued for a rebuild of mass, shape and flags
  bool kinematic = false;
  bool explicitCenterOfMass = false;
  Vector3 com{};           // centre of mass in the object's frame (unscaled)
  Vector3 publishedCom{};  // what the component's field held when we last looked
  Vector3 localInertia{1, 1, 1};
  std::uint64_t stamp = 0;
  std::size_t slot = 0;

  // Per step.
  Vector3 velocityBeforeStep{};
  btVector3 originBeforeStep;
  btQuaternion rotationBeforeStep;
  std::uint64_t awakeMark = 0;  // the step whose awake list holds it
  bool woken = false;           // listed as woken since the last step
  bool hasMovePosition = false;
  bool hasMoveRotation = false;
  bool movedKinematically = false;
  Vector3 movePosition{};
  Quaternion moveRotation{};
  float appliedDrag = -1;
  float appliedAngularDrag = -1;
  float appliedStep = 0;
  CollisionDetectionMode appliedDetection = CollisionDetectionMode::Discrete;

  // The object's world pose as Bullet holds it.
  btTransform ObjectPose() const;
  bool awake() const { return body && body->isActive(); }
};

// Whether `fn` holds for the collider an owner is, or for any solid collider of a body.
template <class Fn>
bool AnyCollider(const Owner& o, Fn&& fn) {
  if (o.kind == Owner::Kind::Collider) return fn(static_cast<const ColliderEntry&>(o));
  for (const ColliderEntry* c : static_cast<const BodyEntry&>(o).colliders) {
    if (c->inCompound && fn(*c)) return true;
  }
  return false;
}

// The collider a contact's side stands for: a compound's child carries it on its shape; the
// triangles of a terrain are shapes of their own, and their object tells.
inline ColliderEntry* EntryOfSide(const btCollisionObjectWrapper* side) {
  if (auto* e = static_cast<ColliderEntry*>(side->getCollisionShape()->getUserPointer())) return e;
  auto* o = static_cast<Owner*>(side->getCollisionObject()->getUserPointer());
  return o && o->kind == Owner::Kind::Collider ? static_cast<ColliderEntry*>(o) : nullptr;
}

// The owner behind a broadphase proxy (null for objects the world did not make).
inline const Owner* OwnerOfProxy(const btBroadphaseProxy* proxy) {
  return static_cast<const Owner*>(static_cast<const btCollisionObject*>(proxy->m_clientObject)->getUserPointer());
}

// A pair of colliders in contact, keyed by instance ids (lower first).
struct PairKey {
  std::uint64_t lo = 0, hi = 0;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  std::size_t operator()(const PairKey& k) const noexcept {
    return std::hash<std::uint64_t>()(k.lo * 0x9E3779B97F4A7C15ull ^ (k.hi + 0x632BE59BD9B4E019ull));
  }
};
inline PairKey MakeKey(std::uint64_t a, std::uint64_t b) { return a < b ? PairKey{a, b} : PairKey{b, a}; }

// A contact point as gathered, from the side of the pair's first collider (`lo`).
struct GatheredPoint {
  Vector3 point;
  Vector3 normal;  // toward the first collider
  float separation = 0;
  float impulse = 0;
};

struct PairState {
  Ref<Collider> a, b;  // a has the lower id
  // Their entries, valid while the pair is listed (removing a collider ends its pairs first).
  ColliderEntry* entryA = nullptr;
  ColliderEntry* entryB = nullptr;
  // The bodies they moved with, kept when the pair ends (a removed collider has lost its own).
  Ref<Rigidbody> bodyA, bodyB;
  bool trigger = false;
  bool enteredA = false, enteredB = false;  // Enter was delivered to that side
  bool isNew = true;                        // Enter not sent yet
  bool held = false;                        // both sides asleep: the contact holds unseen
  bool wantsPoints = false;                 // a side hears collisions: gather this step's points
  std::uint64_t seenStep = 0;
  Vector3 velocityA{}, velocityB{};
  std::vector<GatheredPoint> points;
};

class WorldState {
 public:
  explicit WorldState(Runtime& runtime);
  ~WorldState();
  WorldState(const WorldState&) = delete;
  WorldState& operator=(const WorldState&) = delete;

  // --- components ------------------------------------------------------------------------
  void AddCollider(Collider& c);
  void RemoveCollider(Collider& c, bool destroyed);
  void ColliderShapeChanged(Collider& c);
  void AddBody(Rigidbody& rb);
  void RemoveBody(Rigidbody& rb);
  void BodySettingsChanged(Rigidbody& rb);  // mass, kinematic, gravity, constraints
  static ColliderEntry* EntryOf(const Collider& c) { return static_cast<ColliderEntry*>(c.physicsHandle); }
  static BodyEntry* EntryOf(const Rigidbody& rb) { return static_cast<BodyEntry*>(rb.physicsHandle); }
  // The body entry of a rigid body, built and in the world (null when it is not live).
  BodyEntry* LiveBody(const Rigidbody& rb);
  // The entry of a collider, placed in the world (null when it is not live).
  ColliderEntry* LiveCollider(const Collider& c);
  void ResetCenterOfMass(Rigidbody& rb);
  // Lists a body that MovePosition or MoveRotation was called on, for the next step.
  void QueueMove(BodyEntry& b);
  // Wakes a dynamic body and notes it for the next step; every wake-up outside a step goes here.
  void Wake(BodyEntry& b);
  // Called by a body's motion state inside the step that moved it.
  void NoteMoved(BodyEntry& b) { movedInStep_.push_back(&b); }

  // --- frame ------------------------------------------------------------------------------
  void Step(float dt);
  // Brings Bullet up to date with components and moved transforms; queries call it first.
  void PrepareQueries();

  // --- contact filtering ------------------------------------------------------------------
  // Whether two colliders touch at all (layers, ignores, one body with itself).
  bool CollidersMeet(const ColliderEntry& a, const ColliderEntry& b) const;
  // Whether two colliders that meet are simulated and reported (the platform's rules).
  bool PairIsLive(const ColliderEntry& a, const ColliderEntry& b) const;
  bool OwnersMeet(const Owner& a, const Owner& b) const;
  void SetIgnoreCollision(const Collider& a, const Collider& b, bool ignore);
  void SetIgnoreLayerCollision(int a, int b, bool ignore);
  bool LayersCollide(int a, int b) const;

  // The collider a contact or query result refers to.
  static const Owner* OwnerOf(const btCollisionObject* o) { return static_cast<const Owner*>(o->getUserPointer()); }
  static ColliderEntry* Resolve(const btCollisionObject* o, int childIndex);

  // --- settings -----------------------------------------------------------------------------
  Vector3 gravity() const { return gravity_; }
  void SetGravity(const Vector3& g);
  bool queriesHitTriggers = true;

  // --- shared with queries and the controller -----------------------------------------------
  btDiscreteDynamicsWorld& world() { return *world_; }
  const std::vector<ColliderEntry*>& grounds() const { return grounds_; }
  void MoveOwnObject(ColliderEntry& e, const btTransform& pose);
  Vector3 VelocityOf(const ColliderEntry& e) const;
  void WakeAround(const btCollisionObject& o);

  Runtime& runtime() { return runtime_; }

 private:
  enum class Event : std::uint8_t { Enter, Stay, Exit };

  void ProcessStructure();
  void Home(ColliderEntry& e);
  void Unhome(ColliderEntry& e);
  void MarkHomeless(ColliderEntry& e);
  void MarkBodyDirty(BodyEntry& b);
  BodyEntry* FindOwnerBody(const Collider& c) const;
  void RebuildBody(BodyEntry& b);
  void PlaceChildren(BodyEntry& b);
  bool FieldsChanged(const ColliderEntry& e) const;
  void LookForFieldEdits(BodyEntry& b);
  void ListAwake(BodyEntry& b);
  void ListWoken();
  void CheckStaticFieldsUnchanged() const;
  void SyncTransforms(bool force);
  void TeleportBody(BodyEntry& b);
  void UpdateFollowers(BodyEntry& b);
  void ApplyBodySettings(BodyEntry& b, float dt);
  void ApplyMoves();
  void WriteBack();
  void RecordStamps(BodyEntry& b);
  void RefreshAllPairs();

  // Contacts (contacts.cpp).
  void GatherContacts();
  // The listed pair of two colliders that meet (made when new, readied for this step's points),
  // or null when their contact does not count.
  PairState* PairFor(ColliderEntry& c0, ColliderEntry& c1, bool& c0IsA);
  void ReportContacts();
  void EndUnseenPairs(std::vector<PairState>& ended);
  void RecheckHeldPairs(std::vector<PairState>& ended);
  bool BothAsleep(const PairState& s) const;
  void EndPairsOf(ColliderEntry& e, std::vector<PairState>& ended);
  static void EndPair(PairState& s, std::vector<PairState>& ended);
  void DeliverEnded(std::vector<PairState>& ended);
  void DeliverPair(Event event, const PairKey& key);
  void SendToSide(Event event, Collider& self, Collider& other, const PairState& s, bool selfIsA);

  Runtime& runtime_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  BodyPool bodyPool_;  // before bodies_: it outlives them
  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<ColliderEntry*> grounds_;
  std::vector<ColliderEntry*> characters_;
  // Awake bodies, known without looking at the sleeping ones: those the last step moved, those
  // woken since, and the kinematic ones (never asleep).
  std::vector<BodyEntry*> awake_;        // at the start of this step
  std::vector<BodyEntry*> movedInStep_;  // moved by the last step, as their motion states heard
  std::vector<BodyEntry*> woken_;        // woken since the last step
  std::vector<BodyEntry*> kinematics_;
  std::uint64_t awakeMark_ = 0;
  std::vector<ColliderEntry*> homeless_;
  std::vector<BodyEntry*> dirtyBodies_;
  std::vector<BodyEntry*> moving_;  // with a MovePosition or MoveRotation for the next step
  std::vector<BodyEntry*> written_;
  bool structureDirty_ = false;
  std::uint64_t syncedStamp_ = 0;

  Vector3 gravity_{0, -9.81f, 0};
  std::uint32_t layerMasks_[32];
  std::unordered_set<PairKey, PairKeyHash> ignoredPairs_;

  std::unordered_map<PairKey, PairState, PairKeyHash> pairs_;
  std::vector<PairKey> newPairs_;
  std::vector<PairKey> stayPairs_;
  std::vector<PairKey> seenPairs_;      // met in this step's contacts
  std::vector<PairKey> lastSeenPairs_;  // met in the step before
  std::vector<PairKey> heldPairs_;      // may hold keys of pairs no longer held
  bool recheckHeld_ = false;            // a body woke or the structure changed
  Collision collision_;  // reused for every collision callback of a step
  bool collisionInUse_ = false;
  std::uint64_t stepCount_ = 0;
};

// Shapes (shapes.cpp).
ShapeKind KindOf(const Collider& c);
ShapeParams ComputeParams(const Collider& c, ShapeKind kind, const Vector3& lossyScale);
std::unique_ptr<btCollisionShape> MakeShape(const ShapeParams& p);
float ShapeVolume(const ShapeParams& p);
// The collider's pose in the world: its object's pose moved by the (scaled) centre.
btTransform ColliderWorldPose(const Collider& c, ShapeKind kind);
// Closest point on a shape to `point` (the point itself when inside), in the world.
Vector3 ClosestPointOnShape(const ShapeParams& p, const btTransform& pose, const Vector3& point);
bool ShapeContains(const ShapeParams& p, const btTransform& pose, const Vector3& point);
// The world pose of a live collider (its own object, or its body's pose times its offset).
btTransform LivePose(const ColliderEntry& e);
Bounds ShapeBounds(const ShapeParams& p, const btTransform& pose);

// A ray against one live collider (queries.cpp). Rays starting inside it do not hit it.
bool RaycastEntry(const ColliderEntry& e, const Vector3& origin, const Vector3& direction, float maxDistance,
                  RaycastHit& hit);

// The world that owns a component's runtime (made on first use).
WorldState& CurrentWorld();
// The world if one exists, without making it.
WorldState* ExistingWorld();

}  // namespace engine::physics_detail
