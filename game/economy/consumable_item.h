#pragma once
// A food or drink of the food-and-drink bag: a data asset ("Game/Consumable Item", default
// asset name "New Consumable Item") that the bag's keyboard shop sells and the bag holds. It
// shares nothing with the item catalogue of the item store.

#include <memory>
#include <string>

namespace palmgrove {

class PlayerStats;

enum class ConsumableType { Food = 0, Drink = 1 };

struct ConsumableItem {
  std::string name = "New Consumable Item";  // the asset's name
  std::string itemName = "Item Baru";
  std::string description = "Deskripsi item";
  std::string icon;  // sprite name, optional
  ConsumableType type = ConsumableType::Food;
  float restoreValue = 30;  // 0..100
  int price = 5000;         // rupiah
  bool availableInShop = true;

  // Eats or drinks it: the vitals' Eat or Drink with the restore value, by type.
  void Consume(PlayerStats* playerStats) const;
  // The price as the shop charges it (never below 0).
  int Price() const { return price < 0 ? 0 : price; }
};

using ConsumableAsset = std::shared_ptr<const ConsumableItem>;

}  // namespace palmgrove
