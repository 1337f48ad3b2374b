#pragma once
// The food-and-drink bag as the farm builds it (the bag, the warung with its screen, the bag's
// screen and the quick keys, from the game's content) beside money and the player's vitals,
// for the bag's component tests. Input goes through the input layer as a player's would.

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/consumables.h"
#include "game/content/farm_scene.h"
#include "game/economy/legacy_inventory_ui.h"
#include "game/economy/money_manager.h"
#include "game/economy/player_inventory.h"
#include "game/economy/shop_system.h"
#include "game/economy/shop_ui.h"
#include "game/player/player_stats.h"
#include "game/player/quick_consume_hotkeys.h"

namespace food_bag_testing {

struct FoodBagWorld {
  palmgrove::MoneyManager* money = nullptr;
  palmgrove::PlayerStats* stats = nullptr;
  palmgrove::PlayerInventory* bag = nullptr;
  palmgrove::ShopSystem* shop = nullptr;
  palmgrove::ShopUI* shopUI = nullptr;
  palmgrove::LegacyInventoryUI* bagScreen = nullptr;
  palmgrove::QuickConsumeHotkeys* hotkeys = nullptr;
};

// Builds the world; its first frame runs on the next step. `withStats` false leaves out the
// player's vitals.
inline FoodBagWorld BuildFoodBagWorld(int uangAwal = 100000, bool withStats = true) {
  using namespace engine;
  FoodBagWorld w;
  BuildScope build;
  w.money = CreateGameObject("MoneyManager")->AddComponent<palmgrove::MoneyManager>([&](palmgrove::MoneyManager& m) {
    m.uangAwal = uangAwal;
    m.autoLoadDariServerSaatStart = false;
  });
  if (withStats) w.stats = CreateGameObject("Player")->AddComponent<palmgrove::PlayerStats>();
  palmgrove::BuildFarmFoodBag();
  w.bag = FindObjectOfType<palmgrove::PlayerInventory>(true);
  w.shop = FindObjectOfType<palmgrove::ShopSystem>(true);
  w.shopUI = FindObjectOfType<palmgrove::ShopUI>(true);
  w.bagScreen = FindObjectOfType<palmgrove::LegacyInventoryUI>(true);
  w.hotkeys = FindObjectOfType<palmgrove::QuickConsumeHotkeys>(true);
  return w;
}

// The content's item with that asset name.
inline palmgrove::ConsumableAsset Consumable(const std::string& name) {
  for (const palmgrove::ConsumableAsset& item : palmgrove::GameConsumables()) {
    if (item->name == name) return item;
  }
  return nullptr;
}

inline engine::InputSystem& Input() { return engine::Runtime::Current().System<engine::InputSystem>(); }

// A key pressed for one frame, then released over the next.
inline void TapKey(engine::KeyCode key) {
  Input().QueueKey(key, true);
  engine::Runtime::Current().Step(1.0 / 60.0);
  Input().QueueKey(key, false);
  engine::Runtime::Current().Step(1.0 / 60.0);
}

// An interface object clicked by its name, as a script or the pointer would.
inline void Click(const std::string& name) {
  engine::InputEvent e;
  e.type = engine::InputEvent::Type::Click;
  e.name = name;
  Input().Queue(e);
  engine::Runtime::Current().Step(1.0 / 60.0);
}

// The text of the label object `name` (active or not), or a note that there is none.
inline std::string LabelText(const std::string& name) {
  for (engine::GameObject* go : engine::Runtime::Current().scene().FindAllByName(name, true)) {
    if (const auto* label = go->GetComponent<engine::Text>()) return label->text;
  }
  return "<no label " + name + ">";
}

// The label `child` of the active object `row`.
inline std::string ChildLabel(const std::string& row, const std::string& child) {
  engine::GameObject* go = engine::GameObject::Find(row);
  if (!go) return "<no " + row + ">";
  engine::Transform* c = go->transform().Find(child);
  const auto* label = c ? c->gameObject().GetComponent<engine::Text>() : nullptr;
  return label ? label->text : "<no " + child + " on " + row + ">";
}

}  // namespace food_bag_testing
