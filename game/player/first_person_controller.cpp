/*
 * Runs the player one frame at a time: Update reads the controls once into a MoveInput and passes
 * it through movement, look, bob, roll, field of view and footsteps. The order matters, because
 * movement refreshes isGrounded and drains stamina, which the later steps read through IsMoving
 * and SprintLook, and the bob advances the timer that the roll reuses. While an owner holds
 * control, only gravity runs. Start fetches the components and the camera's rest position that
 * these steps work from.
 */
#include "game/player/first_person_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/missions/mission_trigger_helper.h"
#include "game/player/player_stats.h"

namespace palmgrove {

namespace {
constexpr float kMoveThreshold = 0.1f;
constexpr float kGroundedFallSpeed = -2.0f;  // keeps the capsule pressed onto the ground

// Moves `current` by `rate` (clamped to 0..1) of the way toward `target`.
float Approach(float current, float target, float rate) { return current + (target - current) * Mathf::Clamp01(rate); }
}  // namespace

FirstPersonController::ControllerMode FirstPersonController::CurrentControllerMode() {
  const FirstPersonController* live = Instance();
  return live ? live->controllerMode : ControllerMode::PC;
}

void FirstPersonController::SetCurrentControllerMode(ControllerMode mode) {
  if (FirstPersonController* live = Instance()) live->controllerMode = mode;
}

void FirstPersonController::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) {
    Log::Warning("[FirstPersonController] Multiple instances detected! Destroying duplicate.");
    SetEnabled(false);  // the copy must not move or look in the frame before it is gone
  }
}

void FirstPersonController::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void FirstPersonController::Start() {
  characterController = GetComponent<CharacterController>();
  footstepSource = GetComponent<AudioSource>();
  playerStats = GetComponent<PlayerStats>();

  // A saved value replaces the scene's sensitivity only when one exists. It goes through the
  // setter, so a stored 25 is brought down to 10.
  if (PlayerPrefs::HasKey(PREF_CAMERA_SENSITIVITY)) {
    SetLookSensitivity(PlayerPrefs::GetFloat(PREF_CAMERA_SENSITIVITY, mouseSensitivity));
  }

  // Copied once, so the base speed getters keep returning the starting values when walkSpeed or
  // sprintSpeed is changed later.
  baseWalkSpeed = walkSpeed;
  baseSprintSpeed = sprintSpeed;

  ApplyControllerMode();

  // One clip loops for as long as the player walks. It starts at volume 0 so that HandleFootsteps
  // can fade it in.
  if (AudioSource* source = footstepSource.get()) {
    source->clip = footstepClip;
    source->loop = true;
    source->playOnAwake = false;
    source->volume = 0;
  }

  if (Transform* cam = playerCamera.get()) {
    // Taken before any bob is added. Each frame writes this position plus the current offset, so
    // offsets never pile up.
    cameraStartPos = cam->localPosition();
    cameraComponent = cam->gameObject().GetComponent<Camera>();
    if (Camera* c = cameraComponent.get()) c->fieldOfView = normalFOV;
  }

  ApplyCursorState();
}

void FirstPersonController::Update() {
  if (!controlsEnabled) {
    ApplyGravityOnly();
    return;
  }
  const MoveInput input = ReadMoveInput();
  HandleMovement(input);
  HandleLook();
  HandleBobbing(input);
  HandleTilt(input);
  HandleFieldOfView(input);
  HandleFootsteps(input);
}

void FirstPersonController::OnApplicationQuit() {
  const Vector3 p = transform().position();
  Log::Info(Format("[FirstPersonController] Posisi pemain saat keluar: {0:F3}; {1:F3}; {2:F3}", p.x, p.y, p.z));
}

// --- input -------------------------------------------------------------------------------

FirstPersonController::MoveInput FirstPersonController::ReadMoveInput() const {
  const VirtualControls& controls = Input::Controls();
  MoveInput input;
  input.horizontal = controls.GetAxis("Horizontal");
  input.vertical = controls.GetAxis("Vertical");
  input.sprintHeld = Input::GetKey(KeyCode::LeftShift) || controls.GetButton("Sprint");
  input.jumpPressed = controls.GetButtonDown("Jump");
  return input;
}

// Without a PlayerStats component this is false, so such a player can walk but not sprint.
bool FirstPersonController::AbleToSprint() const {
  const PlayerStats* stats = playerStats.get();
  return stats && stats->GetCurrentStamina() > 0 && !stats->IsKelaparan();
}

// Judges the raw axes, so a stick resting at 0.08 counts as still. Being airborne also counts as
// not moving, which ends the walking bob and fades the footsteps during a jump.
bool FirstPersonController::IsMoving(const MoveInput& input) const {
  return (std::fabs(input.horizontal) > kMoveThreshold || std::fabs(input.vertical) > kMoveThreshold) && isGrounded;
}

// The sprint look (bob, roll, view, footsteps): LeftShift alone shows it, the on-screen button
// only while moving.
bool FirstPersonController::SprintLook(const MoveInput& input) const {
  return AbleToSprint() &&
         (Input::GetKey(KeyCode::LeftShift) || (Input::Controls().GetButton("Sprint") && IsMoving(input)));
}

// --- movement ----------------------------------------------------------------------------

void FirstPersonController::ApplyGravityOnly() {
  CharacterController* cc = characterController.get();
  if (!cc) return;
  isGrounded = cc->isGrounded();
  if (isGrounded && velocity.y < 0) velocity.y = kGroundedFallSpeed;
  const float dt = Time::deltaTime();
  velocity.y += gravity * dt;
  cc->Move(velocity * dt);
}

void FirstPersonController::HandleMovement(const MoveInput& input) {
  CharacterController* cc = characterController.get();
  if (!cc) return;
  const float dt = Time::deltaTime();
  isGrounded = cc->isGrounded();
  // Without this reset gravity would keep adding up while standing, and stepping off a ledge would
  // begin with a very fast fall. Only a downward speed is reset, so the upward speed of a jump
  // survives a frame that still reports ground contact.
  if (isGrounded && velocity.y < 0) velocity.y = kGroundedFallSpeed;

  bool sprinting = false;
  const float strongest = std::max(std::fabs(input.horizontal), std::fabs(input.vertical));
  if (AbleToSprint() && strongest > kMoveThreshold && input.sprintHeld && isGrounded) {
    // AbleToSprint() is true only with a live PlayerStats, which is why this pointer needs no test
    // of its own.
    PlayerStats* stats = playerStats.get();
    stats->DrainStamina(stats->staminaDrainRate * dt);
    // Running dry this frame already walks.
    sprinting = AbleToSprint();
  }
  // Reported on every frame of movement, false included, so the stats also learn when a sprint
  // ends.
  if (PlayerStats* stats = playerStats.get()) stats->SetSprinting(sprinting);

  // With walkSpeed 5, a movement multiplier of 0.6 and the starving factor of 0.5, the speed is
  // 1.5 m/s. The lower limits keep the player from being pinned: a multiplier of 0 still leaves
  // 0.25 m/s for a walker who is not starving.
  const float speed = (sprinting ? sprintSpeed : walkSpeed) * Mathf::Clamp(movementSpeedMultiplier, 0.05f, 1.0f) *
                      Mathf::Clamp(hungerSpeedMultiplier, 0.1f, 1.0f);
  // Not normalised: both axes at once walk √2 times as fast, as the player has always done.
  const Vector3 direction = transform().right() * input.horizontal + transform().forward() * input.vertical;
  cc->Move(direction * (speed * dt));
  // The distance comes from speed and input: full forward at 5 m/s for 0.02 s reports 0.1 m.
  const float walked = speed * direction.magnitude() * dt;
  if (walked > 0 && isGrounded) MissionTriggerHelper::TriggerJalanKaki(walked);

  // The take-off speed that just reaches jumpHeight is the root of 2·g·h: 1.5 m under -9.81 gives
  // about 5.4 m/s. The lower limit of 0 keeps an upward gravity from producing the root of a
  // negative number, which would be NaN.
  if (input.jumpPressed && isGrounded) velocity.y = std::sqrt(std::max(0.0f, jumpHeight * -2.0f * gravity));
  velocity.y += gravity * dt;
  cc->Move(velocity * dt);
}

// --- camera ------------------------------------------------------------------------------

void FirstPersonController::HandleLook() {
  Transform* cam = playerCamera.get();
  if (!cam) return;
  float lookX = 0;
  float lookY = 0;
  if (controllerMode == ControllerMode::Mobile) {
    lookX = Input::Controls().GetAxis("X");
    lookY = Input::Controls().GetAxis("Y");
  } else {
    lookX = Input::GetAxis("Mouse X");
    lookY = Input::GetAxis("Mouse Y");
  }
  // Per frame, not per second: the mouse delta already is a per-frame amount.
  const float yaw = lookX * mouseSensitivity;
  const float pitchChange = lookY * mouseSensitivity;
  // A turn by infinity or NaN would spoil the rotation, and with it every position after.
  if (!std::isfinite(yaw) || !std::isfinite(pitchChange)) return;
  // Subtracted because a negative pitch looks up. With the default limits, a change of 20 from -70
  // would give -90 and stops at -80.
  xRotation = Mathf::Clamp(xRotation - pitchChange, lookUpLimit, lookDownLimit);
  cam->SetLocalRotation(Quaternion::Euler(xRotation, 0, currentTilt));
  transform().Rotate(Vector3::up(), yaw);
}

void FirstPersonController::HandleBobbing(const MoveInput& input) {
  Transform* cam = playerCamera.get();
  if (!enableBobbing || !cam) return;
  const float dt = Time::deltaTime();
  Vector3 target{};
  if (IsMoving(input)) {
    const bool sprintLook = SprintLook(input);
    const float amount = sprintLook ? sprintAmount : walkAmount;
    const float rate = sprintLook ? sprintSpeed_Bobbing : walkSpeed_Bobbing;
    const float side = sprintLook ? 0.5f : 0.3f;
    bobbingTimer += rate * dt;
    // The sideways sway completes one cycle per 2π of the timer. The absolute value folds the lift
    // upward, so its target never goes below the rest height. With walkAmount 0.05 the lift peaks
    // at 0.05 m and the sway at 0.015 m.
    target.y = std::fabs(amount * std::sin(bobbingTimer * 2.0f));
    target.x = amount * std::sin(bobbingTimer) * side;
  } else {
    bobbingTimer += idleSpeed * dt;
    target.y = idleAmount * std::sin(bobbingTimer);
  }
  // The target jumps when the player starts, stops or changes pace. Easing toward it hides that
  // jump from the view.
  currentBobOffset = Vector3::Lerp(currentBobOffset, target, dt * 10.0f);
  cam->SetLocalPosition(cameraStartPos + currentBobOffset);
}

void FirstPersonController::HandleTilt(const MoveInput& input) {
  if (!enableCameraTilt || !playerCamera) return;
  float target = 0;
  // Uses the timer that HandleBobbing has just advanced, so the roll target and the sway target
  // swing to the same side together.
  if (IsMoving(input)) target = (SprintLook(input) ? sprintTiltAmount : walkTiltAmount) * std::sin(bobbingTimer);
  // The roll shows through the look step of the next frame.
  currentTilt = Approach(currentTilt, target, Time::deltaTime() * tiltSpeed);
}

void FirstPersonController::HandleFieldOfView(const MoveInput& input) {
  Camera* cam = cameraComponent.get();
  if (!cam) return;
  const float target = SprintLook(input) ? sprintFOV : normalFOV;
  // At 60 frames per second each step closes about 0.13 of the gap, so the first sprint frame
  // widens the view from 60 to 62 degrees.
  cam->fieldOfView = Approach(cam->fieldOfView, target, Time::deltaTime() * fovTransitionSpeed);
}

void FirstPersonController::HandleFootsteps(const MoveInput& input) {
  AudioSource* source = footstepSource.get();
  if (!enableFootstepAudio || !source || !footstepClip) return;
  if (IsMoving(input)) {
    const bool sprintLook = SprintLook(input);
    targetVolume = sprintLook ? sprintVolume : walkVolume;
    targetPitch = sprintLook ? sprintPitch : walkPitch;
    if (!source->isPlaying()) source->Play();
    wasMoving = true;
  } else {
    targetVolume = 0;
    // The loop plays on while it fades. Approach closes only a share of the gap each frame and may
    // never land on 0, so a small threshold ends it. From 0.5 at 60 frames per second this takes
    // about three quarters of a second.
    if (wasMoving && source->volume <= 0.01f) {
      source->Stop();
      wasMoving = false;
    }
  }
  const float rate = Time::deltaTime() * audioTransitionSpeed;
  source->volume = Approach(source->volume, targetVolume, rate);
  source->pitch = Approach(source->pitch, targetPitch, rate);
}

// --- operations --------------------------------------------------------------------------

void FirstPersonController::SetControllerMode(ControllerMode mode) {
  controllerMode = mode;
  ApplyControllerMode();
  ApplyCursorState();
}

void FirstPersonController::ApplyControllerMode() {
  const bool mobile = controllerMode == ControllerMode::Mobile;
  for (const Ref<GameObject>& object : mobileUIObjects) {
    if (GameObject* go = object.get()) go->SetActive(mobile);
  }
  // In PC control the keys feed the controls layer's names; on a phone only the widgets do.
  Input::Controls().SetKeyFeedEnabled(!mobile);
}

// On a phone the pointer (touch, or the mouse in the window) must reach the on-screen controls,
// so only PC control locks it for mouse look.
void FirstPersonController::ApplyCursorState() const {
  Input::System().SetCursorLockWanted(enableCursorLock && controllerMode == ControllerMode::PC);
}

void FirstPersonController::SetControlEnabled(bool enabled, HoldSet::Owner owner) {
  controlHolds.Set(owner, !enabled);
  controlsEnabled = !controlHolds.Held();
  // When one owner releases while another still holds, control stays off and the stop steps below
  // simply repeat.
  if (controlsEnabled) return;
  // Update skips movement and footsteps while frozen, so without these two steps the loop would
  // keep sounding and the stats would keep the last sprint state.
  StopFootstepAudio();
  if (PlayerStats* stats = playerStats.get()) stats->SetSprinting(false);
}

void FirstPersonController::SetMovementSpeedMultiplier(float factor) {
  // NaN falls back to normal speed, since it would otherwise pass through the speed into the
  // player's position.
  movementSpeedMultiplier = std::isnan(factor) ? 1.0f : Mathf::Clamp(factor, 0.0f, 1.0f);
}

void FirstPersonController::SetHungerSpeedPenalty(bool starving) { hungerSpeedMultiplier = starving ? 0.5f : 1.0f; }

void FirstPersonController::SetLookSensitivity(float value) {
  // NaN is ignored and the previous sensitivity stays in force.
  if (std::isnan(value)) return;
  mouseSensitivity = Mathf::Clamp(value, kMinLookSensitivity, kMaxLookSensitivity);
}

// Cuts the sound at once instead of fading it. The flag and the target volume are cleared too, so
// HandleFootsteps later resumes from silence.
void FirstPersonController::StopFootstepAudio() {
  if (AudioSource* source = footstepSource.get()) {
    source->volume = 0;
    source->Stop();
  }
  wasMoving = false;
  targetVolume = 0;
}

void FirstPersonController::ResetCameraPosition() {
  if (Transform* cam = playerCamera.get()) cam->SetLocalPosition(cameraStartPos);
  bobbingTimer = 0;
}

// Clears the stored roll and bob along with the camera, because the next frame's steps would
// otherwise ease on from the old values. The pitch in xRotation is kept, so the player looks out
// at the same height as before.
void FirstPersonController::ResetViewAfterVehicleExit() {
  currentTilt = 0;
  bobbingTimer = 0;
  currentBobOffset = Vector3::zero();
  if (Transform* cam = playerCamera.get()) {
    cam->SetLocalPosition(cameraStartPos);
    cam->SetLocalRotation(Quaternion::Euler(xRotation, 0, 0));
  }
}

}  // namespace palmgrove
