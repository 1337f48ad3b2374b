/*
 * Counts afresh at each call by searching the whole scene for growing palms, so a caller that
 * needs the number often should keep it.
 */
#include "game/plantation/temp_palm_tree_marker.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "game/plantation/palm_tree_growth.h"

namespace palmgrove {

int CountOwnedPalmTrees() {
  const std::vector<PalmTreeGrowth*> palms = FindObjectsOfType<PalmTreeGrowth>();
  return static_cast<int>(
      std::count_if(palms.begin(), palms.end(), [](const PalmTreeGrowth* p) { return !IsTemporaryTree(p->gameObject()); }));
}

}  // namespace palmgrove
