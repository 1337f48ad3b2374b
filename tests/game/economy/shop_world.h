/*
 * Builds a scene in which buying can be tested from end to end without the real farm. Catalogue
 * makes the items through Item, and BuildShopWorld hands them to both the item store and the shop,
 * so the two work on the same shared objects. Sounds, toast and mission are created along the way
 * and wired to the components that use them. The returned ShopWorld gives tests direct pointers to
 * the parts, and it is ready for use once the caller has stepped a frame.
 */
#pragma once
// A small shop world for the economy tests: money, the item store with a short catalogue, the
// shop with its sounds, a toast label and a buying mission, through their first frame.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/ui/text.h"
#include "game/core/notification_ui.h"
#include "game/core/sfx.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/item_data.h"
#include "game/economy/money_manager.h"
#include "game/economy/toko_manager.h"
#include "game/missions/mission_manager.h"

namespace economy_test {

using palmgrove::ItemAsset;
using palmgrove::ItemData;
using palmgrove::KategoriItem;
using palmgrove::KategoriToko;
using palmgrove::TipeRestore;

// Fields not set here keep ItemData's defaults. The edit callback runs last, so it can override
// whatever was filled in before it, including the shop tab.
inline ItemAsset Item(const std::string& id, const std::string& name, KategoriItem kategori,
                      const std::function<void(ItemData&)>& edit = {}) {
  auto item = std::make_shared<ItemData>();
  item->itemId = id;
  item->namaItem = name;
  item->kategori = kategori;
  // Only seedlings go to the seedling tab; every other category lands under food and drink. Tools
  // do too, so the axe and the watering can are kept out of that tab by the sale rules and not by
  // their tab.
  item->kategoriToko = kategori == KategoriItem::BibitSawit ? KategoriToko::BibitSawit : KategoriToko::MakananMinuman;
  if (edit) edit(*item);
  return item;
}

// The catalogue most tests use: a seedling at 5000 (limit 99), water at 3000 (with an icon), bread at 6000,
// a cigarette at 10000, an axe that is not sold, and the watering can.
struct Catalogue {
  // No edit is given, so the price of 5000 and the limit of 99 are ItemData's defaults. Changing
  // those defaults would shift the sums in the tests.
  ItemAsset bibit = Item("bibit_sawit", "Bibit Sawit", KategoriItem::BibitSawit);
  ItemAsset air = Item("air_mineral", "Air Mineral", KategoriItem::Minuman, [](ItemData& i) {
    i.harga = 3000;
    i.icon = "icon_air";
    i.tipeRestore = TipeRestore::Minum;
    i.nilaiRestore = 20;
  });
  ItemAsset roti = Item("roti_manis", "Roti Manis", KategoriItem::Makanan, [](ItemData& i) {
    i.harga = 6000;
    i.nilaiRestore = 25;
  });
  // The limit of 12 is far below the default, so a full stack is quick to set up.
  ItemAsset rokok = Item("rokok_kretek", "Rokok Kretek", KategoriItem::Rokok, [](ItemData& i) {
    i.harga = 10000;
    i.maxStack = 12;
  });
  // Listed among the goods but marked as not for sale, which shows that a place in the list is not
  // enough to be bought.
  ItemAsset kapak = Item("kapak", "Kapak", KategoriItem::Alat, [](ItemData& i) {
    i.dijualDiToko = false;
    i.maxStack = 1;
  });
  // Its sale flag is left alone, so the watering-can flag is what has to keep it from being sold.
  ItemAsset penyiram = Item("penyiram", "Penyiram Air", KategoriItem::Alat, [](ItemData& i) {
    i.adalahPenyiram = true;
    i.maxStack = 100;
  });
  std::vector<ItemAsset> all() const { return {bibit, air, roti, rokok, kapak, penyiram}; }
};

// The pointers do not own anything. They belong to one built scene, so after a restart a test has
// to build a new world before using them again.
struct ShopWorld {
  palmgrove::MoneyManager* money = nullptr;
  palmgrove::InventoryManager* inventory = nullptr;
  palmgrove::TokoManager* shop = nullptr;
  palmgrove::MissionManager* missions = nullptr;
  engine::Text* toast = nullptr;
  engine::AudioSource* berhasil = nullptr;
  engine::AudioSource* gagal = nullptr;
  engine::AudioSource* sfxGagal = nullptr;  // the interface sound set's failure sound
};

// Builds the world; the caller steps the first frame. `goods` defaults to the catalogue.
inline ShopWorld BuildShopWorld(const std::vector<ItemAsset>& catalogue, int uangAwal,
                                const std::vector<ItemAsset>* goods = nullptr) {
  using namespace engine;
  using namespace palmgrove;
  ShopWorld w;
  BuildScope build;
  w.money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([&](MoneyManager& m) {
    m.uangAwal = uangAwal;
    m.showDebug = true;
  });
  // This list decides what the store accepts. An item passed in goods but absent here can be
  // offered by the shop and still not be stored.
  w.inventory = CreateGameObject("InventoryManager")->AddComponent<InventoryManager>([&](InventoryManager& i) {
    i.daftarItem = catalogue;
  });
  auto beliBarang = std::make_shared<MissionData>();
  beliBarang->missionId = "mission_beli";
  beliBarang->tipeMisi = MissionType::BeliBarang;
  // Far above what the tests buy, so the progress can be read as a plain count of pieces bought.
  beliBarang->targetProgress = 1000;
  w.missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& m) {
    m.daftarMisi = {beliBarang};
  });
  GameObject* toastObject = CreateGameObject("Notification");
  w.toast = toastObject->AddComponent<Text>();
  toastObject->AddComponent<NotificationUI>([&](NotificationUI& n) { n.notifText = w.toast; });
  GameObject* sfxObject = CreateGameObject("SFX");
  w.sfxGagal = sfxObject->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = AudioClip::Silent("gagal", 0.5f);
    s.playOnAwake = false;
  });
  sfxObject->AddComponent<SFX>([&](SFX& s) { s.gagal = w.sfxGagal; });
  GameObject* shopObject = CreateGameObject("TokoManager");
  // Adds a half-second silent clip that does not start by itself, so isPlaying turns true only
  // when something has played it.
  auto source = [&](const char* name) {
    return shopObject->AddComponent<AudioSource>([name](AudioSource& s) {
      s.clip = AudioClip::Silent(name, 0.5f);
      s.playOnAwake = false;
    });
  };
  w.berhasil = source("berhasil");
  w.gagal = source("gagal");
  w.shop = shopObject->AddComponent<TokoManager>([&](TokoManager& t) {
    // A null goods pointer means the whole catalogue, while a pointer to an empty list gives a
    // shop with nothing in it.
    t.daftarBarang = goods ? *goods : catalogue;
    t.sfxBerhasilBeli = w.berhasil;
    t.sfxGagalBeli = w.gagal;
  });
  return w;
}

}  // namespace economy_test
