#include "game/economy/inventory_slot_ui.h"

#include <cctype>
#include <string>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/inventory_ui.h"

namespace palmgrove {

namespace {
std::string UpperCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}
}  // namespace

void InventorySlotUI::Pasang(ItemAsset item, InventoryUI* screen) {
  itemData = std::move(item);
  inventoryUI = screen;
  if (!itemData) {
    Sembunyikan();
    return;
  }
  if (iconImage && !itemData->icon.empty()) {
    iconImage->sprite = itemData->icon;
    iconImage->SetEnabled(true);
  }
  if (namaText) namaText->text = UpperCase(itemData->namaItem);
  if (slotButton) {
    // The slots are the scene's, one per catalogue place: each button is named after the item
    // it got, so that a scripted click finds the slot it means.
    slotButton->gameObject().name = "Slot_" + itemData->itemId;
    slotButton->onClick.RemoveAllListeners();
    Ref<InventorySlotUI> self(this);
    slotButton->onClick.AddListener([self] {
      if (self) self->OnSlotDiklik();
    });
  }
  RefreshJumlah();
}

void InventorySlotUI::Sembunyikan() {
  if (!slotContainer) {
    gameObject().SetActive(false);
    return;
  }
  // A container that holds other slots too is the grid itself: hiding it would hide them all.
  if (slotContainer->GetComponentsInChildren<InventorySlotUI>(true).size() < 2) {
    slotContainer->SetActive(false);
    return;
  }
  Log::Warning("[InventorySlotUI] slotContainer untuk '" + gameObject().name +
               "' terlihat menunjuk ke parent bersama (" + slotContainer->name +
               "). Object ini tidak disembunyikan untuk mencegah seluruh content ikut mati.");
}

void InventorySlotUI::RefreshJumlah() {
  InventoryManager* store = InventoryManager::Instance();
  if (!itemData || !store) return;
  const std::int32_t jumlah = store->AmbilJumlah(itemData->itemId);
  if (jumlahText) {
    jumlahText->text = Format(itemData->adalahPenyiram ? "{0}%" : "{0}", jumlah);
  }
  Container().SetActive(true);
  if (slotButton) slotButton->interactable = itemData->adalahPenyiram || jumlah > 0;
}

void InventorySlotUI::OnSlotDiklik() {
  if (InventoryUI* screen = inventoryUI.get()) screen->TampilkanDetail(itemData);
}

}  // namespace palmgrove
