#pragma once
// The truck bed's trigger volume: a loose fruit bunch (tagged "buah") that lands in it is taken
// off the world and shown as the next dummy bunch of the bed, the "load the truck" missions
// advance and the new count is stored under "jumlah_buah". A full bed refuses the bunch, which
// stays where it is.
//
// The bed's slots always show the stored count: when it changes elsewhere (a bunch fell off,
// the load was sold) the collector shows or hides slots to match, and a slot freed by a fall
// takes the next bunch.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/physics/collider.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TruckBedCollector : public Behaviour {
 public:
  std::string fruitTag = "buah";
  // 0, or anything not between 1 and the slot count minus one: as many as there are slots.
  std::int32_t maxCapacity = 0;
  std::vector<Ref<GameObject>> fruitSlots;  // the dummy bunches, in loading order (15 in the bed)
  bool showDebug = true;

  void Start() override;
  void OnDestroy() override;
  void OnTriggerEnter(Collider& other) override;

  // Hides every slot and stores 0 (the sale).
  void UnloadAllFruits();
  // Hides the last shown slot and stores the new count; returns it, or null with none shown.
  GameObject* UnloadLastFruit();
  int GetLoadedCount() const;
  bool IsFull() const;
  std::vector<Ref<GameObject>> GetLoadedFruits() const;
  int Capacity() const;

 private:
  void Initialize();
  void Refuse();
  void LoadInto(int slotIndex, GameObject& bunch);
  void FollowStoredCount(int count);
  void Info(const std::string& line) const;

  std::int32_t loadedCount = 0;  // slots shown, which is the number of bunches on the bed
  std::uint64_t instanceId = 0;
  bool initialized_ = false;
  Subscription countChanged_ = 0;
  int countBeforeEmptied_ = 0;  // what the bed held when the store was emptied (a sale)
};

}  // namespace palmgrove
