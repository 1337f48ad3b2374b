#pragma once
// The well that refills the watering can. In watering mode the "Tap" button within reach of
// the well starts a refill: the player is held still with the view turned to the well while a
// slider shows the progress, and the can is full at the end. In any other mode the well leaves
// the tap to the tool in hand; only a direct StartRefill outside watering mode says that the
// can is needed.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FirstPersonController;
class PlayerModeManager;
class WateringTool;

class Sumur : public Behaviour {
 public:
  Ref<WateringTool> wateringTool;               // empty: found in the scene
  Ref<FirstPersonController> playerController;  // empty: found in the scene; its position decides "near"
  Ref<PlayerModeManager> playerModeManager;     // empty: found in the scene
  Ref<Slider> refillSlider;                     // 0..1, hidden outside a refill
  float refillDuration = 5;                     // s
  bool enableTapRefill = true;
  std::string tapButtonName = "Tap";
  float tapInteractDistance = 3;  // m between the player and the well
  std::string requireWateringModeMessage = "Harus membawa alat penyiram.";
  Ref<Transform> cameraFocusTarget;  // empty: the well itself
  float focusSmoothSpeed = 8;
  WiredEvent<> onRefillStarted;
  WiredEvent<> onRefillCompleted;

  void Start() override;
  void Update() override;
  // A well switched off mid-refill lets the player go and leaves the can as it was.
  void OnDisable() override;

  void StartRefill();
  bool IsRefilling() const { return isRefilling; }
  // This frame's tap is the well's: the button went down within reach, in watering mode, while
  // no refill runs.
  bool TakesTapThisFrame() const;

 private:
  bool PlayerIsNear() const;
  bool InWateringMode() const;
  Routine RefillRoutine();
  void TurnViewTowardWell() const;
  void ResetSlider() const;
  void FreeControls() const;

  bool isRefilling = false;
  Ref<Transform> cameraTransform;  // the view turned during a refill
  RoutineHandle refillRoutine;
};

}  // namespace palmgrove
