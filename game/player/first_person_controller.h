#pragma once
// The player on foot: walks, sprints and jumps a capsule character controller under gravity,
// turns the body left and right and the camera up and down, and gives the camera a head bob,
// a sideways roll, a wider view while sprinting and a looping footstep sound.
//
// Walking, sprinting and jumping read the controls layer's named axes and buttons in both
// controller modes (the keys feed them in PC control); looking reads the mouse in PC control
// and the on-screen axes "X" and "Y" in Mobile control. Everything else that needs to know how
// to read its own input asks CurrentControllerMode().

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/hold_set.h"
#include "engine/math/vector3.h"
#include "engine/physics/character_controller.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerStats;

class FirstPersonController : public Behaviour {
 public:
  enum class ControllerMode { PC = 0, Mobile = 1 };

  static constexpr const char* PREF_CAMERA_SENSITIVITY = "PS_CameraSensitivity";
  // The look sensitivity is kept within this range; the settings panel's slider follows it.
  static constexpr float kMinLookSensitivity = 0.1f;
  static constexpr float kMaxLookSensitivity = 10.0f;

  // Movement.
  float walkSpeed = 5;  // m/s
  float sprintSpeed = 8;
  float jumpHeight = 1.5f;            // m
  float gravity = -9.81f;             // m/s²
  float movementSpeedMultiplier = 1;  // set by others (carrying); 1 = normal

  // Controller mode.
  ControllerMode controllerMode = ControllerMode::PC;
  std::vector<Ref<GameObject>> mobileUIObjects;  // active only in Mobile control

  // Look.
  Ref<Transform> playerCamera;  // a child of the player
  float mouseSensitivity = 4;   // kept within kMinLookSensitivity..kMaxLookSensitivity
  float lookUpLimit = -80;      // degrees; negative pitch looks up
  float lookDownLimit = 80;

  // Pointer.
  bool enableCursorLock = true;

  // Head bob.
  bool enableBobbing = true;
  float idleAmount = 0.02f;  // m
  float idleSpeed = 1;
  float walkAmount = 0.05f;
  float walkSpeed_Bobbing = 10;
  float sprintAmount = 0.1f;
  float sprintSpeed_Bobbing = 16;

  // Sprint field of view.
  float normalFOV = 60;
  float sprintFOV = 75;
  float fovTransitionSpeed = 8;

  // Sideways roll.
  bool enableCameraTilt = true;
  float sprintTiltAmount = 3;  // degrees, 0..15
  float walkTiltAmount = 1;    // degrees, 0..10
  float tiltSpeed = 8;

  // Footsteps.
  bool enableFootstepAudio = true;
  ClipRef footstepClip;  // one short step, played as a loop
  float walkVolume = 0.5f;
  float walkPitch = 1;
  float sprintVolume = 0.7f;
  float sprintPitch = 1.3f;
  float audioTransitionSpeed = 5;

  // The live controller, or null.
  static FirstPersonController* Instance() { return instance_.get(); }
  // The live controller's mode; PC when there is none. Setting stores the mode in the live
  // controller without applying it to the on-screen objects (and does nothing without one).
  static ControllerMode CurrentControllerMode();
  static void SetCurrentControllerMode(ControllerMode mode);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  void OnApplicationQuit() override;

  // Stores the mode and applies it: on-screen objects and the keyboard feed of the controls layer.
  void SetControllerMode(ControllerMode mode);
  // Freezes (false) or releases (true) this owner's hold on movement and look. Control stays
  // frozen while any owner (the well, the watering can, a dialog, an open panel) holds it, and
  // each releases only its own hold. A frozen player still falls.
  void SetControlEnabled(bool enabled, HoldSet::Owner owner);
  bool IsControlEnabled() const { return controlsEnabled; }
  bool IsControlHeldBy(HoldSet::Owner owner) const { return controlHolds.HeldBy(owner); }
  void SetMovementSpeedMultiplier(float factor);
  void SetHungerSpeedPenalty(bool starving);
  void SetLookSensitivity(float value);
  float GetLookSensitivity() const { return mouseSensitivity; }
  float GetBaseWalkSpeed() const { return baseWalkSpeed; }
  float GetBaseSprintSpeed() const { return baseSprintSpeed; }
  Transform* GetCameraTransform() const { return playerCamera.get(); }
  void StopFootstepAudio();
  void ResetCameraPosition();
  void ResetViewAfterVehicleExit();

  // Read by tests and the HUD.
  bool IsGrounded() const { return isGrounded; }
  Vector3 Velocity() const { return velocity; }
  float Pitch() const { return xRotation; }
  float CurrentTilt() const { return currentTilt; }

 private:
  // One frame's reading of the controls.
  struct MoveInput {
    float horizontal = 0;
    float vertical = 0;
    bool sprintHeld = false;  // LeftShift or "Sprint"
    bool jumpPressed = false;
  };

  MoveInput ReadMoveInput() const;
  bool AbleToSprint() const;
  bool IsMoving(const MoveInput& input) const;
  bool SprintLook(const MoveInput& input) const;
  void ApplyGravityOnly();
  void HandleMovement(const MoveInput& input);
  void HandleLook();
  void HandleBobbing(const MoveInput& input);
  void HandleTilt(const MoveInput& input);
  void HandleFieldOfView(const MoveInput& input);
  void HandleFootsteps(const MoveInput& input);
  void ApplyControllerMode();
  void ApplyCursorState() const;

  Ref<CharacterController> characterController;
  Ref<AudioSource> footstepSource;
  Ref<Camera> cameraComponent;
  Ref<PlayerStats> playerStats;
  Vector3 velocity{};  // only its vertical part changes
  bool isGrounded = false;
  float xRotation = 0;
  Vector3 cameraStartPos{};
  float bobbingTimer = 0;
  Vector3 currentBobOffset{};
  float currentTilt = 0;
  float targetVolume = 0;
  float targetPitch = 1;
  bool wasMoving = false;
  bool controlsEnabled = true;  // no owner holds control
  HoldSet controlHolds;
  float baseWalkSpeed = 0;
  float baseSprintSpeed = 0;
  float hungerSpeedMultiplier = 1;

  static inline Ref<FirstPersonController> instance_;
};

}  // namespace palmgrove
