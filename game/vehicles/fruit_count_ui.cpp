#include "game/vehicles/fruit_count_ui.h"

#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"

namespace palmgrove {

void FruitCountUI::OnEnable() {
  countChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([self = Ref<FruitCountUI>(this)](int count) {
    if (FruitCountUI* label = self.get()) label->Apply(count);
  });
  if (refreshOnEnable) Refresh();
}

void FruitCountUI::OnDisable() {
  if (countChanged_ != 0) SaveManagerPrefs::OnFruitCountChanged.Remove(countChanged_);
  countChanged_ = 0;
}

void FruitCountUI::Refresh() { Apply(SaveManagerPrefs::LoadFruitCount()); }

void FruitCountUI::Apply(int count) {
  Text* label = countText.get();
  if (!label) return;
  label->text = Format(format, count);
  if (showDebug) Log::Info(Format("[FruitCountUI] Update: {0}", count));
}

}  // namespace palmgrove
