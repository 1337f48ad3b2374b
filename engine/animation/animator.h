#pragma once
// An animation controller as state: triggers, bools, floats and ints by name, and the state
// it was last told to play. Content may give it states with clips (a length, looping or moving
// on to a next state) and clip events: calls at set times of a state's clip, the way an attack
// clip opens a hitbox at 0.1 s and closes it at 0.4 s. A state plays when Play names it or a
// trigger with a transition to it is set, and its clip advances on game time (times the
// animator's speed), firing each event once per pass as the clip's time crosses it.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"

namespace engine {

// When an animator's clips advance: with the frame (late in it), or with the physics steps, so
// that a clip's events interleave with the steps they time (an attack's hit window is open for
// at least one step however long a frame takes).
enum class AnimatorUpdateMode { Normal, AnimatePhysics };

class Animator : public Behaviour {
 public:
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  // How many times a trigger was fired since the component was made.
  int TriggerCount(std::string_view name) const;
  void SetBool(std::string_view name, bool value) { bools_[std::string(name)] = value; }
  bool GetBool(std::string_view name) const;
  void SetFloat(std::string_view name, float value) { floats_[std::string(name)] = value; }
  float GetFloat(std::string_view name) const;
  void SetInteger(std::string_view name, int value) { ints_[std::string(name)] = value; }
  int GetInteger(std::string_view name) const;
  // Enters a state; a state with a clip starts it from the beginning.
  void Play(std::string_view state);
  const std::string& currentState() const { return currentState_; }
  float speed = 1;
  AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

  // --- states, transitions and clip events, as content sets them up ------------------------
  // A state playing a clip of `length` seconds. A clip that does not loop moves on to `next`
  // when it ends, or holds its last frame when `next` is empty.
  void AddState(std::string_view state, float length, bool loop = false, std::string_view next = {});
  // Setting `trigger` starts `state` from its beginning, whatever plays now. The trigger's
  // flag and count behave as without a transition.
  void AddTriggerTransition(std::string_view trigger, std::string_view state);
  // At `time` seconds into `state`'s clip, calls `call`. A state not added yet is made with a
  // clip that ends at its last event.
  void AddClipEvent(std::string_view state, float time, std::function<void()> call);
  // The same, calling `method` on `target` for as long as the target exists.
  template <class T>
  void AddClipEvent(std::string_view state, float time, T* target, void (T::*method)()) {
    const Ref<T> ref(target);
    AddClipEvent(state, time, [ref, method] {
      if (T* t = ref.get()) (t->*method)();
    });
  }

  // Seconds the current clip has played (within the current loop), and whether one plays.
  float stateTime() const { return static_cast<float>(elapsed_); }
  float normalizedTime() const;
  bool isPlayingClip() const { return playing_; }

  void LateUpdate() override;
  void FixedUpdate() override;
  void OnDisable() override;

 private:
  struct ClipEvent {
    float time = 0;
    std::function<void()> call;
  };
  struct State {
    float length = 0;
    bool loop = false;
    std::string next;
    std::vector<ClipEvent> events;  // by time
  };

  void StartState(std::string_view state);
  void AdvanceToNow();
  void Advance(double seconds);
  static double Clock();

  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> triggerCounts_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::string currentState_;

  std::map<std::string, State, std::less<>> states_;
  std::map<std::string, std::string, std::less<>> transitions_;  // trigger -> state
  bool playing_ = false;
  double elapsed_ = 0;    // seconds into the clip
  double lastClock_ = 0;  // game time the clip was last advanced to
  std::size_t nextEvent_ = 0;
  std::uint64_t playSerial_ = 0;  // changes whenever a state (re)starts
};

}  // namespace engine
