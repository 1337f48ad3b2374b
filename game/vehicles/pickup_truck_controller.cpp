/*
 * Drives the truck from smoothed button input. Update copies the occupancy from the entry system,
 * ramps the inputs and serves wheels and sound; FixedUpdate turns those inputs into currentSpeed
 * and heading and imposes both on the rigid body; LateUpdate moves the camera afterwards. The
 * shared currentSpeed feeds the steering, wheel spin and engine pitch. EnableCarCamera and
 * DisableCarCamera form a pair around a ride, and ResetVelocity clears the motion state between
 * rides.
 */
#include "game/vehicles/pickup_truck_controller.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "game/vehicles/car_camera_controller.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/follow_camera.h"

namespace palmgrove {

namespace {
// The truck's body as the arcade model needs it: heavy, well damped, upright.
constexpr float kMass = 1000;
constexpr float kLinearDamping = 2;
constexpr float kAngularDamping = 15;
// Half a metre below the origin, which makes the body harder to tip.
constexpr Vector3 kCenterOfMass{0, -0.5f, 0};
constexpr Vector3 kColliderSize{1.5f, 1, 3};
// With a height of 1 m this centre puts the bottom face of the box at the object's origin.
constexpr Vector3 kColliderCenter{0, 0.5f, 0};
// A camera closer than this to its orbit centre has no usable offset.
constexpr float kMinOffsetSqr = 0.01f;
constexpr float kStartPitch = 15;  // degrees above the truck for a camera without a place

bool Held(const std::string& button) { return Input::Controls().GetButton(button); }

void SpinWheel(const Ref<Transform>& wheel, float degrees) {
  // Replaces the whole local rotation, so a wheel mesh has to stand correctly at zero rotation.
  if (Transform* t = wheel.get()) t->SetLocalRotation(Quaternion::Euler(degrees, 0, 0));
}
}  // namespace

void PickupTruckController::Start() {
  rb = GetComponent<Rigidbody>();
  if (Rigidbody* body = rb.get()) {
    body->SetUseGravity(true);
    body->SetMass(kMass);
    body->drag = kLinearDamping;
    body->angularDrag = kAngularDamping;
    // Pitch and roll are frozen, while yaw stays free for Steer.
    body->SetConstraints(kFreezeRotationX | kFreezeRotationZ);
    body->collisionDetectionMode = CollisionDetectionMode::ContinuousDynamic;
    body->interpolation = RigidbodyInterpolation::Interpolate;
    body->centerOfMass = kCenterOfMass;
  }
  if (auto* box = GetComponent<BoxCollider>()) {
    box->SetCenter(kColliderCenter);
    box->SetSize(kColliderSize);
  }
  carEntry = GetComponent<CarEntrySystem>();
  // Must precede InitializeCameraState, which measures the camera's offset from this target.
  if (!cameraTarget) cameraTarget = &transform();
  InitializeCameraState();
}

void PickupTruckController::Update() {
  // Comes first because the input and the sound below depend on it, as do FixedUpdate and
  // LateUpdate. Without an entry system the flag stays false and the truck never drives.
  if (const CarEntrySystem* entry = carEntry.get()) isPlayerInside = entry->IsPlayerInside();
  ReadInput();
  SpinWheels();
  UpdateEngineSound();
}

void PickupTruckController::FixedUpdate() {
  if (!isPlayerInside) return;
  const float dt = Time::fixedDeltaTime();
  // Drive runs before Steer, so the turn rate uses the speed of this same step.
  Drive(dt);
  Steer(dt);
}

void PickupTruckController::LateUpdate() {
  const Camera* cam = carCamera.get();
  // An enabled CarCameraController on the camera takes over, so two scripts never move it in one
  // frame.
  if (!cam || !cam->isActiveAndEnabled() || !isPlayerInside || HasActiveCameraController()) return;
  UpdateOwnCamera(Time::deltaTime());
}

// --- Input, wheels and sound ----------------------------------------------------------------

void PickupTruckController::ReadInput() {
  float vertical = 0;
  float horizontal = 0;
  inputBrake = false;
  if (isPlayerInside) {
    // Opposite buttons held together cancel to 0.
    vertical = (Held(majuButton) ? 1.0f : 0.0f) - (Held(mundurButton) ? 1.0f : 0.0f);
    horizontal = (Held(kananButton) ? 1.0f : 0.0f) - (Held(kiriButton) ? 1.0f : 0.0f);
    inputBrake = Input::GetKey(KeyCode::Space) || Held(brakeButton);
  }
  // At 8 per second an input needs 0.125 s from 0 to 1. With nobody inside the targets are 0, so
  // leftover input fades while Update runs.
  const float step = inputSmoothing * Time::deltaTime();
  inputVertical = Mathf::MoveTowards(inputVertical, vertical, step);
  inputHorizontal = Mathf::MoveTowards(inputHorizontal, horizontal, step);
}

void PickupTruckController::SpinWheels() {
  if (std::fabs(currentSpeed) < 0.001f) return;
  // At 8 m/s and 360 degrees per metre, a frame of 1/60 s adds 48 degrees. Wrapping at 360 keeps
  // the angle small and precise on long drives.
  wheelRotation = Mathf::Repeat(wheelRotation + currentSpeed * wheelRotationSpeed * Time::deltaTime(), 360.0f);
  for (const Ref<Transform>* wheel : {&frontLeftWheel, &frontRightWheel, &rearLeftWheel, &rearRightWheel}) {
    SpinWheel(*wheel, wheelRotation);
  }
}

void PickupTruckController::UpdateEngineSound() {
  AudioSource* source = engineSound.get();
  if (!source) return;
  if (isPlayerInside) {
    // At 4 of 8 m/s the load is 0.5 and the default pitch 0.8 + 1.2 × 0.5 = 1.4. The floor of 0.01
    // prevents a division by zero.
    const float load = Mathf::Clamp01(std::fabs(currentSpeed) / std::max(maxSpeed, 0.01f));
    source->pitch = minPitch + (maxPitch - minPitch) * load;
    if (!source->isPlaying()) source->Play();
  } else if (source->isPlaying()) {
    source->Stop();
  }
}

void PickupTruckController::PlayEngineSound() {
  if (AudioSource* source = engineSound.get(); source && !source->isPlaying()) source->Play();
}

void PickupTruckController::StopEngineSound() {
  if (AudioSource* source = engineSound.get(); source && source->isPlaying()) source->Stop();
}

// --- Driving --------------------------------------------------------------------------------

void PickupTruckController::Drive(float dt) {
  // The brake outranks the drive buttons, and with neither the truck coasts to 0. By default, 8
  // m/s is reached from rest in 1 s, braked away in 0.4 s and coasted away in 4 s.
  float target = 0;
  float rate = drag;
  if (inputBrake) {
    rate = brakeForce;
  } else if (std::fabs(inputVertical) > 0.01f) {
    target = inputVertical > 0 ? maxSpeed : -reverseSpeed;
    rate = acceleration;
  }
  currentSpeed = Mathf::MoveTowards(currentSpeed, target, rate * dt);

  Rigidbody* body = rb.get();
  if (!body) return;
  const Vector3 forward = transform().forward();
  // The vertical velocity is kept, so gravity and falls still work; overwriting it would leave the
  // truck floating.
  body->SetVelocity({forward.x * currentSpeed, body->velocity().y, forward.z * currentSpeed});
  if (std::fabs(currentSpeed) > 1) body->AddForce(-transform().up() * downForce * std::fabs(currentSpeed));
}

// The truck's heading is the controller's own: the body is put back onto it every physics step,
// turned only by the steering. The arcade model sets the body's velocity every step, so its
// wheels never roll: the body slides on the ground the whole drive, and the small turn that
// sliding friction adds each step would otherwise curve a straight road over its length.
void PickupTruckController::Steer(float dt) {
  // Takes the heading from the truck's present pose on the first step of a ride; starting from 0
  // would snap the truck round.
  if (!headingKnown) {
    heading = transform().eulerAngles().y;
    headingKnown = true;
  }
  if (std::fabs(currentSpeed) >= 0.1f && std::fabs(inputHorizontal) >= 0.01f) {
    const float speedShare = maxSpeed > 0 ? Mathf::Clamp01(std::fabs(currentSpeed) / maxSpeed) : 1.0f;
    // In reverse the sign flips, so the truck backs up the way a car does with its wheels turned.
    const float steering = currentSpeed < 0 ? -inputHorizontal : inputHorizontal;
    // With the defaults, full steering turns 75 degrees/s at 4 m/s and 50 at 8 m/s.
    heading = Mathf::Repeat(heading + dt * turnSpeed * (1 - turnSpeedReduction * speedShare) * steering, 360.0f);
  }
  // Applied even without steering, which is what holds the truck on its heading.
  const Quaternion upright = Quaternion::Euler(0, heading, 0);
  if (Rigidbody* body = rb.get()) {
    body->MoveRotation(upright);
  } else {
    transform().SetRotation(upright);
  }
}

void PickupTruckController::ResetVelocity() {
  // Both this speed and the body's velocity must be cleared: Drive would otherwise write the old
  // speed back into the body on the next ride.
  currentSpeed = 0;
  if (Rigidbody* body = rb.get()) {
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  wheelRotation = 0;
  headingKnown = false;  // the next ride starts from wherever the truck stands
  inputVertical = 0;
  inputHorizontal = 0;
  inputBrake = false;
}

// Reversing counts as positive too: -4 m/s gives 14.4.
float PickupTruckController::GetSpeedKmh() const { return std::fabs(currentSpeed) * 3.6f; }

// --- The driving camera ---------------------------------------------------------------------

Transform& PickupTruckController::OrbitTarget() {
  Transform* target = cameraTarget.get();
  return target ? *target : transform();
}

bool PickupTruckController::HasActiveCameraController() const {
  const Camera* cam = carCamera.get();
  const auto* follower = cam ? cam->GetComponent<CarCameraController>() : nullptr;
  return follower && follower->enabled();
}

// Inverts follow_camera::OrbitPosition, so the orbit starts from where the camera already stands.
// An offset of (0, 3, -4) gives distance 5, yaw 0 and a pitch of about 36.9 degrees, which the
// default limit cuts to 35.
void PickupTruckController::InitializeCameraState() {
  const Camera* cam = carCamera.get();
  if (!cam) return;
  const Transform& target = OrbitTarget();
  const Vector3 centre = target.position() + Vector3::up() * cameraHeight;
  Vector3 offset = cam->transform().position() - centre;
  if (offset.sqrMagnitude() < kMinOffsetSqr) {
    // A camera sitting on the orbit centre: start above and behind the truck's heading.
    const float heading = transform().eulerAngles().y;
    offset = Quaternion::Euler(kStartPitch, heading, 0) * Vector3(0, 0, -defaultCameraDistance);
  }
  float distance = offset.magnitude();
  if (distance < 0.01f) distance = defaultCameraDistance;
  const float yaw = std::atan2(-offset.x, -offset.z) * Mathf::Rad2Deg;
  const float pitch = std::asin(Mathf::Clamp(offset.y / distance, -1.0f, 1.0f)) * Mathf::Rad2Deg;

  // Current and target values are set together, so no easing is left over from an earlier ride.
  currentYaw = targetYaw = yaw;
  currentPitch = targetPitch = Mathf::Clamp(pitch, minCameraPitch, maxCameraPitch);
  currentDistance = targetDistance = Mathf::Clamp(distance, minCameraDistance, maxCameraDistance);
}

void PickupTruckController::UpdateOwnCamera(float dt) {
  Transform& cam = carCamera->transform();
  const VirtualControls& controls = Input::Controls();
  if (controls.GetButtonDown(cameraSwitchButton)) {
    useAlternateCameraDistance = !useAlternateCameraDistance;
    // The default button switches between 5.5 and 3.8 m; the clamp below still applies to either.
    targetDistance = useAlternateCameraDistance ? alternateCameraDistance : defaultCameraDistance;
  }
  const float axisX = controls.GetAxis("X");
  const float axisY = controls.GetAxis("Y");
  if (std::fabs(axisX) > 0.01f || std::fabs(axisY) > 0.01f) {
    targetYaw += axisX * axisRotateSpeed * dt;
    // Subtracted, so a positive Y axis lowers the camera.
    targetPitch -= axisY * axisRotateSpeed * dt;
  }
  targetPitch = Mathf::Clamp(targetPitch, minCameraPitch, maxCameraPitch);
  targetDistance = Mathf::Clamp(targetDistance, minCameraDistance, maxCameraDistance);

  // Clamping to 1 stops a long frame from overshooting: 0.15 s × 10 would be 1.5.
  const float turn = Mathf::Clamp01(dt * cameraRotationSmooth);
  // The target yaw is never wrapped, so the angular form is needed to ease along the shorter arc.
  currentYaw = Mathf::LerpAngle(currentYaw, targetYaw, turn);
  currentPitch = Mathf::Lerp(currentPitch, targetPitch, turn);
  currentDistance = Mathf::Lerp(currentDistance, targetDistance, Mathf::Clamp01(dt * cameraZoomSmooth));

  const Vector3 targetPosition = OrbitTarget().position();
  const Vector3 desired =
      follow_camera::OrbitPosition(targetPosition, cameraHeight, currentPitch, currentYaw, currentDistance);
  // cameraVelocity carries the damping state from one frame to the next and must not be shared
  // with another motion.
  cam.SetPosition(Vector3::SmoothDamp(cam.position(), desired, cameraVelocity, cameraPositionSmoothTime, dt));
  // Runs after the move, so the aim is measured from the camera's new position.
  follow_camera::TurnToward(cam, targetPosition + Vector3::up() * cameraLookAtHeight, dt * cameraRotationSmooth);
}

void PickupTruckController::EnableCarCamera() {
  Camera* cam = carCamera.get();
  if (!cam) return;
  cam->SetEnabled(true);
  if (auto* follower = cam->GetComponent<CarCameraController>()) follower->SetTarget(&OrbitTarget());
  InitializeCameraState();

  // Pair each call with DisableCarCamera: a second call in a row would empty the lists, find the
  // other cameras already off and leave nothing to restore.
  previouslyEnabledCameras.clear();
  previouslyEnabledAudioListeners.clear();
  for (Camera* other : FindObjectsOfType<Camera>()) {
    // Cameras that were already off are not recorded, so they stay off after the ride.
    if (other == cam || !other->enabled()) continue;
    previouslyEnabledCameras.emplace_back(other);
    other->SetEnabled(false);
    if (auto* listener = other->GetComponent<AudioListener>(); listener && listener->enabled()) {
      previouslyEnabledAudioListeners.emplace_back(listener);
      listener->SetEnabled(false);
    }
  }
}

void PickupTruckController::DisableCarCamera() {
  Camera* cam = carCamera.get();
  if (!cam) return;
  cam->SetEnabled(false);
  // Restores just what EnableCarCamera recorded, skipping entries whose object is gone. Clearing
  // the lists afterwards keeps a repeated call from switching those cameras on again.
  for (const Ref<Camera>& other : previouslyEnabledCameras) {
    if (Camera* c = other.get()) c->SetEnabled(true);
  }
  for (const Ref<AudioListener>& listener : previouslyEnabledAudioListeners) {
    if (AudioListener* l = listener.get()) l->SetEnabled(true);
  }
  previouslyEnabledCameras.clear();
  previouslyEnabledAudioListeners.clear();
}

}  // namespace palmgrove
