#pragma once
// Marks a temporary palm: one that fills an empty plot for show, grows like a real one, but is
// never saved, never counted among the player's palms and gives way to a palm planted there.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TempPalmTreeMarker : public Behaviour {};

inline bool IsTemporaryTree(const GameObject& tree) { return tree.GetComponent<TempPalmTreeMarker>() != nullptr; }

// The palms the player owns in the scene: every growing palm but the temporary ones.
int CountOwnedPalmTrees();

}  // namespace palmgrove
