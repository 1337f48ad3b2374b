/*
 * Each frame turns the look axes into yaw and pitch, derives from them a wanted place around the
 * target, and eases the camera toward it while turning it to a point above the target. The angles
 * start from the camera's own rotation, and without a target nothing moves.
 */
#include "game/vehicles/car_camera_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "game/vehicles/follow_camera.h"

namespace palmgrove {

namespace {
float WithDeadZone(float value, float deadZone) { return std::fabs(value) < deadZone ? 0.0f : value; }
}  // namespace

void CarCameraController::Start() {
  const Vector3 angles = transform().eulerAngles();
  yaw = angles.y;
  // Euler angles come in 0..360: a camera tilted 10 degrees up reads 350, which must count as
  // -10 before the pitch limits apply, or it would snap to looking down.
  pitch = Mathf::DeltaAngle(0, angles.x);
}

void CarCameraController::LateUpdate() {
  const Transform* followed = target.get();
  if (!followed) return;
  const float dt = Time::deltaTime();
  const VirtualControls& controls = Input::Controls();
  const float inputX = WithDeadZone(controls.GetAxis(axisX), inputDeadZone);
  const float inputY = WithDeadZone(controls.GetAxis(axisY), inputDeadZone);
  if (controls.GetButtonDown(cameraSwitchButton)) useAltCamera = !useAltCamera;

  yaw += inputX * orbitSpeed * dt;
  // Positive Y input lowers the pitch, which tilts the view up, until minPitch stops it.
  pitch = Mathf::Clamp(pitch - inputY * orbitSpeed * dt, minPitch, maxPitch);

  const float h = useAltCamera ? altHeight : height;
  const float d = useAltCamera ? altDistance : distance;
  const Vector3 targetPosition = followed->position();
  const Vector3 desired = follow_camera::OrbitPosition(targetPosition, h, pitch, yaw, d);
  Transform& cam = transform();
  cam.SetPosition(
      Vector3::SmoothDamp(cam.position(), desired, currentVelocity, 1.0f / std::max(smoothSpeed, 0.01f), dt));
  // The exponential makes the easing independent of frame rate: at speed 8, two 0.01 s frames
  // leave the same remainder as one of 0.02 s.
  follow_camera::TurnToward(cam, targetPosition + Vector3::up() * h, 1.0f - std::exp(-smoothSpeed * dt));
}

}  // namespace palmgrove
