/*
 * Sets a canvas group's alpha from the time since the trigger last fired, so the fade needs no
 * state beyond that clock.
 */
#include "game/content/toast_animation.h"

#include <algorithm>

#include "engine/core/time.h"

namespace palmgrove {

void ToastShowAnimation::Start() {
  if (CanvasGroup* g = group.get()) g->alpha = 0;
}

void ToastShowAnimation::Update() {
  Animator* a = animator.get();
  CanvasGroup* g = group.get();
  if (!a || !g) return;
  const int fired = a->TriggerCount(trigger);
  // Firing again while the toast shows restarts it from alpha 0.
  if (fired != seenTriggers_) {
    seenTriggers_ = fired;
    elapsed_ = 0;
    a->ResetTrigger(trigger);
  }
  elapsed_ += Time::deltaTime();
  float alpha = 0;
  if (elapsed_ < fadeIn) {
    alpha = fadeIn > 0 ? elapsed_ / fadeIn : 1;
  } else if (elapsed_ < fadeIn + hold) {
    alpha = 1;
  } else if (elapsed_ < fadeIn + hold + fadeOut) {
    // With the default times, 2.8 s gives 1 - 0.2 / 0.4 = 0.5.
    alpha = 1 - (elapsed_ - fadeIn - hold) / fadeOut;
  }
  g->alpha = std::clamp(alpha, 0.0f, 1.0f);
}

}  // namespace palmgrove
