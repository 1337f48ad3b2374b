/*
 * Sells the stored bunches when the truck is near. Update finds the truck, resolves its bed
 * components once and tracks isInRange, which gates both the panel and SellFruits. StoredLoad
 * supplies the count and TotalFor the price for the panel as well as the sale, so the offer and
 * the payment follow the same rules. The subscriptions made in Start last until OnDestroy.
 */
#include "game/vehicles/palm_fruit_sell_zone.h"

#include <algorithm>
#include <limits>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/game_performance_stats.h"
#include "game/economy/money_manager.h"
#include "game/online/discord_hook_manager.h"
#include "game/vehicles/truck_bed_collector.h"
#include "game/vehicles/truck_bed_fruit_loader.h"

namespace palmgrove {

namespace {
// Lower bound in metres, so a sellRadius of zero or less still leaves a small zone.
constexpr float kMinRadius = 0.1f;

void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.get()) go->SetActive(shown);
}
}  // namespace

// At a price of 25000, 85899 bunches give 2147475000, which still fits. For 85900 the division
// yields 24999, less than the price, so the result is the maximum, 2147483647.
std::int32_t PalmFruitSellZone::TotalFor(std::int64_t count, std::int64_t price) {
  if (count < 0 || price < 0) return 0;
  constexpr std::int64_t kMax = std::numeric_limits<std::int32_t>::max();
  // Tested by division first, so no product can overflow whatever the factors.
  if (count != 0 && price > kMax / count) return static_cast<std::int32_t>(kMax);
  return static_cast<std::int32_t>(count * price);
}

void PalmFruitSellZone::Awake() {
  // Matches isInRange, which starts false: Update touches the panel only when that flag changes.
  SetShown(sellPanel, false);
  SetShown(successPanel, false);
}

void PalmFruitSellZone::Start() {
  if (Button* button = sellButton.get()) {
    clickListener_ = button->onClick.AddListener([self = Ref<PalmFruitSellZone>(this)] {
      if (PalmFruitSellZone* zone = self.get()) zone->SellFruits();
    });
  }
  // The bed may still be unresolved here, which leaves the count uncapped; Update resolves it
  // before it refreshes the panel on entry.
  RefreshPanel();
  countChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([self = Ref<PalmFruitSellZone>(this)](int) {
    // Changes out of range are skipped, because entering the range rewrites the panel anyway.
    if (PalmFruitSellZone* zone = self.get(); zone && zone->isInRange) zone->RefreshPanel();
  });
}

void PalmFruitSellZone::OnDestroy() {
  if (Button* button = sellButton.get(); button && clickListener_ != 0) button->onClick.RemoveListener(clickListener_);
  if (countChanged_ != 0) SaveManagerPrefs::OnFruitCountChanged.Remove(countChanged_);
  clickListener_ = countChanged_ = 0;
}

void PalmFruitSellZone::Update() {
  FindTruck();
  const Transform* truck = cachedTruck.get();
  if (!truck) return;
  ResolveBedReferences();
  const float radius = std::max(sellRadius, kMinRadius);
  const bool inRange = Vector3::Distance(truck->position(), transform().position()) <= radius;
  // Acts only on crossing the edge, so the panel is not switched again every frame.
  if (inRange == isInRange) return;
  isInRange = inRange;
  SetShown(sellPanel, inRange);
  if (inRange) RefreshPanel();
}

void PalmFruitSellZone::FindTruck() {
  if (cachedTruck || truckTag.empty()) return;
  if (GameObject* truck = GameObject::FindWithTag(truckTag)) cachedTruck = &truck->transform();
}

void PalmFruitSellZone::ResolveBedReferences() {
  if (referencesResolved) return;
  // Set before the searches, so they run once even if they find nothing.
  referencesResolved = true;
  GameObject& truck = cachedTruck->gameObject();
  if (!fruitLoader) fruitLoader = truck.GetComponentInChildren<TruckBedFruitLoader>();
  if (!fruitCollector) fruitCollector = truck.GetComponentInChildren<TruckBedCollector>();
}

// The stored count as far as the bed can hold it, as every stored value is clamped to its range:
// a count forged in the store sells no more bunches than the bed carries.
int PalmFruitSellZone::StoredLoad() const {
  // The collector's capacity takes precedence over the loader's slot limit; with neither, the
  // count has no upper cap. Raising a negative capacity to 0 keeps the bounds in order, as
  // std::clamp requires.
  int capacity = std::numeric_limits<int>::max();
  if (const TruckBedCollector* collector = fruitCollector.get()) {
    capacity = collector->Capacity();
  } else if (const TruckBedFruitLoader* loader = fruitLoader.get()) {
    capacity = loader->SlotLimit();
  }
  return std::clamp(SaveManagerPrefs::LoadFruitCount(), 0, std::max(0, capacity));
}

void PalmFruitSellZone::RefreshPanel() {
  const int count = StoredLoad();
  const std::int32_t total = TotalFor(count, pricePerFruit);
  if (Text* info = sellInfoText.get()) info->text = Format(infoFormat, count, total);
  if (Button* button = sellButton.get()) button->interactable = count > 0;
}

void PalmFruitSellZone::SellFruits() {
  if (!isInRange || !cachedTruck) return;
  // Count and total are taken before the store is emptied, since the texts, the message and the
  // event below still need them.
  const int count = StoredLoad();
  if (count <= 0) return;
  const std::int32_t total = TotalFor(count, pricePerFruit);

  {
    // The money and the emptied bed reach the store in one transaction: a crash never leaves
    // both the money and the bunches, which would sell again.
    PrefsBatch batch;
    if (MoneyManager* money = MoneyManager::Instance()) money->AddMoney(total);
    GamePerformanceStats::RecordFruitsSold(count);
    SaveManagerPrefs::SaveFruitCount(0);
    if (TruckBedCollector* collector = fruitCollector.get()) collector->UnloadAllFruits();
    if (TruckBedFruitLoader* loader = fruitLoader.get()) loader->RefreshFromPrefs();
  }

  // The batch has ended with its scope, so the panel, the message and the listeners run outside
  // the transaction.
  SetShown(successPanel, true);
  if (Text* sold = soldCountText.get()) sold->text = Format(soldCountFormat, count);
  if (Text* gained = moneyGainedText.get()) gained->text = Format(moneyGainedFormat, total);
  DiscordHookManager::SendSellFruitMessage(count, total);
  onSellCompleted.Invoke(count, total);
  if (showDebug) Log::Info(Format("[PalmFruitSellZone] Jual {0} buah. Total Rp {1:N0}", count, total));
}

}  // namespace palmgrove
