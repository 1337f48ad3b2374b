/*
 * Plays named states on game time and fires the calls set along their clips. SetTrigger and Play
 * enter a state through StartState, which rewinds the clip and notes the clock. LateUpdate or
 * FixedUpdate, picked by updateMode, then has AdvanceToNow measure the time passed and Advance
 * spend it on events, loops and next states. Event calls run inside Advance and may themselves
 * enter StartState.
 */
#include "engine/animation/animator.h"

#include <algorithm>

#include "engine/core/runtime.h"

namespace engine {

void Animator::SetTrigger(std::string_view name) {
  // The flag stays set after the transition is taken, until ResetTrigger clears it.
  triggers_[std::string(name)] = true;
  ++triggerCounts_[std::string(name)];
  const auto it = transitions_.find(name);
  if (it != transitions_.end()) StartState(it->second);
}

void Animator::ResetTrigger(std::string_view name) { triggers_[std::string(name)] = false; }

bool Animator::IsTriggerSet(std::string_view name) const {
  const auto it = triggers_.find(name);
  return it != triggers_.end() && it->second;
}

int Animator::TriggerCount(std::string_view name) const {
  const auto it = triggerCounts_.find(name);
  return it == triggerCounts_.end() ? 0 : it->second;
}

bool Animator::GetBool(std::string_view name) const {
  const auto it = bools_.find(name);
  return it != bools_.end() && it->second;
}

float Animator::GetFloat(std::string_view name) const {
  const auto it = floats_.find(name);
  return it == floats_.end() ? 0.0f : it->second;
}

int Animator::GetInteger(std::string_view name) const {
  const auto it = ints_.find(name);
  return it == ints_.end() ? 0 : it->second;
}

void Animator::Play(std::string_view state) { StartState(state); }

void Animator::AddState(std::string_view state, float length, bool loop, std::string_view next) {
  // Events added earlier are kept but the length is overwritten, so an event at 0.8 s no longer
  // fires once the length is set to 0.5.
  State& s = states_[std::string(state)];
  s.length = std::max(0.0f, length);
  s.loop = loop;
  s.next = std::string(next);
}

void Animator::AddTriggerTransition(std::string_view trigger, std::string_view state) {
  transitions_[std::string(trigger)] = std::string(state);
}

void Animator::AddClipEvent(std::string_view state, float time, std::function<void()> call) {
  auto it = states_.find(state);
  if (it == states_.end()) it = states_.emplace(std::string(state), State{}).first;
  State& s = it->second;
  const float at = std::max(0.0f, time);
  s.length = std::max(s.length, at);
  // upper_bound places an event after those of equal time, so calls set for the same moment run in
  // the order they were added.
  const auto where =
      std::upper_bound(s.events.begin(), s.events.end(), at, [](float t, const ClipEvent& e) { return t < e.time; });
  s.events.insert(where, ClipEvent{at, std::move(call)});
}

float Animator::normalizedTime() const {
  const auto it = states_.find(currentState_);
  if (it == states_.end() || it->second.length <= 0) return 0.0f;
  return static_cast<float>(elapsed_ / it->second.length);
}

double Animator::Clock() {
  // Inside a fixed step game time is the step's time, as Time::time() reports it.
  const TimeState& t = Runtime::Current().time();
  return t.inFixedStep ? t.fixedTime : t.time;
}

void Animator::StartState(std::string_view state) {
  currentState_ = std::string(state);
  ++playSerial_;
  elapsed_ = 0;
  nextEvent_ = 0;
  lastClock_ = Clock();
  playing_ = states_.find(state) != states_.end();
}

void Animator::LateUpdate() {
  if (updateMode == AnimatorUpdateMode::Normal) AdvanceToNow();
}

void Animator::FixedUpdate() {
  if (updateMode == AnimatorUpdateMode::AnimatePhysics) AdvanceToNow();
}

void Animator::AdvanceToNow() {
  const double now = Clock();
  // A clip started on frame time may next be advanced on step time, which can read lower: 1.03
  // then 1.02 gives 0, not -0.01.
  const double passed = std::max(0.0, now - lastClock_);
  // Moved on even while nothing plays or speed is 0, so idle time is not caught up in one jump
  // later.
  lastClock_ = now;
  if (playing_ && speed > 0) Advance(passed * speed);
}

void Animator::OnDisable() {
  // A disabled controller starts over when it comes back; events still ahead are dropped.
  playing_ = false;
}

void Animator::Advance(double seconds) {
  // Zero-length clips that lead into each other must not spin forever.
  constexpr int kMaxPassesPerFrame = 64;
  // Clip times are floats and the clock a double: times this close count as reached.
  constexpr double kReached = 1e-5;
  double remaining = seconds;
  for (int pass = 0; pass < kMaxPassesPerFrame; ++pass) {
    // Restarting the same state leaves its name unchanged, so the serial is what shows it.
    const std::uint64_t serial = playSerial_;
    const auto it = states_.find(currentState_);
    if (it == states_.end()) {
      playing_ = false;
      return;
    }
    State& s = it->second;
    const double target = elapsed_ + remaining;
    // Capped at the clip's end, so each pass covers one run of the clip. With a 0.5 s loop at 0.4
    // and 0.3 s to spend, target is 0.7: events up to 0.5 fire, 0.2 s remains, and the next pass
    // starts from 0.
    const double until = std::min(target, static_cast<double>(s.length)) + kReached;
    while (nextEvent_ < s.events.size() && s.events[nextEvent_].time <= until) {
      const std::function<void()> call = s.events[nextEvent_++].call;  // a copy: the call may add events
      if (call) call();
      // The call may have restarted, left or stopped the clip.
      if (serial != playSerial_ || !playing_) return;
    }
    if (target + kReached < s.length) {
      elapsed_ = target;
      return;
    }
    remaining = std::max(0.0, target - s.length);
    if (s.loop) {
      elapsed_ = 0;
      nextEvent_ = 0;
      // An empty loop uses up no time, so it fires its events once per call instead of once per
      // pass.
      if (s.length <= 0) return;
      continue;
    }
    if (s.next.empty()) {
      elapsed_ = s.length;
      playing_ = false;
      return;
    }
    // Move on, carrying the time left over into the next clip.
    const std::string next = s.next;
    StartState(next);
  }
}

}  // namespace engine
