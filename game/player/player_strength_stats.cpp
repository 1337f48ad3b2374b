/*
 * Keeps the strength level and power within their ranges and looks up the carrying speed factor
 * for the level.
 */
#include "game/player/player_strength_stats.h"

#include <algorithm>
#include <cmath>

namespace palmgrove {

void PlayerStrengthStats::SetStrengthLevel(int level) {
  // The inner max keeps the cap at 1 or more, so a maximum of 0 still gives level 1.
  strengthLevel = std::min(std::max(level, 1), std::max(maxStrengthLevel, 1));
}

void PlayerStrengthStats::SetPower(float value) { power = std::isnan(value) ? 0.0f : std::max(0.0f, value); }

void PlayerStrengthStats::LoadFromSave(int level, float savedPower) {
  SetStrengthLevel(level);
  SetPower(savedPower);
}

float PlayerStrengthStats::GetCarrySpeedMultiplier() const {
  if (carrySpeedMultipliers.empty()) return 1.0f;
  const int last = static_cast<int>(carrySpeedMultipliers.size()) - 1;
  // Worked out from the level itself, so that no level can overflow the index.
  const int index = strengthLevel <= 1 ? 0 : std::min(strengthLevel - 1, last);
  // By default level 3 reads index 2, which is 0.8; a level beyond the table reads its last entry.
  const float factor = carrySpeedMultipliers[static_cast<std::size_t>(index)];
  return std::isnan(factor) ? 0.0f : std::clamp(factor, 0.0f, 1.0f);
}

}  // namespace palmgrove
