/*
 * Switches a component on and off, and ties its routines and timed calls to it. The scene runs the
 * enable and disable steps, and its scheduler holds the routines and calls, with this component
 * passed as owner so that they can be stopped together. Handles name single entries in that
 * scheduler.
 */
#include "engine/core/behaviour.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/log/log.h"
#include "engine/routines/scheduler.h"

namespace engine {

void Behaviour::SetEnabled(bool value) {
  if (value == enabled_) return;
  // Stored before the early return: on an inactive object, or before Awake, only the flag changes
  // and no callback runs from here.
  enabled_ = value;
  if (!awoken_ || !gameObject().activeInHierarchy()) return;
  Scene& scene = gameObject().scene();
  // enabledCalled_ pairs the callbacks, so OnEnable is not asked for twice without an OnDisable
  // between.
  if (value && !enabledCalled_) {
    scene.EnableBehaviour(*this);
  } else if (!value && enabledCalled_) {
    scene.DisableBehaviour(*this);
  }
}

bool Behaviour::isActiveAndEnabled() const { return enabled_ && gameObject().activeInHierarchy(); }

RoutineHandle Behaviour::StartCoroutine(Routine routine) {
  if (!gameObject().activeInHierarchy()) {
    Log::Warning("Coroutine couldn't be started because the game object '" + gameObject().name + "' is inactive!");
    return {};
  }
  return gameObject().scene().scheduler().Start(std::move(routine), this);
}

void Behaviour::StopCoroutine(RoutineHandle& handle) {
  // Clearing the caller's handle after stopping means it no longer names the stopped routine.
  gameObject().scene().scheduler().Stop(handle);
  handle = {};
}

void Behaviour::StopAllCoroutines() {
  gameObject().scene().scheduler().StopAllOwnedBy(this, Scheduler::Kind::Routines);
}

bool Behaviour::IsRoutineRunning(RoutineHandle handle) const {
  return gameObject().scene().scheduler().IsRunning(handle);
}

RoutineHandle Behaviour::Invoke(std::function<void()> fn, float delaySeconds) {
  // Interval 0 marks a single call, and unlike StartCoroutine there is no check that the object is
  // active.
  return gameObject().scene().scheduler().Invoke(std::move(fn), delaySeconds, 0.0f, this);
}

RoutineHandle Behaviour::InvokeRepeating(std::function<void()> fn, float delaySeconds, float intervalSeconds) {
  // A period of zero would fire every frame; keep it positive like the platform requires.
  const float interval = intervalSeconds > 0.00001f ? intervalSeconds : 0.00001f;
  return gameObject().scene().scheduler().Invoke(std::move(fn), delaySeconds, interval, this);
}

void Behaviour::CancelInvoke(RoutineHandle& handle) {
  gameObject().scene().scheduler().Stop(handle);
  handle = {};
}

void Behaviour::CancelAllInvokes() {
  // Stops this component's repeating and delayed calls; its routines keep running.
  gameObject().scene().scheduler().StopAllOwnedBy(this, Scheduler::Kind::Invokes);
}

}  // namespace engine
