/*
 * Writes the fruit count into a text label along two paths that end in Apply: a subscription held
 * from OnEnable to OnDisable passes on each announced count, and Refresh reads the store.
 */
#include "game/vehicles/fruit_count_ui.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/vehicles/truck_bed_collector.h"

namespace palmgrove {

void FruitCountUI::OnEnable() {
  // The handler holds a Ref and tests it, so it does nothing once the label is gone.
  countChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([self = Ref<FruitCountUI>(this)](int count) {
    if (FruitCountUI* label = self.get()) label->Apply(count);
  });
  if (refreshOnEnable) Refresh();
}

void FruitCountUI::OnDisable() {
  if (countChanged_ != 0) SaveManagerPrefs::OnFruitCountChanged.Remove(countChanged_);
  countChanged_ = 0;
}

// The stored count as far as the truck bed holds it, so that a forged count shows what sells.
void FruitCountUI::Refresh() {
  int count = std::max(0, SaveManagerPrefs::LoadFruitCount());
  // With 40 stored and room for 30 the label reads 30.
  if (const TruckBedCollector* bed = FindObjectOfType<TruckBedCollector>()) count = std::min(count, bed->Capacity());
  Apply(count);
}

void FruitCountUI::Apply(int count) {
  Text* label = countText.get();
  if (!label) return;
  label->text = Format(format, count);
  if (showDebug) Log::Info(Format("[FruitCountUI] Update: {0}", count));
}

}  // namespace palmgrove
