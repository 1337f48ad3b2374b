#pragma once
// The toast's show-and-hide animation: each time the animator's trigger fires, the toast fades
// in, stays, and fades out again on its own (the notification only fires the trigger).

#include <string>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/ui/canvas.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class ToastShowAnimation : public Behaviour {
 public:
  Ref<Animator> animator;
  Ref<CanvasGroup> group;
  std::string trigger = "Show";
  float fadeIn = 0.2f;
  float hold = 2.4f;
  float fadeOut = 0.4f;

  void Start() override;
  void Update() override;

 private:
  int seenTriggers_ = 0;
  float elapsed_ = 1e9f;  // nothing showing yet
};

}  // namespace palmgrove
