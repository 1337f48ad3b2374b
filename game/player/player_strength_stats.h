#pragma once
// The player's strength: a level 1..5 that picks the walking-speed factor while carrying fruit,
// and an extra strength value that is stored and restored with the vitals.

#include <vector>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerStrengthStats : public Behaviour {
 public:
  int strengthLevel = 1;  // 1..maxStrengthLevel
  int maxStrengthLevel = 5;
  std::vector<float> carrySpeedMultipliers{0.6f, 0.7f, 0.8f, 0.9f, 1.0f};  // index 0 = level 1
  float power = 1;                                                         // at least 0

  int StrengthLevel() const { return strengthLevel; }
  float Power() const { return power; }
  // A level of 0 or less becomes 1; a higher one than the maximum is capped.
  void SetStrengthLevel(int level);
  void SetPower(float value);
  void LoadFromSave(int level, float savedPower);
  // The walking-speed factor while carrying fruit at the current level, 0..1.
  float GetCarrySpeedMultiplier() const;
};

}  // namespace palmgrove
