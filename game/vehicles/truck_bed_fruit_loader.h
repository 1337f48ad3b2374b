#pragma once
// The physical side of the truck bed's slots: on its first frame it locks each dummy bunch in
// place (kinematic, no gravity, a trigger that pushes nothing), gives it a reporter and shows as
// many as the stored count says. A shown slot that touches the ground has fallen off while
// driving: it is hidden, the new count is stored and the loss is raised to the scene.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/physics/collider.h"
#include "engine/physics/layers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TruckBedFruitLoader : public Behaviour {
 public:
  std::int32_t maxSlots = 16;               // slots prepared and shown at most
  std::vector<Ref<GameObject>> fruitSlots;  // the dummy bunches, hidden at start
  bool autoCollectFromChildren = true;      // fill an empty list from the direct children
  LayerMask terrainLayers = LayerMask::None();
  bool useTerrainTag = false;
  std::string terrainTag;
  float fruitMass = 5;  // kg, for each slot's rigid body
  bool makeKinematicInSlots = true;
  bool setColliderTriggerInSlots = true;
  bool showDebug = true;
  WiredEvent<std::int32_t> onFruitFell;  // the slot index of a lost bunch

  void Start() override;
  void OnDestroy() override;

  // Shows the slots from the stored count (after a sale, or whenever the scene asks).
  void RefreshFromPrefs();
  void ForceRefreshFromPrefs() { RefreshFromPrefs(); }

  // For the slot reporters.
  bool IsTerrainCollider(const Collider* collider) const;
  void HandleFruitHitTerrain(std::int32_t slotIndex, GameObject* slot);

  int LoadedCount() const { return loadedCount; }
  // How many slots the bed shows at most.
  int SlotLimit() const;

 private:
  void CollectFromChildren();
  void PrepareSlots();
  void Info(const std::string& line) const;

  std::int32_t loadedCount = 0;
  Subscription countChanged_ = 0;
};

}  // namespace palmgrove
