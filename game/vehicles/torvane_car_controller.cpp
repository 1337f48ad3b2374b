/*
 * Turns driver input into wheel torques, brake torques and steering angles. Update polls buttons
 * and keys, or the input-action messages arrive instead, and both routes write the same throttle,
 * brake and steering fields, with the control mode deciding which one may. FixedUpdate then
 * applies those fields to the wheel colliders and finally measures the speed, which the next step
 * uses to limit torque and fade the steering. Awake has to run first, because it gathers the four
 * colliders into the array the physics code indexes. Lights, sounds, labels and the gauge follow
 * along and are skipped when not assigned.
 */
#include "game/vehicles/torvane_car_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "game/vehicles/torvane_light_controller.h"
#include "game/vehicles/torvane_sound_controller.h"
#include "game/vehicles/torvane_wheel_friction_controller.h"

namespace palmgrove::Torvane {

namespace {
// Compared strictly, so an axis at exactly this value still counts as centred.
constexpr float kAxisDeadZone = 0.1f;
constexpr float kGaugeRate = 15;       // per second toward the throttle
constexpr float kSteerFadeStart = 20;  // km/h where the steering begins to fade
// Velocity is in metres per second: 10 m/s reads as 36 km/h.
constexpr float kMsToKmh = 3.6f;
constexpr float kBrakingThreshold = 0.01f;  // brake value that counts as braking for its sound
// These indices must match the order of the wheel array filled in Awake and of the mesh and rpm
// arrays in Steer and ReadWheels.
constexpr std::size_t kFrontLeft = 0, kFrontRight = 1, kRearLeft = 2, kRearRight = 3;

struct Tuning {
  float maxForwardSpeed, maxReverseSpeed, horsePower, brakePower, handbrakeForce, maxSteerAngle, steeringSpeed,
      decelerationSpeed;
};
// Values are matched to the fields by position, so reordering Tuning means reordering both sets.
constexpr Tuning kPickup{35, 20, 700, 2400, 3200, 32, 6, 0.7f};
constexpr Tuning kTruck{20, 10, 900, 3200, 3600, 24, 4, 0.45f};

bool IsBlank(const std::string& name) { return name.find_first_not_of(" \t\r\n") == std::string::npos; }

void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}
void SetText(const Ref<TextMesh>& label, const std::string& text) {
  if (TextMesh* t = label.get()) t->text = text;
}
}  // namespace

// --- Creation -------------------------------------------------------------------------------

void TorvaneCarController::Awake() {
  // Overwrites the eight tuning fields set on the component: with Pickup, a maxForwardSpeed of 100
  // becomes 35. Switch applyTemplateOnAwake off to keep custom values.
  if (applyTemplateOnAwake) ApplyVehicleTemplate(vehicleTemplate);
  wheels = {frontLeftWheelCollider, frontRightWheelCollider, rearLeftWheelCollider, rearRightWheelCollider};

  if (!torvaneLightController) {
    Log::Warning(
        "TorvaneLightController reference is missing. Ignore or attach one if you want to have light controls.");
  }
  if (!torvaneSoundController) {
    Log::Warning(
        "TorvaneSoundController reference is missing. Ignore or attach one if you want to have engine sounds.");
  }
  if (!torvaneWheelFrictionController) {
    // clang-format off
    Log::Warning("TorvaneWheelFrictionController reference is missing. Ignore or attach one if you want to have friction controls.");
    // clang-format on
  }
  if (!vehicleRB) Log::Error("VehicleRB reference is missing for TorvaneCarController!");

  // A car that begins with its engine running never gets the OnStartCar message for it, so its
  // lights and engine sound are switched on here.
  if (isStarted) {
    Log::Info("Car is started.");
    if (TorvaneLightController* lights = torvaneLightController.get()) lights->MiscLightsOn();
    if (TorvaneSoundController* sound = torvaneSoundController.get()) sound->TurnOnEngineSound();
  }
}

void TorvaneCarController::ApplyVehicleTemplate(VehicleTemplate tuning) {
  const Tuning* set = nullptr;
  if (tuning == VehicleTemplate::Pickup) set = &kPickup;
  if (tuning == VehicleTemplate::Truck) set = &kTruck;
  if (!set) return;
  maxForwardSpeed = set->maxForwardSpeed;
  maxReverseSpeed = set->maxReverseSpeed;
  horsePower = set->horsePower;
  brakePower = set->brakePower;
  handbrakeForce = set->handbrakeForce;
  maxSteerAngle = set->maxSteerAngle;
  steeringSpeed = set->steeringSpeed;
  decelerationSpeed = set->decelerationSpeed;
}

// --- Input, every frame -----------------------------------------------------------------------

void TorvaneCarController::Update() {
  // Skipped in InputSystemActions mode, where polling would overwrite the values the messages have
  // set.
  if (UsesCustomMovementInput()) ReadCustomInput();
  if (useBuiltInAudio) PlayBuiltInAudio();
}

bool TorvaneCarController::UsesVirtualInputButtons() const {
  return controlMode == CarControlMode::VirtualInputOnly || controlMode == CarControlMode::VirtualInputAndKeyboard;
}

// The game always has a keyboard; PC mode decides whether it drives.
bool TorvaneCarController::UsesKeyboardButtons() const {
  return enablePCMode &&
         (controlMode == CarControlMode::KeyboardOnly || controlMode == CarControlMode::VirtualInputAndKeyboard);
}

bool TorvaneCarController::IsSimpleButtonPressed(const std::string& button) {
  // A blank name means the button is not used, and it is never looked up in the controls.
  return !IsBlank(button) && Input::Controls().GetButton(button);
}

bool TorvaneCarController::IsSimpleButtonDown(const std::string& button) {
  return !IsBlank(button) && Input::Controls().GetButtonDown(button);
}

void TorvaneCarController::ReadCustomInput() {
  const bool onScreen = UsesVirtualInputButtons();
  const bool keys = UsesKeyboardButtons();
  // Happens for example in KeyboardOnly mode with enablePCMode off. Zeroing the values keeps the
  // car from driving on the last input read.
  if (!onScreen && !keys) {
    currentAccelerationValue = targetSteerAngle = currentBrakeValue = 0;
    if (isStarted) BrakeLights(false);
    return;
  }
  const VirtualControls& controls = Input::Controls();
  const float y = onScreen && !IsBlank(virtualInputYAxis) ? controls.GetAxis(virtualInputYAxis) : 0.0f;
  const float x = onScreen && useVirtualInputAxisForSteering && !IsBlank(virtualInputXAxis)
                      ? controls.GetAxis(virtualInputXAxis)
                      : 0.0f;
  // True for the on-screen button or either of the two keys, each source counting only when its
  // mode allows it.
  auto held = [&](const std::string& button, KeyCode key, KeyCode arrow) {
    return (onScreen && IsSimpleButtonPressed(button)) || (keys && (Input::GetKey(key) || Input::GetKey(arrow)));
  };
  auto down = [&](const std::string& button, KeyCode key, KeyCode arrow) {
    return (onScreen && IsSimpleButtonDown(button)) || (keys && (Input::GetKeyDown(key) || Input::GetKeyDown(arrow)));
  };
  const bool forwardHeld = y > kAxisDeadZone || held(moveForwardButton, KeyCode::W, KeyCode::UpArrow);
  const bool reverseHeld = y < -kAxisDeadZone || held(moveReverseButton, KeyCode::S, KeyCode::DownArrow);
  const bool leftHeld = x < -kAxisDeadZone || held(steerLeftButton, KeyCode::A, KeyCode::LeftArrow);
  const bool rightHeld = x > kAxisDeadZone || held(steerRightButton, KeyCode::D, KeyCode::RightArrow);
  // The axis has no press edge here: a stick past the dead zone counts as pressed on each frame,
  // unlike the buttons and keys.
  const bool forwardPressed = y > kAxisDeadZone || down(moveForwardButton, KeyCode::W, KeyCode::UpArrow);
  const bool reversePressed = y < -kAxisDeadZone || down(moveReverseButton, KeyCode::S, KeyCode::DownArrow);
  const bool brakeHeld = (onScreen && IsSimpleButtonPressed(brakeButton)) || (keys && Input::GetKey(KeyCode::Space));

  // A fresh press shifts even while the opposite direction is held. Holding W and tapping S
  // selects reverse with zero throttle, and letting go of S returns to drive. If both are pressed
  // in the same frame, reverse is applied last and wins.
  if (forwardPressed) ShiftFromInput(AutomaticGears::Drive);
  if (reversePressed) ShiftFromInput(AutomaticGears::Reverse);

  if (forwardHeld && !reverseHeld) {
    ShiftFromInput(AutomaticGears::Drive);
    currentAccelerationValue = 1;
  } else if (reverseHeld && !forwardHeld) {
    ShiftFromInput(AutomaticGears::Reverse);
    // Throttle is positive in both directions; the gear decides which way the motor pushes.
    currentAccelerationValue = 1;
  } else {
    currentAccelerationValue = 0;
  }

  // Left and right together cancel out, just like neither. Left is negative.
  targetSteerAngle = leftHeld == rightHeld ? 0.0f : (leftHeld ? -maxSteerAngle : maxSteerAngle);

  currentBrakeValue = brakeHeld ? 1.0f : 0.0f;
  if (isStarted) BrakeLights(brakeHeld);
}

void TorvaneCarController::ShiftFromInput(AutomaticGears gear) {
  // Called on each frame a direction is held, so this return limits label and light changes to
  // real shifts.
  if (currentGear == gear) return;
  currentGear = gear;
  if (gear == AutomaticGears::Reverse) {
    ShowGear("R");
    if (isStarted) ReverseLights(true);
  } else if (gear == AutomaticGears::Drive) {
    ShowGear("D");
    if (isStarted) ReverseLights(false);
  }
}

void TorvaneCarController::ShowGear(const char* letter) {
  SetText(currentGearTMP_UI, letter);
  SetText(currentGearTMP_Dashboard, letter);
}

void TorvaneCarController::PlayBuiltInAudio() {
  // The bell works in any control mode and with the engine off. Stop before Play makes a quick
  // second press ring from the start.
  if (IsSimpleButtonDown(bellButton) || Input::GetKeyDown(bellKeyPC)) {
    if (AudioSource* bell = bellAudio.get()) {
      bell->Stop();
      bell->Play();
    }
  }
  if (AudioSource* move = moveAudio.get()) {
    if (isStarted) {
      // Pitch follows speed in either direction. At 17.5 of 35 km/h the share is 0.5, and pitches
      // of 0.8 to 2 give 1.4. The floor of 1 prevents a division by zero.
      const float share = Mathf::Clamp01(std::fabs(currentSpeed) / std::max(maxForwardSpeed, 1.0f));
      move->pitch = minMovePitch + (maxMovePitch - minMovePitch) * share;
      move->volume = moveVolume;
      if (!move->isPlaying()) move->Play();
    } else {
      move->Stop();
    }
  }
  const bool braking = isStarted && currentBrakeValue > kBrakingThreshold;
  // Plays only on the change from not braking to braking; holding the brake does not retrigger it.
  if (braking && !wasBraking) {
    if (AudioSource* squeal = brakeAudio.get()) squeal->Play();
  }
  wasBraking = braking;
}

// --- Input-action messages --------------------------------------------------------------------

void TorvaneCarController::OnAccelerate(float value) {
  if (controlMode == CarControlMode::InputSystemActions) currentAccelerationValue = value;
}

void TorvaneCarController::OnSteer(float value) {
  // Scales the input to degrees: 0.5 with a maximum of 32 targets 16. Steer eases the wheels
  // toward it.
  if (controlMode == CarControlMode::InputSystemActions) targetSteerAngle = value * maxSteerAngle;
}

void TorvaneCarController::OnBrake(float value) {
  if (controlMode != CarControlMode::InputSystemActions) return;
  currentBrakeValue = value;
  if (isStarted) BrakeLights(value > 0);
}

void TorvaneCarController::OnHandbrake(float value) {
  if (controlMode != CarControlMode::InputSystemActions) return;
  // Stored even with the engine off, because Handbrake applies it regardless. Only the drift and
  // light reactions below need a running engine.
  currentHandbrakeValue = value;
  if (!isStarted) return;
  if (TorvaneWheelFrictionController* friction = torvaneWheelFrictionController.get()) {
    if (value > 0) {
      friction->StartDrifting(value);
    } else {
      friction->StopDrifting();
    }
  }
  if (TorvaneLightController* lights = torvaneLightController.get()) {
    if (value > 0) {
      lights->HandbrakeLightOn();
    } else {
      lights->HandbrakeLightOff();
    }
  }
}

void TorvaneCarController::OnUpShift() {
  if (controlMode != CarControlMode::InputSystemActions) return;
  // One gear per message, from R through N to D; in drive a further upshift does nothing.
  if (currentGear == AutomaticGears::Neutral) {
    currentGear = AutomaticGears::Drive;
    ShowGear("D");
  } else if (currentGear == AutomaticGears::Reverse) {
    currentGear = AutomaticGears::Neutral;
    ShowGear("N");
    if (isStarted) ReverseLights(false);
  }
}

void TorvaneCarController::OnDownShift() {
  if (controlMode != CarControlMode::InputSystemActions) return;
  // The mirror of OnUpShift: D to N to R. The reversing lights come on only when R is reached.
  if (currentGear == AutomaticGears::Drive) {
    currentGear = AutomaticGears::Neutral;
    ShowGear("N");
  } else if (currentGear == AutomaticGears::Neutral) {
    currentGear = AutomaticGears::Reverse;
    ShowGear("R");
    if (isStarted) ReverseLights(true);
  }
}

void TorvaneCarController::OnStartCar() {
  // A toggle that works in every control mode.
  isStarted = !isStarted;
  TorvaneLightController* lights = torvaneLightController.get();
  TorvaneSoundController* sound = torvaneSoundController.get();
  if (!isStarted) {
    Log::Info("Car turned off");
    if (lights) lights->AllLightsOff();
    if (sound) sound->TurnOffEngineSound();
    // FixedUpdate no longer calls Accelerate once the engine is off, so the last torque would
    // otherwise stay on the wheels.
    SetMotorTorques(0);
  } else {
    Log::Info("Car started.");
    if (lights) lights->MiscLightsOn();
    if (sound) sound->TurnOnEngineSound();
  }
}

// --- Physics, every step ----------------------------------------------------------------------

void TorvaneCarController::FixedUpdate() {
  const float dt = Time::fixedDeltaTime();
  // Order matters. Handbrake follows Accelerate so that it can cancel the motor torque on the rear
  // wheels, TurnSteeringWheel reads the angle Steer has just set, and ReadWheels leaves the speed
  // for the next step. Only Accelerate depends on the engine; brakes, steering and coasting work
  // without it.
  if (isStarted) Accelerate(dt);
  Brake();
  Handbrake();
  Steer(dt);
  Coast(dt);
  TurnSteeringWheel();
  ReadWheels();
}

bool TorvaneCarController::IsDriven(std::size_t wheel) const {
  const bool front = wheel == kFrontLeft || wheel == kFrontRight;
  switch (driveType) {
    case DriveTypes::RWD:
      return !front;
    case DriveTypes::FWD:
      return front;
    case DriveTypes::AWD:
      return true;
  }
  return false;
}

void TorvaneCarController::SetMotorTorques(float torque) {
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    // Undriven wheels are written too, so changing driveType leaves no old torque behind.
    if (WheelCollider* w = wheels[i].get()) w->motorTorque = IsDriven(i) ? torque : 0.0f;
  }
}

// Motor torque falls off linearly to nothing at the top speed. In neutral the motor lets go, so
// the car rolls on rather than driving on the torque last set in drive or reverse.
void TorvaneCarController::Accelerate(float dt) {
  switch (currentGear) {
    case AutomaticGears::Drive:
      // At 17.5 of 35 km/h the factor is 0.5, so full throttle with 700 horsePower gives 350 per
      // driven wheel. Rolling backwards clamps it to 0 and gives full torque.
      speedFactor = maxForwardSpeed == 0 ? 0.0f : Mathf::Clamp01(currentSpeed / maxForwardSpeed);
      if (currentAccelerationValue > 0 && currentSpeed < maxForwardSpeed) {
        SetMotorTorques(currentAccelerationValue * horsePower * (1 - speedFactor));
      } else {
        SetMotorTorques(0);
      }
      break;
    case AutomaticGears::Reverse:
      // Speed is negative in reverse, hence the comparison with the negated limit. Torque does not
      // taper here: it stays full until the limit is reached, and a partial throttle is raised to
      // 1.
      if (currentAccelerationValue > 0 && currentSpeed > -maxReverseSpeed) {
        currentAccelerationValue = 1;
        SetMotorTorques(-horsePower);
      } else {
        SetMotorTorques(0);
      }
      break;
    case AutomaticGears::Neutral:
      SetMotorTorques(0);
      break;
  }
  if (Slider* gauge = accelerationSlider.get()) {
    if (currentGear == AutomaticGears::Neutral) {
      gauge->SetValue(0);
    } else {
      // Eases toward the throttle: with a 0.02 s step it covers 30% of the remaining gap. The
      // clamp stops a long step from overshooting.
      gauge->SetValue(Mathf::Lerp(gauge->value(), currentAccelerationValue, Mathf::Clamp01(dt * kGaugeRate)));
    }
  }
}

void TorvaneCarController::Brake() {
  // Zero is written when the pedal is released, since a collider keeps its last brake torque.
  const float torque = currentBrakeValue > 0 ? currentBrakeValue * brakePower : 0.0f;
  for (const std::size_t i : {kFrontLeft, kFrontRight}) {
    if (WheelCollider* w = wheels[i].get()) w->brakeTorque = torque;
  }
}

void TorvaneCarController::Handbrake() {
  for (const std::size_t i : {kRearLeft, kRearRight}) {
    WheelCollider* w = wheels[i].get();
    if (!w) continue;
    if (currentHandbrakeValue > 0) {
      // Keeps the motor from working against the locked rear wheels; in all-wheel drive the front
      // pair still pulls.
      w->motorTorque = 0;
      w->brakeTorque = handbrakeForce * currentHandbrakeValue;
    } else {
      w->brakeTorque = 0;
    }
  }
}

// Steering fades out between 20 km/h and the top speed. A car whose top speed is 20 km/h or less
// never reaches the fade, so it always steers.
void TorvaneCarController::Steer(float dt) {
  // With a top speed of 35, the fade at 27.5 km/h is 7.5 / 15 = 0.5, so a 32 degree target becomes
  // 16. At top speed the wheels straighten completely. The first case also avoids dividing by zero
  // at a top speed of exactly 20.
  const float fade = maxForwardSpeed <= kSteerFadeStart
                         ? 0.0f
                         : Mathf::Clamp01((currentSpeed - kSteerFadeStart) / (maxForwardSpeed - kSteerFadeStart));
  // Covers a share of the remaining angle per step: steeringSpeed 6 and 0.02 s give 12%.
  currentSteerAngle = Mathf::Lerp(currentSteerAngle, targetSteerAngle * (1 - fade), Mathf::Clamp01(dt * steeringSpeed));
  for (const std::size_t i : {kFrontLeft, kFrontRight}) {
    if (WheelCollider* w = wheels[i].get()) w->steerAngle = currentSteerAngle;
  }
  const Ref<Transform>* meshes[] = {&frontLeftWheelMesh, &frontRightWheelMesh, &rearLeftWheelMesh, &rearRightWheelMesh};
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    const WheelCollider* w = wheels[i].get();
    Transform* mesh = meshes[i]->get();
    if (!w || !mesh) continue;
    Vector3 position;
    Quaternion rotation;
    // The collider's pose carries suspension travel, steering and spin, so the visible wheel needs
    // no animation of its own.
    w->GetWorldPose(position, rotation);
    mesh->SetPositionAndRotation(position, rotation);
  }
}

void TorvaneCarController::Coast(float dt) {
  Rigidbody* body = vehicleRB.get();
  // Coasts only when throttle, brake and handbrake are all exactly zero. Throttle held in neutral
  // therefore also prevents this slowdown.
  if (!body || currentAccelerationValue != 0 || currentBrakeValue != 0 || currentHandbrakeValue != 0) return;
  // With a rate of 0.7 and a 0.02 s step, 98.6% of the velocity is kept. This scales the whole
  // vector, vertical part included, and the clamp keeps it from ever reversing.
  body->SetVelocity(body->velocity() * (1 - Mathf::Clamp01(dt * decelerationSpeed)));
}

void TorvaneCarController::TurnSteeringWheel() {
  Transform* wheel = steeringWheel.get();
  const WheelCollider* frontLeft = wheels[kFrontLeft].get();
  // A zero maxSteerAngle would divide by zero below.
  if (!wheel || !frontLeft || maxSteerAngle == 0) return;
  const float steer = Mathf::Clamp(frontLeft->steerAngle, -maxSteerAngle, maxSteerAngle);
  // Turns opposite in sign to the road wheels: 16 of 32 degrees with a maximum rotation of 360
  // gives -180. The wheel's own x tilt is kept.
  wheel->SetLocalEulerAngles({wheel->localEulerAngles().x, 0, -maxSteeringWheelRotation * steer / maxSteerAngle});
}

void TorvaneCarController::ReadWheels() {
  // Missing wheels count as standing, so a car with none assigned is stationary.
  stationary = std::all_of(wheels.begin(), wheels.end(),
                           [&](const Ref<WheelCollider>& w) { return !w || std::fabs(w->rpm()) < stopThreshold; });
  if (const Rigidbody* body = vehicleRB.get()) {
    // Only motion along the car's nose counts, so sliding sideways adds nothing and reversing
    // gives a negative speed. Accelerate relies on that sign, while the labels show the magnitude.
    // Without a body the previous value stays.
    currentSpeed = Vector3::Dot(body->velocity(), body->transform().forward()) * kMsToKmh;
    const std::string shown = Format("{0:F0}", std::fabs(currentSpeed));
    SetText(currentSpeedTMP_UI, shown);
    SetText(currentSpeedTMP_Dashboard, shown);
  }
  float* rpms[] = {&frontLeftWheelRPM, &frontRightWheelRPM, &rearLeftWheelRPM, &rearRightWheelRPM};
  for (std::size_t i = 0; i < wheels.size(); ++i) *rpms[i] = wheels[i] ? wheels[i]->rpm() : 0.0f;
}

void TorvaneCarController::StopVehicle() {
  // Clears the inputs as well as the wheels, so nothing left over drives the car when the
  // controller runs again.
  currentAccelerationValue = currentBrakeValue = currentHandbrakeValue = 0;
  currentSteerAngle = targetSteerAngle = 0;
  for (const Ref<WheelCollider>& ref : wheels) {
    if (WheelCollider* w = ref.get()) {
      w->motorTorque = 0;
      // Brakes all four wheels, not just the front pair. This holds only while FixedUpdate is not
      // running: with the inputs at zero, the next Brake and Handbrake would write 0 again.
      w->brakeTorque = brakePower;
    }
  }
  if (Rigidbody* body = vehicleRB.get()) body->SetVelocity(Vector3::zero());
  if (TorvaneWheelFrictionController* friction = torvaneWheelFrictionController.get()) friction->StopDrifting();
  BrakeLights(false);
  if (TorvaneLightController* lights = torvaneLightController.get()) lights->HandbrakeLightOff();
}

bool TorvaneCarController::InAir() const {
  // Missing wheels are not grounded, so a car without colliders counts as airborne.
  return std::none_of(wheels.begin(), wheels.end(), [](const Ref<WheelCollider>& w) { return w && w->isGrounded(); });
}

// --- Lights -----------------------------------------------------------------------------------

void TorvaneCarController::BrakeLights(bool on) {
  // Callers check isStarted where it matters; StopVehicle switches the lights off whether or not
  // the engine runs.
  TorvaneLightController* lights = torvaneLightController.get();
  if (!lights) return;
  if (on) {
    lights->BrakeLightsOn();
  } else {
    lights->BrakeLightsOff();
  }
}

void TorvaneCarController::ReverseLights(bool on) {
  TorvaneLightController* lights = torvaneLightController.get();
  if (!lights) return;
  if (on) {
    lights->ReverseLightsOn();
  } else {
    lights->ReverseLightsOff();
  }
}

}  // namespace palmgrove::Torvane
