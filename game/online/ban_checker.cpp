#include "game/online/ban_checker.h"

#include "engine/core/runtime.h"

namespace palmgrove {

BanChecker* BanChecker::Instance() { return FindObjectOfType<BanChecker>(); }

}  // namespace palmgrove
