/*
 * Shows the contents of the bag as a list of buttons that is built anew when the bag reports a
 * change while the screen is open. Start finds the bag and the vitals if they were left unset,
 * subscribes and then puts the screen in its first state. isInventoryOpen decides whether a
 * rebuild happens, and opening and closing keep it, the panel and the pointer hold in step.
 */
#include "game/economy/legacy_inventory_ui.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "engine/ui/widgets.h"
#include "game/core/template_rows.h"
#include "game/economy/player_inventory.h"
#include "game/player/player_stats.h"

namespace palmgrove {

void LegacyInventoryUI::Start() {
  if (!playerInventory) playerInventory = FindObjectOfType<PlayerInventory>(true);
  if (!playerStats) playerStats = FindObjectOfType<PlayerStats>(true);
  if (PlayerInventory* bag = playerInventory.get()) {
    Ref<LegacyInventoryUI> self(this);
    subscribedBag_ = bag;
    subscription_ = bag->onInventoryChanged.Add([self] {
      if (self) self->RefreshUI();
    });
  }
  if (openOnStart) {
    OpenInventory();
  } else {
    // Runs even for a screen not yet opened, to hide a panel that the scene left active.
    CloseInventory();
  }
}

void LegacyInventoryUI::Update() {
  // A panel hidden from outside (a generic close) closes the screen with it.
  if (isInventoryOpen && inventoryPanel && !inventoryPanel->activeSelf()) CloseInventory();
  if (Input::GetKeyDown(KeyCode::I)) ToggleInventory();
  if (isInventoryOpen && Input::GetKeyDown(KeyCode::Escape)) CloseInventory();
}

// Gives up the pointer hold when the component is switched off while the screen is open; otherwise
// the hold would outlast it.
void LegacyInventoryUI::OnDisable() { Input::System().SetPointerFree(this, false); }

void LegacyInventoryUI::OnDestroy() {
  if (PlayerInventory* bag = subscribedBag_.get()) bag->onInventoryChanged.Remove(subscription_);
}

void LegacyInventoryUI::OpenInventory() {
  // Must precede RefreshUI, which returns at once while the flag is false.
  isInventoryOpen = true;
  if (inventoryPanel) inventoryPanel->SetActive(true);
  // The pointer hold is this screen's own: closing never locks a pointer another owner frees.
  Input::System().SetPointerFree(this, true);
  RefreshUI();
  Log::Info("Inventory dibuka");
}

void LegacyInventoryUI::CloseInventory() {
  isInventoryOpen = false;
  if (inventoryPanel) inventoryPanel->SetActive(false);
  Input::System().SetPointerFree(this, false);
  Log::Info("Inventory ditutup");
}

void LegacyInventoryUI::ToggleInventory() {
  if (isInventoryOpen) {
    CloseInventory();
  } else {
    OpenInventory();
  }
}

void LegacyInventoryUI::RefreshUI() {
  if (!isInventoryOpen) return;
  // The old rows go first, or each refresh would add a second set to the container.
  DestroyRows(spawnedButtons);
  PlayerInventory* bag = playerInventory.get();
  if (bag && slotCountText) slotCountText->text = Format("Slot: {0}/{1}", bag->GetTotalItemCount(), bag->maxSlots);
  Transform* container = itemContainer.get();
  if (!bag || !container || !inventoryItemButtonPrefab) return;
  for (const auto& [item, count] : bag->GetAllItems()) {
    if (!item || count <= 0) continue;
    GameObject* row = Instantiate(inventoryItemButtonPrefab, Vector3::zero(), Quaternion::identity(), container);
    // Named after its item, so that a scripted click finds the item it means.
    row->name = "BagItem_" + item->name;
    spawnedButtons.emplace_back(row);
    SetChildText(*row, "NameText", item->itemName);
    SetChildText(*row, "CountText", Format("x{0}", count));
    // A food with restoreValue 25 reads "Makan +25%"; any other type reads "Minum +25%".
    SetChildText(*row, "RestoreText",
                 Format("{0} +{1:F0}%", item->type == ConsumableType::Food ? "Makan" : "Minum", item->restoreValue));
    SetChildIcon(*row, item->icon);
    if (Button* button = row->GetComponent<Button>()) {
      Ref<LegacyInventoryUI> self(this);
      // Copied because the click comes after the loop's reference has ended.
      const ConsumableAsset used = item;
      button->onClick.AddListener([self, used] {
        if (self) self->OnUseClicked(used);
      });
    }
  }
}

void LegacyInventoryUI::OnUseClicked(const ConsumableAsset& item) {
  PlayerInventory* bag = playerInventory.get();
  if (!bag || !playerStats) return;
  if (bag->UseItem(item, playerStats.get())) {
    Log::Info("Menggunakan " + item->itemName);
  } else {
    Log::Warning("Gagal menggunakan " + item->itemName);
  }
}

}  // namespace palmgrove
