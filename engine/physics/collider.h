#pragma once
// Colliders: the shapes that collide, trigger and answer queries. A collider belongs to the
// nearest enabled rigid body on its object or an ancestor; without one it is static. Enabling
// puts it in the physics world, disabling (or deactivating or destroying its object) takes it out.
// A trigger reports OnTriggerEnter/Stay/Exit when at least one side moves (a rigid body, kinematic
// or not, or a character controller); solid contacts report OnCollisionEnter/Stay/Exit when at
// least one side has a non-kinematic rigid body. Both sides hear them: every behaviour of the
// collider's object and of its body's object, disabled ones too (as on the platform), right after
// the physics step. Exit always follows Enter, also when the other side is disabled or destroyed.

#include <memory>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/physics/ray.h"
#include "engine/physics/terrain_heights.h"

namespace engine {

class Rigidbody;
class PhysicsWorld;
struct RaycastHit;

struct PhysicMaterial {
  float dynamicFriction = 0.6f;
  float staticFriction = 0.6f;
  float bounciness = 0.0f;
};

// The shape fields (isTrigger, center, a box's size ...) are set before the collider goes live,
// in the builder that makes it or in an Awake; later changes go through the setters, which mark
// the collider for the next physics step. The world looks at the plain fields again only for
// colliders of bodies that are awake (and of character controllers), so a field written behind
// its setter on a static or sleeping collider would be missed: debug builds stop on it.
class Collider : public Behaviour {
 public:
  bool isTrigger = false;
  Vector3 center{};  // local offset of the shape
  PhysicMaterial material;

  void SetIsTrigger(bool trigger) {
    isTrigger = trigger;
    ShapeChanged();
  }
  void SetCenter(const Vector3& c) {
    center = c;
    ShapeChanged();
  }

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The rigid body this collider moves with, or null for a static collider.
  Rigidbody* attachedRigidbody() const;
  // World-space bounding box.
  Bounds bounds() const;
  // The point on the collider nearest to `point` (the point itself when inside).
  Vector3 ClosestPoint(const Vector3& point) const;
  // A ray against this collider alone.
  bool Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const;

  // Called by the physics world; an opaque handle to its body.
  void* physicsHandle = nullptr;

 protected:
  // The setters call this: the collider is placed again before the next step or query.
  void ShapeChanged();
};

class BoxCollider : public Collider {
 public:
  Vector3 size{1, 1, 1};
  void SetSize(const Vector3& s) {
    size = s;
    ShapeChanged();
  }
};

class SphereCollider : public Collider {
 public:
  float radius = 0.5f;
  void SetRadius(float r) {
    radius = r;
    ShapeChanged();
  }
};

class CapsuleCollider : public Collider {
 public:
  float radius = 0.5f;
  float height = 2.0f;
  int direction = 1;  // 0 = X, 1 = Y, 2 = Z
  void SetRadius(float r) {
    radius = r;
    ShapeChanged();
  }
  void SetHeight(float h) {
    height = h;
    ShapeChanged();
  }
  void SetDirection(int axis) {
    direction = axis;
    ShapeChanged();
  }
};

// An endless flat ground at the object's height, facing up.
class GroundCollider : public Collider {};

// A terrain's ground: the heights of a grid (see TerrainHeights) from the object's position, set
// before the collider goes live. Nothing holds a body up past its edges. The object's rotation
// and scale do not apply; a terrain is never carried by a rigid body.
class TerrainCollider : public Collider {
 public:
  std::shared_ptr<const TerrainHeights> heights;
};

}  // namespace engine
