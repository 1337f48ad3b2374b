#pragma once
// The truck bed's slots: dummy bunches in the bed, shown one per bunch loaded. The collector and
// the loader both keep a list of them (often the same objects); these helpers work on the first
// `limit` entries of a list, where empty entries are skipped and never count as a bunch.
//
// Everything here keeps one rule: the number of slots shown is the number of bunches on the bed,
// which is the stored count and what the factory pays for.

#include <vector>

#include "engine/core/game_object.h"
#include "game/engine_aliases.h"

namespace palmgrove::truck_bed {

using SlotList = std::vector<Ref<GameObject>>;

// How many entries the helpers look at: `limit` clamped to the list.
int Window(const SlotList& slots, int limit);
bool IsShown(const Ref<GameObject>& slot);
void HideAll(const SlotList& slots, int limit);
int CountShown(const SlotList& slots, int limit);
// The first real slot that is hidden, or -1.
int FirstHidden(const SlotList& slots, int limit);
// The last real slot that is shown, or -1.
int LastShown(const SlotList& slots, int limit);
// Shows the first hidden slots or hides the last shown ones until `count` are shown (or no real
// slot is left); returns how many are shown.
int ShowCount(const SlotList& slots, int limit, int count);

}  // namespace palmgrove::truck_bed
