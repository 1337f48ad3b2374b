#pragma once
// The shop ("Toko"): the goods on offer and the purchase rule. A purchase checks the item, the
// money and the stack room, spends the money, adds the items (handing the money back when they
// cannot be added), counts the buying mission, shows a toast and saves the small values.

#include <cstdint>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class MoneyManager;

class TokoManager : public Behaviour {
 public:
  // Every item the shop offers; each tab lists those of its shop category.
  std::vector<ItemAsset> daftarBarang;
  Ref<MoneyManager> moneyManager;  // else the scene's money manager on first need
  bool showDebug = true;
  std::int32_t jumlahTambahCepat5 = 5;
  std::int32_t jumlahTambahCepat10 = 10;
  Ref<AudioSource> sfxBerhasilBeli;
  Ref<AudioSource> sfxGagalBeli;

  // Buys `jumlah` pieces; false when the purchase was refused.
  bool BeliItem(const ItemData* item, std::int32_t jumlah);
  // Whether the item, money and stack checks of a purchase would pass, without buying.
  bool BisaBeli(const ItemData* item, std::int32_t jumlah);
  // The goods of one tab, in order: sold, not the watering can.
  std::vector<ItemAsset> AmbilBarangPerKategori(KategoriToko tab) const;

  // Developer quick add: every food-and-drink item for free.
  void TambahSemuaMakananMinumanSebatPlus5() { TambahSemuaKategoriMakanan(jumlahTambahCepat5); }
  void TambahSemuaMakananMinumanSebatPlus10() { TambahSemuaKategoriMakanan(jumlahTambahCepat10); }
  void InspectorTambahSemuaMakananMinumanSebat5() { TambahSemuaKategoriMakanan(jumlahTambahCepat5); }
  void InspectorTambahSemuaMakananMinumanSebat10() { TambahSemuaKategoriMakanan(jumlahTambahCepat10); }
  void TambahSemuaKategoriMakanan(std::int32_t jumlahPerItem);

  void PlayBerhasilBeli();
  void PlayGagalBeli();

 private:
  MoneyManager* CariMoneyManager();
  bool Gagal();
};

}  // namespace palmgrove
