/*
 * Tests whether a sphere around a spot is free of objects with blocked tags, and keeps the blocker
 * it stopped at as the reason. Each test clears the previous result first, so the reason must be
 * read before the next test runs.
 */
#include "game/plantation/planting_area_checker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/text/format.h"

namespace palmgrove {

// Clamped on each use because the field is public: 25 works as 10, and 0 as 1.
float PlantingAreaChecker::Radius() const { return Mathf::Clamp(detectionRadius, 1.0f, 10.0f); }

bool PlantingAreaChecker::IsAreaSafeForPlanting() { return IsAreaSafeForPlanting(transform().position(), {}); }

bool PlantingAreaChecker::IsAreaSafeForPlanting(const Vector3& center, const std::string& contextId) {
  lastBlockedTag.clear();
  lastBlockedObjectName.clear();
  lastBlockedDistance = -1;
  lastCheckCenter = center;
  const float radius = Radius();
  const std::string context = contextId.empty() ? std::string() : " (" + contextId + ")";
  // The search ends at the first blocked collider in the order the query returns them, which need
  // not be the nearest.
  for (const Collider* collider : Physics::OverlapSphere(center, radius, LayerMask::All())) {
    const GameObject& object = collider->gameObject();
    if (&object == &gameObject()) continue;
    const auto blocked = std::find(blockedTags.begin(), blockedTags.end(), object.tag());
    if (blocked == blockedTags.end()) continue;
    lastBlockedTag = *blocked;
    lastBlockedObjectName = object.name;
    // Measured to the object's origin, not its surface, so a wide rock touching a 4 m sphere may
    // report 5.20 m.
    lastBlockedDistance = Vector3::Distance(center, object.transform().position());
    if (showDebug) {
      Log::Info(
          Format("[PlantingAreaChecker] BLOCKED{0}: center={1}, radius={2}, object={3}, tag={4}, distance={5:F2}m",
                 context, PositionText(center), radius, lastBlockedObjectName, lastBlockedTag, lastBlockedDistance));
    }
    return false;
  }
  if (showDebug) {
    Log::Info(Format("[PlantingAreaChecker] SAFE{0}: center={1}, radius={2}", context, PositionText(center), radius));
  }
  return true;
}

std::string PlantingAreaChecker::GetLastBlockReason() const {
  // A real distance is never negative, so -1 can stand for no blocker.
  if (lastBlockedDistance < 0) {
    return Format("Tidak ada blocker. LastCenter={0}, Radius={1}", PositionText(lastCheckCenter), Radius());
  }
  return Format("Blocked by '{0}' (tag='{1}', dist={2:F2}m, center={3}, radius={4})", lastBlockedObjectName,
                lastBlockedTag, lastBlockedDistance, PositionText(lastCheckCenter), Radius());
}

void PlantingAreaChecker::CheckAndLog() {
  if (IsAreaSafeForPlanting()) {
    Log::Info("[PlantingAreaChecker] ✓ Area AMAN untuk menanam");
  } else {
    Log::Info("[PlantingAreaChecker] ✗ Tidak boleh menanam karena di sekitar ada batu/pohon/lainnya");
  }
}

}  // namespace palmgrove
