/*
 * Fills one shop slot from an item and keeps its owned count and price colour current. Pasang
 * stores the item, the shop and the screen, and binds the button; a click then goes through
 * OnBeliDiklik to the shop's BeliItem, and a purchase that succeeds refreshes the whole screen.
 * Widgets that are not wired are skipped, and without an item nothing is shown or bought.
 */
#include "game/economy/toko_slot_ui.h"

#include "engine/core/game_object.h"
#include "engine/text/format.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/toko_manager.h"
#include "game/economy/toko_ui.h"

namespace palmgrove {

void TokoSlotUI::Pasang(ItemAsset item, TokoManager* manager, TokoUI* screen) {
  itemData = std::move(item);
  tokoManager = manager;
  tokoUI = screen;
  if (!itemData) return;
  if (iconImage && !itemData->icon.empty()) {
    iconImage->sprite = itemData->icon;
    iconImage->SetEnabled(true);
  }
  if (namaText) namaText->text = itemData->namaItem;
  if (hargaText) hargaText->text = Format("Rp {0:N0}", itemData->Harga());
  if (deskripsiText) deskripsiText->text = itemData->deskripsi;
  if (beliButton) {
    // Every slot is made from one template: its button is named after the item, so that a
    // scripted click finds the slot it means.
    beliButton->gameObject().name = "Beli_" + itemData->itemId;
    // Clearing first keeps a repeated Pasang from stacking listeners, where one click would buy
    // several pieces.
    beliButton->onClick.RemoveAllListeners();
    Ref<TokoSlotUI> self(this);
    beliButton->onClick.AddListener([self] {
      if (self) self->OnBeliDiklik();
    });
  }
  if (beliButtonText) beliButtonText->text = "Beli";
  RefreshStatus();
}

void TokoSlotUI::RefreshStatus() {
  if (!itemData) return;
  if (jumlahDimilikiText) {
    InventoryManager* inventory = InventoryManager::Instance();
    jumlahDimilikiText->text = Format("Dimiliki: {0}", inventory ? inventory->AmbilJumlah(itemData->itemId) : 0);
  }
  if (hargaText) {
    TokoManager* manager = tokoManager.get();
    // Asks about one piece, the amount the button buys; a slot without a shop gets the refusal
    // colour.
    hargaText->color = manager && manager->BisaBeli(itemData.get(), 1) ? kHargaBisaBeli : kHargaTidakBisaBeli;
  }
}

void TokoSlotUI::OnBeliDiklik() {
  TokoManager* manager = tokoManager.get();
  if (!manager || !itemData) return;
  if (manager->BeliItem(itemData.get(), 1)) {
    if (TokoUI* screen = tokoUI.get()) screen->RefreshUI();
  }
  // Also runs after a refused purchase, when the screen was not refreshed.
  RefreshStatus();
}

}  // namespace palmgrove
