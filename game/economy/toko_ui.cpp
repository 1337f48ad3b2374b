/*
 * Runs the shop screen by building slots for the chosen tab and refreshing them when the inventory
 * or the balance changes. Start binds the buttons, subscribes to both managers and hides the
 * panel; opening goes through BukaTokoTab to PilihTab, which throws away the old slots and builds
 * new ones. spawnedSlots is the shared state: BuatSlot fills it, RefreshUI walks it and HapusSlot
 * empties it. OnDestroy must undo the subscriptions made in Start.
 */
#include "game/economy/toko_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/economy/toko_manager.h"
#include "game/economy/toko_slot_ui.h"

namespace palmgrove {

namespace {
// Replaces whatever the code had bound to the button with one action.
void Bind(const Ref<Button>& button, std::function<void()> action) {
  if (!button) return;
  button->onClick.RemoveAllListeners();
  button->onClick.AddListener(std::move(action));
}

void Show(const Ref<GameObject>& object, bool shown) {
  if (object) object->SetActive(shown);
}

void TintTab(const Ref<Button>& button, bool chosen, const Color& active, const Color& inactive) {
  if (button) button->normalColor = chosen ? active : inactive;
}
}  // namespace

void TokoUI::Start() {
  // The callbacks hold a Ref and test it, so one that fires after this screen is gone does
  // nothing.
  Ref<TokoUI> self(this);
  Bind(tabBibitButton, [self] {
    if (self) self->PilihTab(KategoriToko::BibitSawit);
  });
  Bind(tabMakananButton, [self] {
    if (self) self->PilihTab(KategoriToko::MakananMinuman);
  });
  Bind(tutupButton, [self] {
    if (self) self->TutupToko();
  });
  auto refresh = [self] {
    if (self) self->RefreshUI();
  };
  // A manager that does not exist yet is not looked for again later; its changes then reach the
  // slots only through direct RefreshUI calls.
  if (InventoryManager* inventory = InventoryManager::Instance()) {
    inventoryWatched_ = inventory;
    inventorySub_ = inventory->OnInventoryBerubah.Add(refresh);
  }
  if (MoneyManager* money = MoneyManager::Instance()) {
    moneyWatched_ = money;
    // The new balance is dropped because each slot asks the shop again whether its item can be
    // bought.
    moneySub_ = money->OnMoneyChanged.Add([refresh](int /*balance*/) { refresh(); });
  }
  Show(tokoPanel, false);
}

void TokoUI::OnDestroy() {
  // Unsubscribes from the manager stored in Start, not from the current instance, because the
  // subscription number belongs to that event.
  if (InventoryManager* inventory = inventoryWatched_.get()) inventory->OnInventoryBerubah.Remove(inventorySub_);
  if (MoneyManager* money = moneyWatched_.get()) money->OnMoneyChanged.Remove(moneySub_);
}

TokoManager* TokoUI::CariManager() {
  // Searches the scene only while the reference is empty and keeps what it finds; the result can
  // still be null.
  if (!tokoManager) tokoManager = FindObjectOfType<TokoManager>();
  return tokoManager.get();
}

void TokoUI::BukaTokoTab(KategoriToko tab) {
  Show(tokoPanel, true);
  PilihTab(tab);
  RefreshUI();
}

void TokoUI::PilihTab(KategoriToko tab) {
  tabAktif = tab;
  const bool bibit = tab == KategoriToko::BibitSawit;
  Show(panelBibit, bibit);
  Show(panelMakanan, !bibit);
  TintTab(tabBibitButton, bibit, warnaTabAktif, warnaTabNonaktif);
  TintTab(tabMakananButton, !bibit, warnaTabAktif, warnaTabNonaktif);
  if (judulText) judulText->text = bibit ? "TOKO BIBIT SAWIT" : "TOKO MAKANAN & MINUMAN";
  // The old slots go first, since BuatSlot only appends; otherwise choosing a tab twice would show
  // its items twice.
  HapusSlot();
  BuatSlot(tab);
}

void TokoUI::HapusSlot() {
  for (const Ref<GameObject>& slot : spawnedSlots) {
    if (slot) Destroy(slot.get());
  }
  // Emptied at once, so later refreshes do not visit slots that were just handed to Destroy.
  spawnedSlots.clear();
}

void TokoUI::BuatSlot(KategoriToko tab) {
  TokoManager* manager = CariManager();
  if (!manager || !tokoSlotPrefab) return;
  Transform* container = (tab == KategoriToko::BibitSawit ? containerBibit : containerMakanan).get();
  if (!container) return;
  for (const ItemAsset& item : manager->AmbilBarangPerKategori(tab)) {
    GameObject* slotObject = Instantiate(tokoSlotPrefab, Vector3::zero(), Quaternion::identity(), container);
    spawnedSlots.emplace_back(slotObject);
    // The search passes true to take in inactive children, so a slot component on a hidden child
    // is filled too.
    if (TokoSlotUI* slot = slotObject->GetComponentInChildren<TokoSlotUI>(true)) slot->Pasang(item, manager, this);
  }
}

void TokoUI::TutupToko() {
  Show(tokoPanel, false);
  // With no slots left, inventory and balance events have nothing to refresh until a tab is chosen
  // again.
  HapusSlot();
}

void TokoUI::ToggleToko() {
  if (AktifToko()) {
    TutupToko();
  } else {
    BukaToko();
  }
}

bool TokoUI::AktifToko() const { return tokoPanel && tokoPanel->activeSelf(); }

void TokoUI::RefreshUI() {
  for (const Ref<GameObject>& slotObject : spawnedSlots) {
    // Skips slots destroyed from elsewhere, including those whose destruction is still pending.
    if (!slotObject || slotObject->IsDestroyPending()) continue;
    if (TokoSlotUI* slot = slotObject->GetComponentInChildren<TokoSlotUI>(true)) slot->RefreshStatus();
  }
}

void TokoUI::TambahSemuaMakananMinumanSebatPlus5() {
  TokoManager* manager = CariManager();
  if (!manager) return;
  manager->TambahSemuaMakananMinumanSebatPlus5();
  RefreshUI();
}

void TokoUI::TambahSemuaMakananMinumanSebatPlus10() {
  TokoManager* manager = CariManager();
  if (!manager) return;
  manager->TambahSemuaMakananMinumanSebatPlus10();
  RefreshUI();
}

}  // namespace palmgrove
