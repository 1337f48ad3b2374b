#pragma once
// An optional follow camera for a vehicle: it orbits its target at a normal or an alternate
// distance and height, turned by the on-screen look axes, and eases its place and rotation
// toward the orbit. When the truck's driving camera carries one that is enabled, the truck
// leaves the camera to it.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CarCameraController : public Behaviour {
 public:
  Ref<Transform> target;  // set by the truck when the player gets in
  float distance = 6;     // m behind the target
  float height = 2;       // m above it, for the orbit and the look point
  float altDistance = 3.5f;
  float altHeight = 1.4f;
  std::string axisX = "X";
  std::string axisY = "Y";
  std::string cameraSwitchButton = "Camera";  // blank: no toggle
  float orbitSpeed = 120;                     // degrees/s per unit of axis
  float inputDeadZone = 0.05f;
  float smoothSpeed = 8;  // per second
  float minPitch = -10;   // degrees; negative looks up
  float maxPitch = 60;

  void Start() override;
  void LateUpdate() override;

  void SetTarget(Transform* newTarget) { target = newTarget; }

  float Yaw() const { return yaw; }
  float Pitch() const { return pitch; }
  bool UsingAltCamera() const { return useAltCamera; }

 private:
  float yaw = 0;
  float pitch = 10;
  Vector3 currentVelocity{};
  bool useAltCamera = false;
};

}  // namespace palmgrove
