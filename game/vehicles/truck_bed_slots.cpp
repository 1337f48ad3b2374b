/*
 * Counts and switches the dummy bunches by their active flags alone, with no separate counter:
 * ShowCount reads how many are shown, then fills from the front or empties from the back.
 */
#include "game/vehicles/truck_bed_slots.h"

#include <algorithm>

namespace palmgrove::truck_bed {

int Window(const SlotList& slots, int limit) {
  // The size is capped at the largest int before the cast; a negative limit gives 0, so the loops
  // do nothing.
  return std::clamp(limit, 0, static_cast<int>(std::min<std::size_t>(slots.size(), 0x7FFFFFFF)));
}

bool IsShown(const Ref<GameObject>& slot) {
  const GameObject* go = slot.get();
  // The slot's own flag: its bunch still counts while a parent is switched off.
  return go && go->activeSelf();
}

void HideAll(const SlotList& slots, int limit) {
  const int n = Window(slots, limit);
  for (int i = 0; i < n; ++i) {
    if (GameObject* go = slots[static_cast<std::size_t>(i)].get()) go->SetActive(false);
  }
}

int CountShown(const SlotList& slots, int limit) {
  const int n = Window(slots, limit);
  int shown = 0;
  for (int i = 0; i < n; ++i) shown += IsShown(slots[static_cast<std::size_t>(i)]) ? 1 : 0;
  return shown;
}

int FirstHidden(const SlotList& slots, int limit) {
  const int n = Window(slots, limit);
  for (int i = 0; i < n; ++i) {
    const auto& slot = slots[static_cast<std::size_t>(i)];
    if (slot && !IsShown(slot)) return i;
  }
  return -1;
}

int LastShown(const SlotList& slots, int limit) {
  for (int i = Window(slots, limit) - 1; i >= 0; --i) {
    if (IsShown(slots[static_cast<std::size_t>(i)])) return i;
  }
  return -1;
}

int ShowCount(const SlotList& slots, int limit, int count) {
  int shown = CountShown(slots, limit);
  while (shown < count) {
    const int next = FirstHidden(slots, limit);
    if (next < 0) break;
    slots[static_cast<std::size_t>(next)]->SetActive(true);
    ++shown;
  }
  while (shown > std::max(count, 0)) {
    // The target is at least 0, so a slot is still shown here and LastShown can't give -1.
    slots[static_cast<std::size_t>(LastShown(slots, limit))]->SetActive(false);
    --shown;
  }
  return shown;
}

}  // namespace palmgrove::truck_bed
