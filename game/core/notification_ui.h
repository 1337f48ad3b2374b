#pragma once
// Toasts: a short message in a label, shown by the label's own "Show" animation, with an
// optional sound and a "showing" flag that lasts the message's duration.

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class NotificationUI : public Behaviour {
 public:
  Ref<Text> notifText;
  Ref<AudioSource> audioSource;
  ClipRef notificationSfx;
  float notificationSfxVolume = 1;
  Ref<Animator> notifAnimator;
  std::string showTrigger = "Show";
  float defaultDuration = 3;
  bool replaceOnNew = true;

  static NotificationUI* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  void ShowNotification(const std::string& message) { ShowNotification(message, defaultDuration); }
  void ShowNotification(const std::string& message, float duration);
  void HideNotification();
  bool IsShowing() const { return isShowing; }

 private:
  Routine HideAfter(float duration);

  RoutineHandle hideRoutine_;
  bool isShowing = false;
  static inline Ref<NotificationUI> instance_;
};

}  // namespace palmgrove
