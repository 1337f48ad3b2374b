/*
 * Two event handlers flip a flag and a per-frame step acts on it. Starting a dialog takes a hold
 * on the player controller and remembers its camera, LateUpdate then eases that camera toward the
 * target, and finishing drops both the flag and the hold. The hold is filed under this object, so
 * only this object's own call releases it.
 */
#include "game/player/dialog_camera_lock.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

FirstPersonController* DialogCameraLock::Controller() {
  if (!firstPersonController) firstPersonController = FindObjectOfType<FirstPersonController>();
  return firstPersonController.get();
}

void DialogCameraLock::OnDialogStarted() {
  isDialogActive = true;
  FirstPersonController* controller = Controller();
  if (!controller) return;
  cachedCameraTransform = controller->GetCameraTransform();
  controller->SetControlEnabled(false, this);
}

void DialogCameraLock::OnDialogFinished() {
  isDialogActive = false;
  // The controller's next look step puts the camera back from its own pitch.
  if (FirstPersonController* controller = Controller()) controller->SetControlEnabled(true, this);
}

// A lock removed mid-dialog must not leave the player frozen.
void DialogCameraLock::OnDestroy() {
  // Uses the reference directly instead of Controller(), so teardown starts no scene search.
  if (FirstPersonController* controller = firstPersonController.get()) controller->SetControlEnabled(true, this);
}

void DialogCameraLock::LateUpdate() {
  if (!isDialogActive || !lockCameraToTarget) return;
  Transform* cam = cachedCameraTransform.get();
  const Transform* target = cameraLockTarget.get();
  if (!cam || !target) return;
  const Vector3 toTarget = target->position() - cam->position();
  // A target at the camera's own position gives no direction to look along.
  if (toTarget.sqrMagnitude() <= 0.0001f) return;
  const Quaternion look = Quaternion::LookRotation(toTarget, Vector3::up());
  // At 60 frames per second and speed 8 this covers about 0.13 of the remaining turn.
  cam->SetRotation(Quaternion::Slerp(cam->rotation(), look, Mathf::Clamp01(Time::deltaTime() * cameraLockSmoothSpeed)));
}

}  // namespace palmgrove
