#pragma once
// The obstacle spawner: scatters rocks and wild trees over the land from a seed, gives each a
// unique id, keeps the list of the live ones and forgets an obstacle the moment it is
// destroyed. Each obstacle reports its own destruction (through its SpawnedObjectData or
// SpawnedObjectTracker); the spawner then neither culls nor saves it any more.

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

// One listed obstacle, owned by the spawner's list.
struct SpawnedObjectInfo {
  std::string objectId;
  Ref<GameObject> gameObject;
  int prefabIndex = 0;  // index of the template in its list; 0 for a loaded obstacle
  bool isRock = false;
  Vector3 position{};   // the spawn position, height offset included
  float rotationY = 0;  // yaw, degrees
  Vector3 scale{1, 1, 1};
  bool isActive = true;  // shown
};

class RandomSpawnManager : public Behaviour {
 public:
  bool showDebug = true;

  // Live obstacles in placement order, and the ids destroyed since the last fresh field.
  std::vector<SpawnedObjectInfo> spawnedObjects;
  std::unordered_set<std::string> destroyedObjectIds;
  int activeObjectCount = 0;    // listed obstacles shown
  int inactiveObjectCount = 0;  // listed obstacles hidden

  // The live spawner, or null; every caller tests for null.
  static RandomSpawnManager* Instance() { return instance_.get(); }

  void Awake() override;
  void OnDestroy() override;

  // Forgets one obstacle; an empty id does nothing. The object itself is left to its rock or
  // tree component, which lets it fall and removes it later.
  void OnObjectDestroyed(const std::string& objectId);

 private:
  static inline Ref<RandomSpawnManager> instance_;
};

}  // namespace palmgrove
