// Scene queries: rays, sphere casts and overlaps on Bullet's broadphase, with the ground
// planes answered exactly (a plane has no size Bullet's casts could work with precisely).

#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "engine/core/game_object.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::CurrentWorld;
using physics_detail::FromBt;
using physics_detail::Owner;
using physics_detail::ShapeKind;
using physics_detail::ToBt;
using physics_detail::WorldState;

namespace {

// Endless casts stop here: far beyond the farm, near enough for float arithmetic.
constexpr float kMaxQueryDistance = 100000.0f;

// Turns a caller's limit into a usable ray length. NaN, zero and negative limits become 0, which
// callers treat as "hits nothing"; infinity becomes kMaxQueryDistance, so the end point origin +
// dir * reach stays finite.
float Reach(float maxDistance) {
  if (std::isnan(maxDistance) || maxDistance <= 0) return 0;
  return std::min(maxDistance, kMaxQueryDistance);
}

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Which colliders a query sees.
struct QueryFilter {
  LayerMask mask;
  bool triggers = true;

  // UseGlobal is resolved here, once per query, so a later change of the global flag affects only
  // filters built after it.
  QueryFilter(const WorldState& world, LayerMask m, QueryTriggerInteraction q)
      : mask(m),
        triggers(q == QueryTriggerInteraction::Collide ||
                 (q == QueryTriggerInteraction::UseGlobal && world.queriesHitTriggers)) {}

  // The layer is read from the game object at query time, so a changed layer counts in the next
  // query.
  bool Sees(const ColliderEntry& e) const {
    if (e.homeless) return false;
    if (e.trigger && !triggers) return false;
    return mask.Contains(e.collider->gameObject().layer);
  }
  // Bullet's part of a query: planes are answered apart.
  bool SeesInBullet(const ColliderEntry& e) const { return e.kind != ShapeKind::Ground && Sees(e); }
  // Coarse test on a whole Bullet object, which may carry several colliders. It passes if at least
  // one of them is visible, so the collectors must test the collider that was really hit again.
  bool SeesOwner(const btBroadphaseProxy* proxy) const {
    const Owner* o = physics_detail::OwnerOfProxy(proxy);
    return o && physics_detail::AnyCollider(*o, [this](const ColliderEntry& e) { return SeesInBullet(e); });
  }
};

// Ground is taken as level: only the height of the object's origin counts, not its rotation.
float GroundHeight(const ColliderEntry& g) { return g.object->getWorldTransform().getOrigin().y(); }

RaycastHit MakeHit(const ColliderEntry& e, const Vector3& point, const Vector3& normal, float distance) {
  RaycastHit hit;
  hit.point = point;
  hit.normal = normal;
  hit.distance = distance;
  hit.collider = e.collider;
  return hit;
}

// A ray from above meets a ground plane; from below (inside the ground) it does not.
bool RayHitsGround(const ColliderEntry& g, const Vector3& origin, const Vector3& dir, float reach, RaycastHit& hit) {
  const float h = GroundHeight(g);
  // An origin exactly on the plane counts as above it and hits at distance 0. Rejecting dir.y >= 0
  // also keeps the division below away from zero.
  if (origin.y < h || dir.y >= 0) return false;
  // dir has unit length, so t is a distance: from 10 above the plane with dir.y = -0.5, t is 20.
  const float t = (origin.y - h) / -dir.y;
  if (t > reach) return false;
  hit = MakeHit(g, origin + dir * t, Vector3::up(), t);
  return true;
}

// Receives Bullet's ray hits, drops those the filter hides or that contain the origin, and keeps
// either all the rest or just the nearest. Bullet skips whatever lies beyond m_closestHitFraction,
// so that value is lowered only in nearest mode.
class RayCollector final : public btCollisionWorld::RayResultCallback {
 public:
  RayCollector(const QueryFilter& filter, const Vector3& origin, const Vector3& dir, float reach, bool all)
      : filter_(filter), origin_(origin), dir_(dir), reach_(reach), all_(all) {
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;  // exact on round shapes
  }

  // Replaces Bullet's own group and mask test, leaving the choice to QueryFilter.
  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.SeesOwner(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound shape Bullet puts the child's index in m_triangleIndex; -1 stands for a hit
    // without shape info.
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = WorldState::Resolve(r.m_collisionObject, child);
    // Returning the fraction unchanged lets the search go on, so a hidden collider does not block
    // the ones behind it.
    if (!e || !filter_.SeesInBullet(*e)) return m_closestHitFraction;
    if (ShapeContains(e->params, LivePose(*e), origin_)) return m_closestHitFraction;  // started inside it
    const btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                           : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    // The fraction runs from 0 to 1 along a segment of length reach: 0.25 with a reach of 40 is a
    // distance of 10.
    const float distance = r.m_hitFraction * reach_;
    RaycastHit hit = MakeHit(*e, origin_ + dir_ * distance, FromBt(n.normalized()), distance);
    // The fraction stays as it was here; lowering it would make Bullet drop colliders behind this
    // one.
    if (all_) {
      hits.push_back(hit);
      return m_closestHitFraction;
    }
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      m_collisionObject = r.m_collisionObject;
      hits.assign(1, hit);
    }
    return m_closestHitFraction;
  }

  std::vector<RaycastHit> hits;

 private:
  // Held by reference, so the filter must outlive the collector.
  const QueryFilter& filter_;
  Vector3 origin_, dir_;
  float reach_;
  bool all_;
};

// Common path of Raycast and RaycastAll: Bullet answers for everything but ground, the planes are
// tested one by one, and both results are merged by distance. A direction that normalizes to zero,
// a zero reach or a non-finite origin gives an empty result.
std::vector<RaycastHit> CastRay(const Vector3& origin, const Vector3& direction, float maxDistance, LayerMask mask,
                                QueryTriggerInteraction triggers, bool all) {
  const Vector3 dir = direction.normalized();
  const float reach = Reach(maxDistance);
  if (dir == Vector3::zero() || reach <= 0 || !Finite(origin)) return {};
  WorldState& world = CurrentWorld();
  world.PrepareQueries();
  const QueryFilter filter(world, mask, triggers);
  RayCollector collector(filter, origin, dir, reach, all);
  world.world().rayTest(ToBt(origin), ToBt(origin + dir * reach), collector);
  std::vector<RaycastHit> hits = std::move(collector.hits);
  for (const ColliderEntry* g : world.grounds()) {
    RaycastHit hit;
    if (filter.Sees(*g) && RayHitsGround(*g, origin, dir, reach, hit)) hits.push_back(hit);
  }
  // Needed because Bullet reports hits in no distance order and the planes were appended last.
  std::sort(hits.begin(), hits.end(), [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
  // In nearest mode there may still be one Bullet hit plus several planes; after the sort the
  // first is the nearest.
  if (!all && hits.size() > 1) hits.resize(1);
  return hits;
}

// Turns the contact points between a probe and the world into a list of distinct colliders.
class OverlapCollector final : public btCollisionWorld::ContactResultCallback {
 public:
  OverlapCollector(const QueryFilter& filter, const btCollisionObject& probe) : filter_(filter), probe_(probe) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.SeesOwner(proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // Bullet can also report pairs that are close but apart, with a positive distance. Exactly 0
    // is touching and counts.
    if (cp.getDistance() > 0) return 0;
    // The probe may come as either side of the pair.
    const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe_ ? w1 : w0;
    // For a compound, the wrapper holds the child's shape, whose user pointer is its collider.
    const ColliderEntry* e = physics_detail::EntryOfSide(other);
    // One collider can give several contact points; the set lets only the first of them add it.
    if (e && filter_.SeesInBullet(*e) && seen_.insert(e).second) found.push_back(e->collider);
    return 0;
  }

  std::vector<Collider*> found;

 private:
  const QueryFilter& filter_;
  const btCollisionObject& probe_;
  std::unordered_set<const ColliderEntry*> seen_;
};

// Colliders overlapping `shape` at `pose`; `lowest` is the shape's lowest height, for planes.
std::vector<Collider*> Overlap(WorldState& world, const QueryFilter& filter, btCollisionShape& shape,
                               const btTransform& pose, float lowest) {
  // The probe is never added to the world; it exists only for this one test.
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(pose);
  OverlapCollector collector(filter, probe);
  world.world().contactTest(&probe, collector);
  for (const ColliderEntry* g : world.grounds()) {
    // The plane counts as solid below its height, so a shape wholly under it overlaps too. A
    // sphere of radius 1 centred 1 above it just touches.
    if (filter.Sees(*g) && lowest <= GroundHeight(*g)) collector.found.push_back(g->collider);
  }
  // A member is not moved out implicitly on return, so the move avoids copying the list.
  return std::move(collector.found);
}

// Keeps the nearest collider met by a swept shape, leaving out those in skip. It stores Bullet's
// raw values; SphereCast turns them into a RaycastHit, since it knows the reach.
class SweepCollector final : public btCollisionWorld::ConvexResultCallback {
 public:
  SweepCollector(const QueryFilter& filter, const std::vector<Collider*>& skip) : filter_(filter), skip_(skip) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return filter_.SeesOwner(proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = WorldState::Resolve(r.m_hitCollisionObject, child);
    if (!e || !filter_.SeesInBullet(*e)) return m_closestHitFraction;
    // Must not lower the fraction, or a collider overlapped at the start would hide the real first
    // hit.
    if (std::find(skip_.begin(), skip_.end(), e->collider) != skip_.end()) return m_closestHitFraction;
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      entry = e;
      normal = normalInWorldSpace ? r.m_hitNormalLocal
                                  : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
      // Used as a world position despite its name, as Bullet's own closest-hit callback does.
      point = r.m_hitPointLocal;
    }
    return m_closestHitFraction;
  }

  // Null means no hit; normal and point have meaning only once this is set.
  const ColliderEntry* entry = nullptr;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};

 private:
  const QueryFilter& filter_;
  const std::vector<Collider*>& skip_;
};

// Runs PrepareQueries before a query touches Bullet's world, as CastRay does for itself. The
// settings accessors use CurrentWorld directly.
WorldState& PreparedWorld() {
  WorldState& world = CurrentWorld();
  world.PrepareQueries();
  return world;
}

}  // namespace

namespace physics_detail {

// Casts against one given collider, with no layer or trigger filter and without PrepareQueries;
// the pose comes from LivePose instead. On a miss, hit is left unchanged.
bool RaycastEntry(const ColliderEntry& e, const Vector3& origin, const Vector3& direction, float maxDistance,
                  RaycastHit& hit) {
  const Vector3 dir = direction.normalized();
  const float reach = Reach(maxDistance);
  if (dir == Vector3::zero() || reach <= 0 || !Finite(origin)) return false;
  if (e.kind == ShapeKind::Ground) return e.object && RayHitsGround(e, origin, dir, reach, hit);
  const btTransform pose = LivePose(e);
  if (ShapeContains(e.params, pose, origin)) return false;
  const btVector3 from = ToBt(origin), to = ToBt(origin + dir * reach);
  btCollisionWorld::ClosestRayResultCallback result(from, to);
  result.m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  // A collider without an object of its own belongs to a body. The shape and pose are passed
  // separately, so the body's other colliders are not tested.
  btCollisionObject* owner = e.object ? e.object.get() : e.body->body.get();
  btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from),
                                  btTransform(btQuaternion::getIdentity(), to), owner, e.shape.get(), pose, result);
  if (!result.hasHit()) return false;
  const float distance = result.m_closestHitFraction * reach;
  hit = MakeHit(e, origin + dir * distance, FromBt(result.m_hitNormalWorld.normalized()), distance);
  return true;
}

}  // namespace physics_detail

Rigidbody* RaycastHit::rigidbody() const { return collider ? collider->attachedRigidbody() : nullptr; }

// The body's transform goes before the collider's, so a hit on a child collider of a body leads to
// the body's object.
Transform* RaycastHit::transform() const {
  if (!collider) return nullptr;
  if (Rigidbody* rb = rigidbody()) return &rb->transform();
  return &collider->transform();
}

namespace Physics {

Vector3 gravity() { return CurrentWorld().gravity(); }
void SetGravity(const Vector3& g) { CurrentWorld().SetGravity(g); }
bool queriesHitTriggers() { return CurrentWorld().queriesHitTriggers; }
void SetQueriesHitTriggers(bool on) { CurrentWorld().queriesHitTriggers = on; }

bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance, LayerMask mask,
             QueryTriggerInteraction triggers) {
  // The caller's hit is written only on success and keeps its old content on a miss.
  const std::vector<RaycastHit> hits = CastRay(origin, direction, maxDistance, mask, triggers, false);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance, LayerMask mask, QueryTriggerInteraction triggers) {
  return Raycast(ray.origin, ray.direction, hit, maxDistance, mask, triggers);
}

std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance, LayerMask mask,
                                   QueryTriggerInteraction triggers) {
  return CastRay(ray.origin, ray.direction, maxDistance, mask, triggers, true);
}

// Works in three steps: collect what the sphere overlaps at its start, sweep it through Bullet
// without those, then let the ground planes compete with the hit found.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit, float maxDistance,
                LayerMask mask, QueryTriggerInteraction triggers) {
  // Written as a negation so that NaN, like zero and negative radii, falls back to a plain ray.
  if (!(radius > 0)) return Raycast(origin, direction, hit, maxDistance, mask, triggers);
  const Vector3 dir = direction.normalized();
  const float reach = Reach(maxDistance);
  if (dir == Vector3::zero() || reach <= 0 || !Finite(origin)) return false;
  WorldState& world = PreparedWorld();
  const QueryFilter filter(world, mask, triggers);
  // What the sphere already overlaps where it starts is not hit.
  btSphereShape sphere(radius);
  // Uses the same filter as the sweep. Touching counts as overlapping, so a sphere resting on a
  // collider does not hit that collider.
  const std::vector<Collider*> skip =
      Overlap(world, filter, sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)), origin.y - radius);
  SweepCollector collector(filter, skip);
  world.world().convexSweepTest(&sphere, btTransform(btQuaternion::getIdentity(), ToBt(origin)),
                                btTransform(btQuaternion::getIdentity(), ToBt(origin + dir * reach)), collector);
  bool found = false;
  if (collector.entry) {
    const float distance = collector.m_closestHitFraction * reach;
    hit = MakeHit(*collector.entry, FromBt(collector.point), FromBt(collector.normal.normalized()), distance);
    found = true;
  }
  for (const ColliderEntry* g : world.grounds()) {
    // Planes not in skip lie below the sphere's lowest point, which keeps t positive.
    if (!filter.Sees(*g) || std::find(skip.begin(), skip.end(), g->collider) != skip.end() || dir.y >= 0) continue;
    // Distance until the sphere's bottom reaches the plane: centre at 10, radius 1, plane at 0 and
    // dir.y = -0.5 give 18. The centre is then at height 1 and the hit point, one radius lower, at
    // 0.
    const float t = (origin.y - radius - GroundHeight(*g)) / -dir.y;
    // At equal distance the hit already found stays.
    if (t > reach || (found && t >= hit.distance)) continue;
    hit = MakeHit(*g, origin + dir * t - Vector3::up() * radius, Vector3::up(), t);
    found = true;
  }
  return found;
}

std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask,
                                     QueryTriggerInteraction triggers) {
  // Rejects NaN as well as negative radii; zero is allowed and acts as a point test.
  if (!(radius >= 0) || !Finite(center)) return {};
  WorldState& world = PreparedWorld();
  // Gives Bullet a shape with some size even for radius 0. The plane test still uses the radius as
  // passed.
  btSphereShape sphere(std::max(radius, 1e-4f));
  // The temporary filter lives until the end of this statement, long enough for the collector that
  // refers to it.
  return Overlap(world, QueryFilter(world, mask, triggers), sphere,
                 btTransform(btQuaternion::getIdentity(), ToBt(center)), center.y - radius);
}

// Gathers the whole list and asks only whether it is empty, so a mere touch gives true.
bool CheckSphere(const Vector3& center, float radius, LayerMask mask, QueryTriggerInteraction triggers) {
  return !OverlapSphere(center, radius, mask, triggers).empty();
}

std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                  LayerMask mask, QueryTriggerInteraction triggers) {
  if (!Finite(center) || !Finite(halfExtents)) return {};
  WorldState& world = PreparedWorld();
  physics_detail::ShapeParams params;
  params.kind = ShapeKind::Box;
  // Negative extents count by their size, and flat boxes get a minimal thickness.
  params.halfExtents = {std::max(std::fabs(halfExtents.x), 1e-4f), std::max(std::fabs(halfExtents.y), 1e-4f),
                        std::max(std::fabs(halfExtents.z), 1e-4f)};
  std::unique_ptr<btCollisionShape> box = physics_detail::MakeShape(params);
  const btTransform pose = ToBt(center, orientation.normalized());
  // A rotated box reaches lower than its half height: half extents of 0.5 turned 45 degrees about
  // z reach about 0.707 below the centre. The planes need that lowest height.
  const Bounds b = physics_detail::ShapeBounds(params, pose);
  return Overlap(world, QueryFilter(world, mask, triggers), *box, pose, b.min().y);
}

Vector3 ClosestPoint(const Vector3& point, const Collider& collider) { return collider.ClosestPoint(point); }

void IgnoreCollision(const Collider& a, const Collider& b, bool ignore) {
  CurrentWorld().SetIgnoreCollision(a, b, ignore);
}

// QueryFilter does not consult these pairs; queries choose layers by their own mask.
void IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  CurrentWorld().SetIgnoreLayerCollision(layerA, layerB, ignore);
}

}  // namespace Physics

}  // namespace engine
