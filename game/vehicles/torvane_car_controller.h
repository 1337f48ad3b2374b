#pragma once
// The wheel-physics car: four wheels of the physics engine carry the body, and the car moves only
// by what their tyres push. Motor torque on the driven wheels falls off toward the top speed,
// the front wheels brake and steer (eased, and faded out with speed), the rear wheels take the
// handbrake, and an automatic gearbox drives forward (D), stands in neutral (N) or reverses (R).
// Two tuning sets, Pickup and Truck, are built in.
//
// Input comes, by the control mode, from the on-screen controls layer, the keyboard, or the
// named messages of an input-action layer (OnAccelerate ... OnStartCar). The entry system
// enables the controller while the player drives and calls StopVehicle when they get out, so the
// car answers nothing while it stands parked. The light, sound and drift companions are optional.

#include <array>
#include <cstdint>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/input/key_code.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/renderers.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove::Torvane {

enum class CarControlMode : std::int32_t {
  InputSystemActions = 0,  // named input-action messages
  VirtualInputOnly = 1,    // on-screen buttons and axes
  KeyboardOnly = 2,
  VirtualInputAndKeyboard = 3,
};
enum class AutomaticGears : std::int32_t { Reverse = -1, Neutral = 0, Drive = 1 };
enum class DriveTypes : std::int32_t { RWD = -1, FWD = 1, AWD = 0 };
enum class VehicleTemplate : std::int32_t { Pickup = 0, Truck = 1 };

class TorvaneLightController;
class TorvaneSoundController;
class TorvaneWheelFrictionController;

class TorvaneCarController : public Behaviour {
 public:
  // Companions (optional): lights, engine sound, drift friction.
  Ref<TorvaneLightController> torvaneLightController;
  Ref<TorvaneSoundController> torvaneSoundController;
  Ref<TorvaneWheelFrictionController> torvaneWheelFrictionController;

  Ref<Rigidbody> vehicleRB;
  Ref<WheelCollider> frontLeftWheelCollider;
  Ref<WheelCollider> frontRightWheelCollider;
  Ref<WheelCollider> rearLeftWheelCollider;
  Ref<WheelCollider> rearRightWheelCollider;
  // The visible wheels, posed from their colliders.
  Ref<Transform> frontLeftWheelMesh;
  Ref<Transform> frontRightWheelMesh;
  Ref<Transform> rearLeftWheelMesh;
  Ref<Transform> rearRightWheelMesh;
  Ref<Transform> steeringWheel;  // optional
  // The gear letter and the speed in km/h, on screen and on the dashboard; the throttle gauge.
  Ref<Text> currentGearTMP_UI;
  Ref<TextMesh> currentGearTMP_Dashboard;
  Ref<Text> currentSpeedTMP_UI;
  Ref<TextMesh> currentSpeedTMP_Dashboard;
  Ref<Slider> accelerationSlider;

  bool isStarted = true;  // engine running; nothing drives while false
  CarControlMode controlMode = CarControlMode::VirtualInputAndKeyboard;
  bool enablePCMode = true;  // allows the keyboard in the keyboard modes
  std::string moveForwardButton = "Maju";
  std::string moveReverseButton = "Mundur";
  std::string steerLeftButton = "Kiri";
  std::string steerRightButton = "Kanan";
  std::string brakeButton = "Rem";
  std::string bellButton = "Bel";
  std::string virtualInputXAxis = "X";  // steering
  std::string virtualInputYAxis = "Y";  // throttle
  bool useVirtualInputAxisForSteering = false;

  // Built-in sounds: the driving loop, the brake squeal and the bell.
  bool useBuiltInAudio = false;
  Ref<AudioSource> moveAudio;
  Ref<AudioSource> brakeAudio;
  Ref<AudioSource> bellAudio;
  float minMovePitch = 0.8f;
  float maxMovePitch = 2;
  float moveVolume = 1;
  KeyCode bellKeyPC = KeyCode::B;

  // Tuning.
  VehicleTemplate vehicleTemplate = VehicleTemplate::Pickup;
  bool applyTemplateOnAwake = true;
  float maxForwardSpeed = 100;           // km/h
  float maxReverseSpeed = 30;            // km/h
  float horsePower = 1000;               // motor torque at rest, per driven wheel
  float brakePower = 2000;               // brake torque per front wheel at full brake
  float handbrakeForce = 3000;           // brake torque per rear wheel at full handbrake
  float maxSteerAngle = 30;              // degrees
  float steeringSpeed = 5;               // per second
  float stopThreshold = 1;               // rpm: slower on every wheel counts as standing
  float decelerationSpeed = 0.5f;        // per second: coasting decay of the body's velocity
  float maxSteeringWheelRotation = 360;  // degrees at full lock
  DriveTypes driveType = DriveTypes::RWD;
  AutomaticGears currentGear = AutomaticGears::Drive;

  void Awake() override;
  void Update() override;
  void FixedUpdate() override;

  // Called by the entry system when the player gets out.
  void StopVehicle();
  // No wheel touches the ground.
  bool InAir() const;

  // Messages of the input-action layer. All but OnStartCar act only in InputSystemActions mode.
  void OnAccelerate(float value);
  void OnBrake(float value);
  void OnHandbrake(float value);
  void OnSteer(float value);
  void OnUpShift();
  void OnDownShift();
  void OnStartCar();

  // Read-only state.
  bool Stationary() const { return stationary; }
  float CurrentSpeed() const { return currentSpeed; }  // km/h along the car's forward direction
  float CurrentAccelerationValue() const { return currentAccelerationValue; }
  float CurrentBrakeValue() const { return currentBrakeValue; }
  float CurrentHandbrakeValue() const { return currentHandbrakeValue; }
  float CurrentSteerAngle() const { return currentSteerAngle; }
  float TargetSteerAngle() const { return targetSteerAngle; }
  float FrontLeftWheelRPM() const { return frontLeftWheelRPM; }
  float FrontRightWheelRPM() const { return frontRightWheelRPM; }
  float RearLeftWheelRPM() const { return rearLeftWheelRPM; }
  float RearRightWheelRPM() const { return rearRightWheelRPM; }
  float SpeedFactor() const { return speedFactor; }
  // The wheels in order: front left, front right, rear left, rear right.
  const std::array<Ref<WheelCollider>, 4>& Wheels() const { return wheels; }

 private:
  // Writes the eight values of a tuning set; any other value does nothing.
  void ApplyVehicleTemplate(VehicleTemplate tuning);
  bool UsesCustomMovementInput() const { return controlMode != CarControlMode::InputSystemActions; }
  bool UsesVirtualInputButtons() const;
  bool UsesKeyboardButtons() const;
  static bool IsSimpleButtonPressed(const std::string& button);
  static bool IsSimpleButtonDown(const std::string& button);

  void ReadCustomInput();
  void ShiftFromInput(AutomaticGears gear);
  void ShowGear(const char* letter);
  void PlayBuiltInAudio();

  void Accelerate(float dt);
  void SetMotorTorques(float torque);
  bool IsDriven(std::size_t wheel) const;
  void Brake();
  void Handbrake();
  void Steer(float dt);
  void Coast(float dt);
  void TurnSteeringWheel();
  void ReadWheels();

  void BrakeLights(bool on);
  void ReverseLights(bool on);

  std::array<Ref<WheelCollider>, 4> wheels;
  bool stationary = true;
  float currentSpeed = 0;
  float currentAccelerationValue = 0;
  float currentBrakeValue = 0;
  float currentHandbrakeValue = 0;
  float currentSteerAngle = 0;
  float targetSteerAngle = 0;
  float frontLeftWheelRPM = 0;
  float frontRightWheelRPM = 0;
  float rearLeftWheelRPM = 0;
  float rearRightWheelRPM = 0;
  float speedFactor = 0;
  bool wasBraking = false;
};

}  // namespace palmgrove::Torvane
