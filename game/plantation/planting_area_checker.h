#pragma once
// The clear-area test of planting: no rock or wild tree may stand within the detection radius
// of the place a palm would go. The last blocker found is kept so the refusal can say why.

#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "game/core/position_text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlantingAreaChecker : public Behaviour {
 public:
  float detectionRadius = 4;  // m, 1..10
  // Tags compare case-sensitively: a palm ("pohon_sawit") does not block.
  std::vector<std::string> blockedTags{"batu", "Rock", "Stone", "Tree", "Pohon"};
  Color safeColor = Color::green();  // editor view
  Color blockedColor = Color::red();
  bool showGizmos = true;
  bool showDebug = false;

  // The blocker found by the last test; empty names and -1 when none.
  std::string lastBlockedTag;
  std::string lastBlockedObjectName;
  float lastBlockedDistance = -1;
  Vector3 lastCheckCenter{};

  // Around the checker's own position.
  bool IsAreaSafeForPlanting();
  // Around `center`; `contextId` (may be empty) names the asker in the log.
  bool IsAreaSafeForPlanting(const Vector3& center, const std::string& contextId);
  std::string GetLastBlockReason() const;
  void CheckAndLog();

 private:
  float Radius() const;
};

}  // namespace palmgrove
