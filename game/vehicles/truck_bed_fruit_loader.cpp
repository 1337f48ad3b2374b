/*
 * Prepares the bed's dummy bunches as physics objects and turns ground contact into a lost bunch.
 * Start fills the slot list if needed, readies the slots, shows the stored count and then
 * subscribes to later changes; slots must be listed before they are readied, and hidden before the
 * right number is shown. Reporters on the slots are given this loader and their index, and a loss
 * goes on to the store, the statistics and the scene's event.
 */
#include "game/vehicles/truck_bed_fruit_loader.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/vehicles/truck_bed_fruit_slot_trigger.h"
#include "game/vehicles/truck_bed_slots.h"

namespace palmgrove {

namespace {
// The farm's terrain is its ground collider (a heightfield, or a flat ground in small scenes).
bool CarriesTerrain(const GameObject& go) {
  return go.GetComponent<TerrainCollider>() != nullptr || go.GetComponent<GroundCollider>() != nullptr;
}
}  // namespace

void TruckBedFruitLoader::Info(const std::string& line) const {
  if (showDebug) Log::Info(line);
}

int TruckBedFruitLoader::SlotLimit() const { return truck_bed::Window(fruitSlots, maxSlots); }

void TruckBedFruitLoader::Start() {
  if (autoCollectFromChildren && fruitSlots.empty()) CollectFromChildren();
  PrepareSlots();
  RefreshFromPrefs();
  // A change stored elsewhere (a bunch loaded, the load sold) shows here at once.
  countChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([self = Ref<TruckBedFruitLoader>(this)](int count) {
    if (TruckBedFruitLoader* loader = self.get())
      loader->loadedCount = truck_bed::ShowCount(loader->fruitSlots, loader->SlotLimit(), count);
  });
}

void TruckBedFruitLoader::OnDestroy() {
  if (countChanged_ != 0) SaveManagerPrefs::OnFruitCountChanged.Remove(countChanged_);
  countChanged_ = 0;
}

void TruckBedFruitLoader::CollectFromChildren() {
  for (Transform* child : transform().children()) {
    // With the default limit of 16, a seventeenth child stays out of the list, so it is neither
    // hidden nor given a reporter.
    if (static_cast<int>(fruitSlots.size()) >= maxSlots) break;
    fruitSlots.emplace_back(&child->gameObject());
  }
}

void TruckBedFruitLoader::PrepareSlots() {
  const int n = SlotLimit();
  for (int i = 0; i < n; ++i) {
    GameObject* slot = fruitSlots[static_cast<std::size_t>(i)].get();
    // An empty entry is passed over without shifting the rest, so the index given to a reporter
    // stays equal to the slot's position in the list.
    if (!slot) continue;
    slot->SetActive(false);
    if (auto* body = slot->GetComponent<Rigidbody>()) {
      body->SetMass(fruitMass);
      if (makeKinematicInSlots) {
        body->SetIsKinematic(true);
        body->SetUseGravity(false);
        body->SetVelocity(Vector3::zero());
        body->SetAngularVelocity(Vector3::zero());
      }
    }
    if (setColliderTriggerInSlots) {
      if (auto* collider = slot->GetComponent<Collider>()) collider->SetIsTrigger(true);
    }
    auto* reporter = slot->GetComponent<TruckBedFruitSlotTrigger>();
    // A reporter already on the slot is reused, so a slot does not end up with two reporting the
    // same contact.
    if (!reporter) reporter = slot->AddComponent<TruckBedFruitSlotTrigger>();
    reporter->Initialize(this, i);
  }
  if (static_cast<int>(fruitSlots.size()) < maxSlots && showDebug) {
    Log::Warning(Format("[TruckBedFruitLoader] Slot kurang dari {0}. Saat ini: {1}", maxSlots, fruitSlots.size()));
  }
}

void TruckBedFruitLoader::RefreshFromPrefs() {
  const int n = SlotLimit();
  truck_bed::HideAll(fruitSlots, n);
  const int stored = SaveManagerPrefs::LoadFruitCount();
  if (stored <= 0) {
    loadedCount = 0;
    Info("[TruckBedFruitLoader] Tidak ada data buah tersimpan.");
    return;
  }
  loadedCount = truck_bed::ShowCount(fruitSlots, n, stored);
  Info(Format("[TruckBedFruitLoader] Data buah di-load: {0} buah aktif.", loadedCount));
}

bool TruckBedFruitLoader::IsTerrainCollider(const Collider* collider) const {
  if (!collider) return false;
  const GameObject& go = collider->gameObject();
  // Layer and tag are tested on the touched object itself, and both tests are off under the
  // default settings. The terrain or ground component also counts when it sits on a parent, which
  // the loop below looks for.
  if (terrainLayers.value != 0 && terrainLayers.Contains(go.layer)) return true;
  if (useTerrainTag && !terrainTag.empty() && go.CompareTag(terrainTag)) return true;
  if (CarriesTerrain(go)) return true;
  for (const Transform* up = go.transform().parent(); up; up = up->parent()) {
    if (CarriesTerrain(up->gameObject())) return true;
  }
  return false;
}

void TruckBedFruitLoader::HandleFruitHitTerrain(std::int32_t slotIndex, GameObject* slot) {
  // A slot that is already hidden holds no bunch, so further contacts from it do not count as
  // another loss.
  if (!slot || !slot->activeSelf()) return;
  slot->SetActive(false);
  // Counting comes after hiding: with 8 shown, the fall of slot 3 stores 7. The event goes out
  // last, so its listeners receive index 3 with loadedCount already updated and the save already
  // made.
  loadedCount = truck_bed::CountShown(fruitSlots, SlotLimit());
  SaveManagerPrefs::SaveFruitCount(loadedCount);
  GamePerformanceStats::RecordFruitsFellDuringDelivery(1);
  Info(Format("[TruckBedFruitLoader] Buah jatuh ke terrain. Slot {0} dimatikan. Total: {1}", slotIndex, loadedCount));
  onFruitFell.Invoke(slotIndex);
}

}  // namespace palmgrove
