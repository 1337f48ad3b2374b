#pragma once
// The pickup truck that hauls the harvest, as an arcade model: one speed along the truck's own
// forward direction, eased toward a target at fixed rates, and steering that turns the body
// directly. It reads the controls layer's driving buttons (the keys feed them in PC control)
// and the Space key, spins its wheel meshes, drives a looping engine sound and owns the driving
// camera, which it switches on for the ride in place of every other camera of the scene.
//
// The truck drives only while the CarEntrySystem on the same object has the player inside;
// that system also switches this component on and off.

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CarEntrySystem;

class PickupTruckController : public Behaviour {
 public:
  // Driving.
  float acceleration = 8;           // m/s² toward the target speed while a drive button is held
  float reverseSpeed = 4;           // m/s, top speed backwards
  float maxSpeed = 8;               // m/s, top speed forwards (28.8 km/h)
  float brakeForce = 20;            // m/s² toward 0 while braking
  float downForce = 10;             // per m/s of speed above 1 m/s
  float turnSpeed = 100;            // degrees/s at standstill speed
  float turnSpeedReduction = 0.5f;  // share of the turn rate lost at top speed, 0..1
  float inputSmoothing = 8;         // per second: how fast the inputs ramp toward their targets
  float drag = 2;                   // m/s² toward 0 when no drive button is held

  // Controls-layer buttons: forward, backward, left, right, brake.
  std::string majuButton = "Maju";
  std::string mundurButton = "Mundur";
  std::string kiriButton = "Kiri";
  std::string kananButton = "Kanan";
  std::string brakeButton = "Rem";

  // Wheel meshes (optional) that spin with the speed.
  Ref<Transform> frontLeftWheel;
  Ref<Transform> frontRightWheel;
  Ref<Transform> rearLeftWheel;
  Ref<Transform> rearRightWheel;
  float wheelRotationSpeed = 360;  // degrees per metre

  // Engine sound (optional, looping).
  Ref<AudioSource> engineSound;
  float minPitch = 0.8f;
  float maxPitch = 2;

  // The driving camera (disabled in the scene until the player gets in).
  Ref<Camera> carCamera;
  Ref<Transform> cameraTarget;  // the truck itself when empty
  float cameraHeight = 1.6f;    // orbit centre above the target, m
  float cameraLookAtHeight = 1.2f;
  float minCameraDistance = 3.5f;
  float maxCameraDistance = 10;
  float defaultCameraDistance = 5.5f;
  float alternateCameraDistance = 3.8f;
  float minCameraPitch = 5;  // degrees
  float maxCameraPitch = 35;
  float axisRotateSpeed = 120;  // degrees/s per unit of look axis
  float cameraPositionSmoothTime = 0.08f;
  float cameraRotationSmooth = 10;  // per second
  float cameraZoomSmooth = 10;      // per second
  std::string cameraSwitchButton = "Camera";

  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void LateUpdate() override;

  // Used by the entry system.
  void EnableCarCamera();
  void DisableCarCamera();
  void PlayEngineSound();
  void StopEngineSound();
  void ResetVelocity();

  float GetSpeedKmh() const;

  // Read by tests and the HUD.
  float CurrentSpeed() const { return currentSpeed; }
  float InputVertical() const { return inputVertical; }
  float InputHorizontal() const { return inputHorizontal; }
  bool InputBrake() const { return inputBrake; }
  float CameraYaw() const { return currentYaw; }
  float CameraPitch() const { return currentPitch; }
  float CameraDistance() const { return currentDistance; }
  float TargetCameraDistance() const { return targetDistance; }

 private:
  void ReadInput();
  void SpinWheels();
  void UpdateEngineSound();
  void Drive(float dt);
  void Steer(float dt);
  void UpdateOwnCamera(float dt);
  void InitializeCameraState();
  bool HasActiveCameraController() const;
  Transform& OrbitTarget();

  float currentSpeed = 0;  // m/s along the truck's forward axis, signed
  float wheelRotation = 0;
  float heading = 0;  // degrees about the world's up axis
  bool headingKnown = false;
  Ref<Rigidbody> rb;
  Ref<CarEntrySystem> carEntry;
  bool isPlayerInside = false;
  float inputVertical = 0;  // -1..1
  float inputHorizontal = 0;
  bool inputBrake = false;
  float targetYaw = 0;
  float targetPitch = 0;
  float targetDistance = 0;
  float currentYaw = 0;
  float currentPitch = 0;
  float currentDistance = 0;
  Vector3 cameraVelocity{};
  bool useAlternateCameraDistance = false;
  std::vector<Ref<Camera>> previouslyEnabledCameras;
  std::vector<Ref<AudioListener>> previouslyEnabledAudioListeners;
};

}  // namespace palmgrove
