#pragma once
// A position as the game's log lines write it: "(1,50, 0,00, -2,25)".

#include <string>

#include "engine/math/vector3.h"

namespace palmgrove {

std::string PositionText(const engine::Vector3& v);

}  // namespace palmgrove
