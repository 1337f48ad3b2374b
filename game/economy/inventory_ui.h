#pragma once
// The inventory screen: a fixed grid of slots, one per catalogue item of the item store in
// catalogue order, each with its count (the watering can's as a percentage), and a detail panel
// for the chosen item with a "Gunakan" button for food, drink and cigarettes. It follows the
// store's change notice, so counts stay current while it is open.
//
// The component sits on the screen object itself: the screen is open while that object is
// active (the quick-consume keys read it so), and every opening refreshes the slots.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InventoryManager;
class InventorySlotUI;

class InventoryUI : public Behaviour {
 public:
  Ref<GameObject> inventoryPanel;              // the screen that opens and closes
  std::vector<Ref<InventorySlotUI>> slotList;  // in the order of the store's catalogue
  Ref<GameObject> detailPanel;
  Ref<Image> detailIcon;
  Ref<Text> detailNamaText;
  Ref<Text> detailDeskripsiText;
  Ref<Text> detailInfoText;  // count or percentage line
  Ref<Button> detailGunakanButton;
  Ref<Text> detailGunakanButtonText;
  Ref<Button> detailTutupButton;  // closes the detail panel; wired by the scene
  Ref<Button> kembaliButton;      // closes the screen; wired by the scene
  ItemAsset itemYangDipilih;      // the item in the detail panel

  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

  void BukaInventory();
  void TutupInventory();
  void ToggleInventory();
  // Every slot's count, then the open detail panel.
  void RefreshSemuaSlot();
  void TampilkanDetail(const ItemAsset& item);
  void TutupDetail();
  void OnGunakanDiklik(const ItemAsset& item);

 private:
  void UpdateDetailInfo();
  // The use button is clickable only while a piece is held.
  void UpdateGunakanButton();
  void PasangSemuaSlot(InventoryManager& store);

  Ref<InventoryManager> subscribedStore_;
  Subscription subscription_ = 0;
};

}  // namespace palmgrove
