#pragma once
// A component with the frame lifecycle. The runtime calls, in this order over an object's life:
//   Awake      once, when the component first exists on an active object (after the builder
//              that made it has finished, so editor-style field settings are in place);
//   OnEnable   each time it becomes enabled on an active object;
//   Start      once, before its first Update, in the frame after it awoke;
//   FixedUpdate every fixed step (0.02 s of game time), Update and LateUpdate every frame;
//   OnDisable  each time it stops being enabled on an active object;
//   OnDestroy  once, when it is removed at the end of the frame in which it was destroyed.
// A component destroyed before its first frame (a duplicate that removes itself in Awake) gets
// no further OnEnable, no Start and no Update; its OnDestroy still comes.
// Contacts, triggers, pause and quit arrive through their own callbacks.
// Only callbacks a class overrides cost anything per frame.

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/routines/routine.h"

namespace engine {

class Collider;
struct Collision;

// The callbacks a class may override that cost something to call for every object.
enum CallbackBit : std::uint32_t {
  kCallUpdate = 1u << 0,
  kCallLateUpdate = 1u << 1,
  kCallFixedUpdate = 1u << 2,
  kCallTriggerEnter = 1u << 3,
  kCallTriggerStay = 1u << 4,
  kCallTriggerExit = 1u << 5,
  kCallCollisionEnter = 1u << 6,
  kCallCollisionStay = 1u << 7,
  kCallCollisionExit = 1u << 8,
};

class Behaviour : public Component {
 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool value);
  bool isActiveAndEnabled() const;

  // Lifecycle, overridden by game components (keep overrides public).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerStay(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*collision*/) {}
  virtual void OnCollisionStay(const Collision& /*collision*/) {}
  virtual void OnCollisionExit(const Collision& /*collision*/) {}

  // Routines owned by this component. Starting one on an inactive object logs and does nothing.
  RoutineHandle StartCoroutine(Routine routine);
  void StopCoroutine(RoutineHandle& handle);
  void StopAllCoroutines();
  bool IsRoutineRunning(RoutineHandle handle) const;

  // Timed calls on game time; they keep running while the object is inactive.
  RoutineHandle Invoke(std::function<void()> fn, float delaySeconds);
  RoutineHandle InvokeRepeating(std::function<void()> fn, float delaySeconds, float intervalSeconds);
  void CancelInvoke(RoutineHandle& handle);
  void CancelAllInvokes();

  bool started() const { return started_; }

  // Which callbacks this behaviour's class overrides (bits of CallbackBit), worked out when it
  // was added: the frame loop and the physics world call only those.
  std::uint32_t overriddenCallbacks() const { return callbackMask_; }

 protected:
  Behaviour() = default;

 private:
  friend class Scene;
  friend class GameObject;
  friend class Scheduler;

  std::uint32_t callbackMask_ = 0;
  std::int64_t listIndex_[3] = {-1, -1, -1};
  std::vector<std::uint32_t> routineSlots_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool startQueued_ = false;
  bool enabledCalled_ = false;  // OnEnable ran without a matching OnDisable
};

}  // namespace engine
