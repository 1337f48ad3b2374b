#pragma once
// A rigid body: moves its object (and the colliders on it and its children) by physics.
// Transforms and bodies stay in sync both ways: moving the transform teleports the body; the
// body writes its pose back after every physics step.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

enum RigidbodyConstraints : std::uint32_t {
  kConstraintsNone = 0,
  kFreezePositionX = 1u << 1,
  kFreezePositionY = 1u << 2,
  kFreezePositionZ = 1u << 3,
  kFreezeRotationX = 1u << 4,
  kFreezeRotationY = 1u << 5,
  kFreezeRotationZ = 1u << 6,
  kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
  kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
  kFreezeAll = kFreezePosition | kFreezeRotation,
};

enum class CollisionDetectionMode { Discrete, Continuous, ContinuousDynamic, ContinuousSpeculative };
enum class RigidbodyInterpolation { None, Interpolate, Extrapolate };

class Rigidbody : public Behaviour {
 public:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  float mass() const { return mass_; }
  void SetMass(float m);
  float drag = 0;
  float angularDrag = 0.05f;
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  bool isKinematic() const { return isKinematic_; }
  void SetIsKinematic(bool on);
  std::uint32_t constraints() const { return constraints_; }
  void SetConstraints(std::uint32_t c);
  CollisionDetectionMode collisionDetectionMode = CollisionDetectionMode::Discrete;
  RigidbodyInterpolation interpolation = RigidbodyInterpolation::None;
  float maxAngularVelocity = 7;

  Vector3 velocity() const;
  void SetVelocity(const Vector3& v);
  Vector3 angularVelocity() const;  // radians per second
  void SetAngularVelocity(const Vector3& w);
  Vector3 position() const;
  Quaternion rotation() const;
  // Local centre of mass. Left at zero, the world computes it from the colliders' volumes and
  // writes it here, as the platform reports it; a value set by the game is kept.
  Vector3 centerOfMass{};
  // Goes back to the centre computed from the colliders.
  void ResetCenterOfMass();

  void AddForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
  void AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
  void AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier = 0,
                         ForceMode mode = ForceMode::Force);
  // For kinematic bodies: moves to the pose by the next physics step, pushing what is in the way.
  // A non-kinematic body is placed there at the next step, keeping its velocity.
  void MovePosition(const Vector3& p);
  void MoveRotation(const Quaternion& q);
  Vector3 GetPointVelocity(const Vector3& worldPoint) const;
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

  // The physics world's body, opaque to the game.
  void* physicsHandle = nullptr;

 private:
  float mass_ = 1;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  std::uint32_t constraints_ = kConstraintsNone;
  // Kept while the body is not in the world yet.
  Vector3 pendingVelocity_{};
  Vector3 pendingAngularVelocity_{};
};

}  // namespace engine
