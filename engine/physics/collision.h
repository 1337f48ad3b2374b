#pragma once

#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;
  Vector3 normal;  // pointing from the other collider toward this one
  float separation = 0;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// What a behaviour is told about a solid contact, from its own object's side.
struct Collision {
  Collider* collider = nullptr;      // the other collider
  Rigidbody* rigidbody = nullptr;    // the other body, if any
  GameObject* gameObject = nullptr;  // the other object
  Transform* transform = nullptr;
  Vector3 relativeVelocity;  // other body's velocity minus this one's
  Vector3 impulse;
  std::vector<ContactPoint> contacts;
  int contactCount() const { return static_cast<int>(contacts.size()); }
  ContactPoint GetContact(int i) const { return contacts.at(static_cast<std::size_t>(i)); }
};

}  // namespace engine
