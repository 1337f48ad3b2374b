#pragma once
// An animation controller as state: triggers, bools, floats and ints by name, and the state
// it was last told to play. Clip events (calls at set times of a named clip) arrive with the
// animation step that plays them.

#include <map>
#include <string>
#include <string_view>

#include "engine/core/behaviour.h"

namespace engine {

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
  void Play(std::string_view state) { currentState_ = std::string(state); }
  const std::string& currentState() const { return currentState_; }
  float speed = 1;

 private:
  std::map<std::string, bool, std::less<>> triggers_;
  std::map<std::string, int, std::less<>> triggerCounts_;
  std::map<std::string, bool, std::less<>> bools_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, int, std::less<>> ints_;
  std::string currentState_;
};

}  // namespace engine
