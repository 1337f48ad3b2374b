#pragma once
// The shop screen: two tabs (palm seedlings, food and drink), one slot per item of the chosen
// tab. The scene binds the opening, closing and quick-add operations to its buttons. The slots
// follow the item store and the balance, so a purchase from any panel (the seedling counter
// too) shows at once in every slot of the item.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/math/color.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InventoryManager;
class MoneyManager;
class TokoManager;

class TokoUI : public Behaviour {
 public:
  Ref<GameObject> tokoPanel;     // the screen
  Ref<TokoManager> tokoManager;  // else the scene's shop
  Ref<Button> tabBibitButton;
  Ref<Button> tabMakananButton;
  Ref<Transform> containerBibit;    // parent of the seedling tab's slots
  Ref<Transform> containerMakanan;  // parent of the food tab's slots
  Ref<GameObject> panelBibit;       // shown with the seedling tab
  Ref<GameObject> panelMakanan;     // shown with the food tab
  Template tokoSlotPrefab;          // a slot, carrying TokoSlotUI
  Ref<Text> judulText;              // optional
  Ref<Button> tutupButton;
  Color warnaTabAktif{1.0f, 0.8f, 0.2f, 1.0f};
  Color warnaTabNonaktif{0.5f, 0.5f, 0.5f, 1.0f};
  KategoriToko tabAktif = KategoriToko::MakananMinuman;
  std::vector<Ref<GameObject>> spawnedSlots;

  void Start() override;
  void OnDestroy() override;

  void BukaToko() { BukaTokoTab(KategoriToko::MakananMinuman); }
  void BukaToko_Makanan() { BukaTokoTab(KategoriToko::MakananMinuman); }
  void BukaToko_Bibit() { BukaTokoTab(KategoriToko::BibitSawit); }
  void BukaTokoTab(KategoriToko tab);
  void PilihTab(KategoriToko tab);
  void TutupToko();
  void ToggleToko();
  bool AktifToko() const;
  // Refreshes the owned count and price colour of every slot.
  void RefreshUI();

  // Developer quick add, then a refresh.
  void TambahSemuaMakananMinumanSebatPlus5();
  void TambahSemuaMakananMinumanSebatPlus10();
  void InspectorTambahSemuaMakananMinumanSebat5() { TambahSemuaMakananMinumanSebatPlus5(); }
  void InspectorTambahSemuaMakananMinumanSebat10() { TambahSemuaMakananMinumanSebatPlus10(); }

 private:
  TokoManager* CariManager();
  void HapusSlot();
  void BuatSlot(KategoriToko tab);

  Ref<InventoryManager> inventoryWatched_;
  Ref<MoneyManager> moneyWatched_;
  Subscription inventorySub_ = 0, moneySub_ = 0;
};

}  // namespace palmgrove
