#pragma once
// What an item is: a data asset ("Game/Item Data") of the catalogue that the item store, the
// shop and the inventory screen share.

#include <cstdint>
#include <memory>
#include <string>

namespace palmgrove {

enum class KategoriItem { BibitSawit = 0, Alat = 1, Makanan = 2, Minuman = 3, Rokok = 4 };
// The shop tab that lists an item.
enum class KategoriToko { BibitSawit = 0, MakananMinuman = 1 };
// What using the item restores.
enum class TipeRestore { Makan = 0, Minum = 1, Stamina = 2 };

// The seedling that planting consumes.
inline constexpr const char* kItemBibitSawit = "bibit_sawit";

struct ItemData {
  std::string itemId = "item_baru";  // lower case, no blanks; the key of counts and storage
  std::string namaItem = "Item Baru";
  std::string deskripsi = "Deskripsi item";
  std::string icon;  // sprite name, optional
  KategoriItem kategori = KategoriItem::Makanan;
  std::int32_t maxStack = 99;  // at least 1
  float nilaiRestore = 0;      // 0..100
  TipeRestore tipeRestore = TipeRestore::Makan;
  bool dijualDiToko = true;
  std::int32_t harga = 5000;  // rupiah per piece, at least 0
  KategoriToko kategoriToko = KategoriToko::MakananMinuman;
  bool adalahPenyiram = false;  // stands for the watering can: its count is the water percent

  // Food, drink and cigarettes can be used; seedlings and tools are shown for information.
  bool BisaDiGunakan() const;
  bool HanyaInfo() const;
  // Shown on the inventory screen even at count 0.
  bool SelaluTampil() const { return adalahPenyiram; }

  // The values within the ranges the editor keeps them in.
  std::int32_t MaxStack() const { return maxStack < 1 ? 1 : maxStack; }
  std::int32_t Harga() const { return harga < 0 ? 0 : harga; }
  float NilaiRestore() const;
};

using ItemAsset = std::shared_ptr<const ItemData>;

}  // namespace palmgrove
