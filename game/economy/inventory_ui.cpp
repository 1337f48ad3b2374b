/*
 * Drives the inventory screen from the item store. Start subscribes to the store's change notice
 * and hands the slots their catalogue items; from then on a notice, an opening or an enable
 * rereads the counts. A click on a slot brings its item to the detail panel, whose use button asks
 * the store to consume one piece. itemYangDipilih ties these steps together: the info line and the
 * button state are worked out from it.
 */
#include "game/economy/inventory_ui.h"

#include <cstddef>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/notification_ui.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/inventory_slot_ui.h"

namespace palmgrove {

namespace {
void Toast(const std::string& message) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(message);
}

std::int32_t Jumlah(const ItemData& item) {
  InventoryManager* store = InventoryManager::Instance();
  return store ? store->AmbilJumlah(item.itemId) : 0;
}
}  // namespace

void InventoryUI::Start() {
  InventoryManager* store = InventoryManager::Instance();
  if (!store) {
    Log::Warning("[InventoryUI] InventoryManager belum ada di scene!");
    return;
  }
  Ref<InventoryUI> self(this);
  // The store that issued the subscription is remembered, so that OnDestroy removes it from that
  // one and not from whichever Instance() returns by then.
  subscribedStore_ = store;
  subscription_ = store->OnInventoryBerubah.Add([self] {
    if (self) self->RefreshSemuaSlot();
  });
  PasangSemuaSlot(*store);
}

void InventoryUI::PasangSemuaSlot(InventoryManager& store) {
  // Slot i shows catalogue item i; slots beyond the catalogue stay hidden.
  const std::vector<ItemAsset>& catalogue = store.AmbilSemuaItem();
  for (std::size_t i = 0; i < slotList.size(); ++i) {
    InventorySlotUI* slot = slotList[i].get();
    if (!slot) continue;
    // With 9 catalogue items, slots 0 to 8 are filled and slot 9 onward gets nullptr.
    slot->Pasang(i < catalogue.size() ? catalogue[i] : nullptr, this);
  }
}

// Slots without an item ignore the refresh, so this may run before Start has filled them.
void InventoryUI::OnEnable() { RefreshSemuaSlot(); }

void InventoryUI::OnDestroy() {
  if (InventoryManager* store = subscribedStore_.get()) store->OnInventoryBerubah.Remove(subscription_);
}

void InventoryUI::BukaInventory() {
  if (inventoryPanel) inventoryPanel->SetActive(true);
  RefreshSemuaSlot();
}

void InventoryUI::TutupInventory() {
  TutupDetail();
  if (inventoryPanel) inventoryPanel->SetActive(false);
}

// Reads the panel's own state, so a panel hidden by other code is opened by the next toggle.
void InventoryUI::ToggleInventory() {
  if (!inventoryPanel) return;
  if (inventoryPanel->activeSelf()) {
    TutupInventory();
  } else {
    BukaInventory();
  }
}

void InventoryUI::RefreshSemuaSlot() {
  for (const Ref<InventorySlotUI>& slot : slotList) {
    if (slot) slot->RefreshJumlah();
  }
  if (detailPanel && detailPanel->activeSelf() && itemYangDipilih) {
    UpdateDetailInfo();
    // A piece bought while the panel shows the item makes it usable again at once.
    if (itemYangDipilih->BisaDiGunakan()) UpdateGunakanButton();
  }
}

void InventoryUI::TampilkanDetail(const ItemAsset& item) {
  if (!item || !detailPanel) return;
  // Set before the helpers below run, because they read the chosen item from this field.
  itemYangDipilih = item;
  detailPanel->SetActive(true);
  if (detailIcon) {
    // An item without an icon leaves no earlier item's icon behind.
    if (!item->icon.empty()) detailIcon->sprite = item->icon;
    detailIcon->SetEnabled(!item->icon.empty());
  }
  if (detailNamaText) detailNamaText->text = item->namaItem;
  if (detailDeskripsiText) detailDeskripsiText->text = item->deskripsi;
  UpdateDetailInfo();

  if (!detailGunakanButton) return;
  if (!item->BisaDiGunakan()) {
    detailGunakanButton->gameObject().SetActive(false);
    return;
  }
  detailGunakanButton->gameObject().SetActive(true);
  // A new click event: nothing bound for an earlier item stays.
  detailGunakanButton->onClick = WiredEvent<>();
  Ref<InventoryUI> self(this);
  // The item is captured by value: the shared pointer keeps it alive until the click, when the
  // caller's reference may be gone.
  detailGunakanButton->onClick.AddListener([self, item] {
    if (self) self->OnGunakanDiklik(item);
  });
  if (detailGunakanButtonText) detailGunakanButtonText->text = "Gunakan";
  UpdateGunakanButton();
}

void InventoryUI::TutupDetail() {
  if (detailPanel) detailPanel->SetActive(false);
  itemYangDipilih = nullptr;
}

void InventoryUI::OnGunakanDiklik(const ItemAsset& item) {
  InventoryManager* store = InventoryManager::Instance();
  if (!item || !store) return;
  // The removal inside GunakanItem already sends the notice that refreshes the slots; the updates
  // here keep the panel right without relying on the subscription.
  if (store->GunakanItem(item->itemId)) {
    UpdateDetailInfo();
    UpdateGunakanButton();
    Toast(item->namaItem + " digunakan!");
  } else {
    Toast("Tidak bisa menggunakan " + item->namaItem + ".");
  }
}

void InventoryUI::UpdateDetailInfo() {
  const ItemData* item = itemYangDipilih.get();
  if (!item || !detailInfoText) return;
  const std::int32_t jumlah = Jumlah(*item);
  // The flag is tested before the category because it makes the number a percentage, whatever
  // category the item has.
  if (item->adalahPenyiram) {
    detailInfoText->text = Format("Air: {0}%\nIsi ulang di Sumur", jumlah);
  } else if (item->kategori == KategoriItem::BibitSawit) {
    detailInfoText->text = Format("Jumlah: {0}\nDigunakan untuk menanam", jumlah);
  } else if (item->BisaDiGunakan()) {
    detailInfoText->text = Format("Jumlah: {0}\nMenambah daya tahan sebanyak +{1:F0}", jumlah, item->nilaiRestore);
  } else {
    detailInfoText->text = Format("Jumlah: {0}", jumlah);
  }
}

void InventoryUI::UpdateGunakanButton() {
  if (detailGunakanButton && itemYangDipilih) detailGunakanButton->interactable = Jumlah(*itemYangDipilih) > 0;
}

}  // namespace palmgrove
