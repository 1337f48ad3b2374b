#include "game/plantation/palm_tree_optimizer.h"

#include "engine/core/runtime.h"

namespace palmgrove {

PalmTreeOptimizer* PalmTreeOptimizer::Instance() { return FindObjectOfType<PalmTreeOptimizer>(); }

}  // namespace palmgrove
