#pragma once
// The obstacles that cover the land and that the axe clears: a rock (tagged "Rock", with its
// debris effect) and a wild tree (its body tagged "pohon", its trunk and crown "Tree"). Each
// stands on a kinematic body that turns dynamic when it falls, and carries a health bar and its
// hit and fall sounds.

#include "engine/core/runtime.h"
#include "engine/core/scene.h"

namespace palmgrove {

inline constexpr const char* kRockTemplate = "Batu";
inline constexpr const char* kWildTreeTemplate = "PohonLiar";

engine::Template RockTemplate();
engine::Template WildTreeTemplate();
// Registers both templates on the runtime under the names above.
void RegisterObstacleTemplates(engine::Runtime& runtime);

}  // namespace palmgrove
