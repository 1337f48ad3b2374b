#pragma once
// The game's missions, as the editor's mission assets would hold them.

#include <vector>

#include "game/missions/mission_data.h"

namespace palmgrove {

// Every mission, in the order the mission manager lists them. Made once and shared.
const std::vector<MissionAsset>& GameMissions();

}  // namespace palmgrove
