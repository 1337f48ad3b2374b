#pragma once
// The food-and-drink bag's screen: I opens and closes it, Escape closes it. It shows how many of
// the bag's pieces are taken and one button per item held (name, count, what it restores); a
// click eats or drinks one piece. While it is open the pointer is free for it.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "game/economy/consumable_item.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerInventory;
class PlayerStats;

class LegacyInventoryUI : public Behaviour {
 public:
  Ref<GameObject> inventoryPanel;
  Ref<Transform> itemContainer;
  // A button with the child labels "NameText", "CountText", "RestoreText" and the image "Icon".
  Template inventoryItemButtonPrefab;
  Ref<Text> slotCountText;
  Ref<PlayerInventory> playerInventory;  // else the scene's bag
  Ref<PlayerStats> playerStats;          // else the scene's vitals
  bool openOnStart = false;
  bool isInventoryOpen = false;
  std::vector<Ref<GameObject>> spawnedButtons;

  void Start() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  void OpenInventory();
  void CloseInventory();
  void ToggleInventory();
  void OnCloseButtonClicked() { CloseInventory(); }
  // Rebuilds the buttons while the screen is open.
  void RefreshUI();

 private:
  void OnUseClicked(const ConsumableAsset& item);

  Ref<PlayerInventory> subscribedBag_;
  Subscription subscription_ = 0;
};

}  // namespace palmgrove
