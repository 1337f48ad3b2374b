#pragma once
// One slot of the inventory screen: icon, name in capitals and count of its catalogue item. A
// slot with no item is hidden; a slot with an item always shows, clickable only while a piece
// is held (the watering can always).

#include "engine/core/behaviour.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InventoryUI;

class InventorySlotUI : public Behaviour {
 public:
  Ref<Image> iconImage;
  Ref<Text> jumlahText;
  Ref<Text> namaText;
  Ref<Button> slotButton;
  Ref<GameObject> slotContainer;  // what shows and hides for this slot; empty: the slot's own object

  // Fills the slot for an item of the screen, or hides it without one.
  void Pasang(ItemAsset item, InventoryUI* screen);
  // Count text, showing the slot, clickability.
  void RefreshJumlah();
  void OnSlotDiklik();
  const ItemAsset& AmbilItemData() const { return itemData; }

 private:
  GameObject& Container() const { return slotContainer ? *slotContainer : gameObject(); }
  void Sembunyikan();

  ItemAsset itemData;
  Ref<InventoryUI> inventoryUI;
};

}  // namespace palmgrove
