/*
 * Builds the food and drink items once, on first use, and shares them with callers. The
 * quick-consume slots are looked up by name in that same list, so a slot holds the very object the
 * list holds, not an equal copy.
 */
#include "game/content/consumables.h"

#include <string_view>

namespace palmgrove {

namespace {
struct Entry {
  const char* name;  // the asset's name
  const char* itemName;
  const char* description;
  ConsumableType type;
  float restoreValue;
  int price;
};

// Makes one heap item per table row, in row order; that order is what callers of GameConsumables
// see.
std::vector<ConsumableAsset> MakeAll() {
  using T = ConsumableType;
  // Warung prices: a full meal costs a little more than half a ripe bunch at the factory.
  // clang-format off
  const Entry entries[] = {
      {"nasi_goreng", "Nasi Goreng", "Nasi goreng kampung dengan telur. Mengenyangkan.", T::Food, 40, 15000},
      {"mie_rebus", "Mie Rebus", "Mie kuah hangat, pas setelah kerja di kebun.", T::Food, 25, 8000},
      {"roti_bakar", "Roti Bakar", "Roti bakar isi cokelat dan keju.", T::Food, 20, 6000},
      {"gorengan", "Gorengan", "Tahu isi dan bakwan goreng, camilan murah.", T::Food, 10, 2000},
      {"air_putih", "Air Putih", "Segelas air putih dingin.", T::Drink, 15, 2000},
      {"teh_manis", "Teh Manis", "Teh manis hangat dari warung.", T::Drink, 20, 4000},
      {"kopi_susu", "Kopi Susu", "Kopi susu kental sebelum kembali bekerja.", T::Drink, 25, 7000},
      {"es_kelapa", "Es Kelapa Muda", "Air kelapa muda dengan es, sangat menyegarkan.", T::Drink, 35, 10000},
  };
  // clang-format on
  std::vector<ConsumableAsset> items;
  for (const Entry& e : entries) {
    auto item = std::make_shared<ConsumableItem>();
    item->name = e.name;
    item->itemName = e.itemName;
    item->description = e.description;
    item->type = e.type;
    item->restoreValue = e.restoreValue;
    item->price = e.price;
    items.push_back(item);
  }
  return items;
}

// Matches the asset name exactly, not the displayed itemName. An unknown name gives null, so
// renaming a row without updating QuickConsumeItems leaves that slot empty.
ConsumableAsset Named(std::string_view name) {
  for (const ConsumableAsset& item : GameConsumables()) {
    if (item->name == name) return item;
  }
  return nullptr;
}
}  // namespace

// The static is filled on the first call, and the returned reference stays valid until static
// destruction at exit.
const std::vector<ConsumableAsset>& GameConsumables() {
  static const std::vector<ConsumableAsset> items = MakeAll();
  return items;
}

// Index 0 is key 1, so air_putih at index 2 answers key 3.
std::array<ConsumableAsset, 4> QuickConsumeItems() {
  return {Named("nasi_goreng"), Named("gorengan"), Named("air_putih"), Named("teh_manis")};
}

}  // namespace palmgrove
