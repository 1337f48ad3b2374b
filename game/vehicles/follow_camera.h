#pragma once
// What the two follow cameras of the vehicles share: where an orbiting camera stands, and how
// it eases its rotation toward the look at its target.

#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove::follow_camera {

// The place `distance` behind the orbit centre on the heading `yaw`, raised by `pitch` (degrees;
// positive looks down onto the centre). The orbit centre is `height` above the target.
inline Vector3 OrbitPosition(const Vector3& target, float height, float pitch, float yaw, float distance) {
  return target + Vector3::up() * height + Quaternion::Euler(pitch, yaw, 0) * Vector3(0, 0, -distance);
}

// Turns the camera by the spherical fraction `t` (clamped to 0..1) toward looking at `point`.
inline void TurnToward(Transform& camera, const Vector3& point, float t) {
  const Vector3 toPoint = point - camera.position();
  if (toPoint.sqrMagnitude() < 1e-8f) return;
  const Quaternion aim = Quaternion::LookRotation(toPoint, Vector3::up());
  camera.SetRotation(Quaternion::Slerp(camera.rotation(), aim, t < 0 ? 0 : (t > 1 ? 1 : t)));
}

}  // namespace palmgrove::follow_camera
