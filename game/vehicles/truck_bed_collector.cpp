/*
 * Keeps three counts of the bed's load in step: the shown slots, loadedCount and the stored
 * number. A tagged bunch entering the trigger takes the first hidden slot, then the slots are
 * recounted and the result is stored; unloading hides slots and stores the lower count. Changes to
 * the stored number arrive through a subscription that redraws the slots. Initialize must run
 * before a bunch is loaded, so both Start and OnTriggerEnter call it.
 */
#include "game/vehicles/truck_bed_collector.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/notification_ui.h"
#include "game/core/save_manager_prefs.h"
#include "game/missions/mission_manager.h"
#include "game/vehicles/truck_bed_slots.h"

namespace palmgrove {

namespace {
constexpr const char* kFullText = "Bak penuh! Tidak bisa memuat lebih banyak buah.";
}  // namespace

void TruckBedCollector::Info(const std::string& line) const {
  if (showDebug) Log::Info(line);
}

int TruckBedCollector::Capacity() const {
  const int n = truck_bed::Window(fruitSlots, 0x7FFFFFFF);
  // With n at 15, a maxCapacity of 10 gives 10, while 0 or 20 gives 15.
  return maxCapacity > 0 && maxCapacity < n ? maxCapacity : n;
}

void TruckBedCollector::Start() { Initialize(); }

// Runs on the first frame, or earlier when a bunch lands before it.
void TruckBedCollector::Initialize() {
  if (initialized_) return;
  initialized_ = true;
  instanceId = GetInstanceID();
  Info(Format("[TruckBedCollector] Start: instanceId={0}, object={1}", instanceId, gameObject().name));
  // Bunches come in through OnTriggerEnter, so a solid collider on the bed is switched to a
  // trigger.
  if (Collider* volume = GetComponent<Collider>(); volume && !volume->isTrigger) {
    volume->SetIsTrigger(true);
    Info("[TruckBedCollector] Collider diubah menjadi Trigger otomatis");
  }

  // This covers the slots past Capacity too, so what is shown afterwards comes from the stored
  // count alone.
  truck_bed::HideAll(fruitSlots, static_cast<int>(fruitSlots.size()));
  const int stored = SaveManagerPrefs::LoadFruitCount();
  if (stored > 0) {
    loadedCount = truck_bed::ShowCount(fruitSlots, Capacity(), stored);
    Info(Format("[TruckBedCollector] Data buah di-load: {0} buah, {1} slot aktif", loadedCount, loadedCount));
  } else {
    Info("[TruckBedCollector] Tidak ada data buah tersimpan");
  }

  // A Ref is captured instead of a plain pointer, so a callback that runs after the collector is
  // gone finds null and does nothing.
  countChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([self = Ref<TruckBedCollector>(this)](int count) {
    if (TruckBedCollector* collector = self.get()) collector->FollowStoredCount(count);
  });
}

void TruckBedCollector::OnDestroy() {
  if (countChanged_ != 0) SaveManagerPrefs::OnFruitCountChanged.Remove(countChanged_);
  countChanged_ = 0;
}

void TruckBedCollector::FollowStoredCount(int count) {
  // A sale empties the store before it unloads the bed: remember the load for that line.
  if (count <= 0 && loadedCount > 0) countBeforeEmptied_ = loadedCount;
  loadedCount = truck_bed::ShowCount(fruitSlots, Capacity(), count);
}

void TruckBedCollector::OnTriggerEnter(Collider& other) {
  GameObject& bunch = other.gameObject();
  // A bunch already taken by LoadInto may still be waiting for its destruction when it enters
  // again; skipping it keeps one bunch from filling two slots.
  if (!bunch.CompareTag(fruitTag) || bunch.IsDestroyPending()) return;
  Initialize();
  // Tested apart from a full bed, so a bed without slots logs a setup warning instead of telling
  // the player it is full.
  if (Capacity() == 0) {
    if (showDebug) Log::Warning("[TruckBedCollector] fruitSlots kosong. Assign slot buah di Inspector.");
    return;
  }
  // A bed with no free slot left keeps its load and leaves the bunch in the world.
  const int slot = truck_bed::FirstHidden(fruitSlots, Capacity());
  if (slot < 0) {
    Refuse();
    return;
  }
  LoadInto(slot, bunch);
}

void TruckBedCollector::Refuse() {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(kFullText);
  Info(std::string("[TruckBedCollector] ") + kFullText);
}

void TruckBedCollector::LoadInto(int slotIndex, GameObject& bunch) {
  fruitSlots[static_cast<std::size_t>(slotIndex)]->SetActive(true);
  // Recounted rather than incremented, because a fall can leave a gap: with slots 0, 1 and 3
  // shown, filling slot 2 gives 4.
  loadedCount = truck_bed::CountShown(fruitSlots, Capacity());
  Info(Format("[TruckBedCollector:{0}] Slot buah aktif. Total: {1}", instanceId, loadedCount));
  // The mission's count and the bed's reach the store together.
  PrefsBatch batch;
  if (MissionManager* missions = MissionManager::Instance())
    missions->AddProgress(MissionType::KumpulkanBuahKeMobil, 1);
  SaveManagerPrefs::SaveFruitCount(loadedCount);
  Destroy(&bunch);
}

void TruckBedCollector::UnloadAllFruits() {
  // If the store was emptied first, loadedCount is already 0 and the remembered load, say 12, is
  // what the log line reports.
  const int before = loadedCount > 0 ? loadedCount : countBeforeEmptied_;
  countBeforeEmptied_ = 0;
  truck_bed::HideAll(fruitSlots, static_cast<int>(fruitSlots.size()));
  loadedCount = 0;
  Info(Format("[TruckBedCollector] Semua buah diturunkan ({0} buah)", before));
  SaveManagerPrefs::SaveFruitCount(0);
}

GameObject* TruckBedCollector::UnloadLastFruit() {
  // With slots 0, 1 and 3 shown, slot 3 is hidden and 2 is stored. The returned object is the
  // bed's own dummy, now inactive, which a later bunch will show again, so callers should not
  // destroy it.
  const int last = truck_bed::LastShown(fruitSlots, Capacity());
  if (last < 0) return nullptr;
  GameObject* slot = fruitSlots[static_cast<std::size_t>(last)].get();
  slot->SetActive(false);
  loadedCount = truck_bed::CountShown(fruitSlots, Capacity());
  SaveManagerPrefs::SaveFruitCount(loadedCount);
  return slot;
}

int TruckBedCollector::GetLoadedCount() const {
  const int count = std::max(loadedCount, 0);
  Info(Format("[TruckBedCollector] Jumlah buah di bak: {0}", count));
  return count;
}

// A bed with no capacity counts as not full.
bool TruckBedCollector::IsFull() const { return Capacity() > 0 && truck_bed::FirstHidden(fruitSlots, Capacity()) < 0; }

std::vector<Ref<GameObject>> TruckBedCollector::GetLoadedFruits() const {
  std::vector<Ref<GameObject>> loaded;
  const int n = truck_bed::Window(fruitSlots, Capacity());
  for (int i = 0; i < n; ++i) {
    const auto& slot = fruitSlots[static_cast<std::size_t>(i)];
    if (truck_bed::IsShown(slot)) loaded.push_back(slot);
  }
  return loaded;
}

}  // namespace palmgrove
