/*
 * Rounds each axis to two decimals, so close positions can print alike.
 */
#include "game/core/position_text.h"

#include "engine/text/format.h"

namespace palmgrove {

std::string PositionText(const engine::Vector3& v) { return engine::Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

}  // namespace palmgrove
