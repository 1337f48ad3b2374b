#pragma once
// Added to every slot of the truck bed by its loader: reports the slot's first touch of the
// ground (its bunch fell off) to the loader, once per scene run.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TruckBedFruitLoader;

class TruckBedFruitSlotTrigger : public Behaviour {
 public:
  Ref<TruckBedFruitLoader> owner;
  std::int32_t slotIndex = -1;
  bool consumed = false;  // the loss was reported

  void Initialize(TruckBedFruitLoader* loader, std::int32_t index);

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

 private:
  void Report(const Collider* other);
};

}  // namespace palmgrove
