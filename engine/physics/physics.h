#pragma once
// Scene queries and global settings of the physics world.

#include <vector>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/physics/layers.h"
#include "engine/physics/ray.h"

namespace engine {

class Collider;
class Rigidbody;
class Transform;

struct RaycastHit {
  Vector3 point;
  Vector3 normal;
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

namespace Physics {
Vector3 gravity();  // (0, -9.81, 0) by default
void SetGravity(const Vector3& g);
bool queriesHitTriggers();
void SetQueriesHitTriggers(bool on);

// Queries see the enabled colliders of active objects, as they stand now (moved transforms
// count at once). Casts and CheckSphere skip "Ignore Raycast" unless the mask names it; a cast
// that starts inside a collider does not hit that collider.

// The nearest hit along the ray within maxDistance.
bool Raycast(const Vector3& origin, const Vector3& direction, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask mask = LayerMask::DefaultRaycastLayers(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance = Mathf::Infinity,
             LayerMask mask = LayerMask::DefaultRaycastLayers(),
             QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Every hit along the ray, nearest first (one per collider).
std::vector<RaycastHit> RaycastAll(const Ray& ray, float maxDistance = Mathf::Infinity,
                                   LayerMask mask = LayerMask::DefaultRaycastLayers(),
                                   QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// A sphere swept along the ray; colliders that overlap the sphere at its start are not hit.
// hit.distance is how far the sphere's centre travelled; hit.point lies on the collider.
bool SphereCast(const Vector3& origin, float radius, const Vector3& direction, RaycastHit& hit,
                float maxDistance = Mathf::Infinity, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// Colliders touching or inside the sphere, each once.
std::vector<Collider*> OverlapSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::All(),
                                     QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
bool CheckSphere(const Vector3& center, float radius, LayerMask mask = LayerMask::DefaultRaycastLayers(),
                 QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
std::vector<Collider*> OverlapBox(const Vector3& center, const Vector3& halfExtents, const Quaternion& orientation,
                                  LayerMask mask = LayerMask::All(),
                                  QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
// The point on the collider nearest to `point` (the point itself when inside).
Vector3 ClosestPoint(const Vector3& point, const Collider& collider);
// Contacts between these two colliders are ignored (or again reported).
void IgnoreCollision(const Collider& a, const Collider& b, bool ignore = true);
// Contacts between two layers are ignored (or again reported).
void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
}  // namespace Physics

}  // namespace engine
