/*
 * Both physics callbacks end in Report, which hands the slot's index and object to the loader when
 * the touched collider is one the loader counts as terrain.
 */
#include "game/vehicles/truck_bed_fruit_slot_trigger.h"

#include "game/vehicles/truck_bed_fruit_loader.h"

namespace palmgrove {

void TruckBedFruitSlotTrigger::Initialize(TruckBedFruitLoader* loader, std::int32_t index) {
  owner = loader;
  slotIndex = index;
  consumed = false;
}

void TruckBedFruitSlotTrigger::OnTriggerEnter(Collider& other) { Report(&other); }

void TruckBedFruitSlotTrigger::OnCollisionEnter(const Collision& collision) { Report(collision.collider); }

void TruckBedFruitSlotTrigger::Report(const Collider* other) {
  TruckBedFruitLoader* loader = owner.get();
  if (consumed || !loader || !loader->IsTerrainCollider(other)) return;
  // Set before the call, so a contact raised while the loader handles this one is dropped.
  consumed = true;
  loader->HandleFruitHitTerrain(slotIndex, &gameObject());
}

}  // namespace palmgrove
