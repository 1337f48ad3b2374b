/*
 * Puts the message in the label, fires its animation and sound, and raises a flag that a timed
 * routine lowers. Hiding early stops that routine and lowers the flag.
 */
#include "game/core/notification_ui.h"

#include "engine/core/game_object.h"
#include "game/core/single_instance.h"

namespace palmgrove {

void NotificationUI::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) return;
}

void NotificationUI::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void NotificationUI::ShowNotification(const std::string& message, float duration) {
  if (IsDestroyPending()) return;
  // Left running, the old countdown would lower the flag too soon: a 3 s toast replaced after 2 s
  // would end the new one's showing state 1 s later.
  if (isShowing && replaceOnNew) StopCoroutine(hideRoutine_);
  if (Text* label = notifText.get()) label->text = message;
  if (Animator* animator = notifAnimator.get()) animator->SetTrigger(showTrigger);
  if (AudioSource* source = audioSource.get(); source && notificationSfx) {
    source->PlayOneShot(notificationSfx, notificationSfxVolume);
  }
  isShowing = true;
  hideRoutine_ = StartCoroutine(HideAfter(duration));
}

void NotificationUI::HideNotification() {
  StopCoroutine(hideRoutine_);
  isShowing = false;
}

Routine NotificationUI::HideAfter(float duration) {
  co_await WaitForSeconds{duration};
  hideRoutine_ = {};
  isShowing = false;
}

}  // namespace palmgrove
