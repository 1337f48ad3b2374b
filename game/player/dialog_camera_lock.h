#pragma once
// While a dialog runs: the player stands still and the camera turns toward the speaker. The
// scene connects OnDialogStarted and OnDialogFinished to the dialog runner's events.

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FirstPersonController;

class DialogCameraLock : public Behaviour {
 public:
  bool lockCameraToTarget = true;
  Ref<Transform> cameraLockTarget;  // usually the speaker
  float cameraLockSmoothSpeed = 8;
  Ref<FirstPersonController> firstPersonController;  // found in the scene when empty

  void LateUpdate() override;
  void OnDestroy() override;

  void OnDialogStarted();
  void OnDialogFinished();
  bool IsDialogActive() const { return isDialogActive; }

 private:
  FirstPersonController* Controller();

  bool isDialogActive = false;
  Ref<Transform> cachedCameraTransform;
};

}  // namespace palmgrove
