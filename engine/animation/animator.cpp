#include "engine/animation/animator.h"

namespace engine {

void Animator::SetTrigger(std::string_view name) {
  triggers_[std::string(name)] = true;
  ++triggerCounts_[std::string(name)];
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

}  // namespace engine
