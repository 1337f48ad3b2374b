#include "game/economy/toko_manager.h"

#include <algorithm>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/notification_ui.h"
#include "game/core/save_manager_prefs.h"
#include "game/economy/inventory_manager.h"
#include "game/economy/money_manager.h"
#include "game/missions/mission_manager.h"
#include "game/online/discord_hook_manager.h"

namespace palmgrove {

namespace {
bool DijualDiToko(const ItemData& item) { return item.dijualDiToko && !item.adalahPenyiram; }

void Toast(const std::string& message) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(message);
}

// What `jumlah` pieces cost; exact in 64 bits for any count and price.
std::int64_t TotalHarga(const ItemData& item, std::int32_t jumlah) {
  return static_cast<std::int64_t>(jumlah) * item.Harga();
}
}  // namespace

MoneyManager* TokoManager::CariMoneyManager() {
  if (!moneyManager) moneyManager = MoneyManager::Instance();
  return moneyManager.get();
}

bool TokoManager::Gagal() {
  PlayGagalBeli();
  return false;
}

bool TokoManager::BeliItem(const ItemData* item, std::int32_t jumlah) {
  if (jumlah <= 0 || !item) return false;
  if (!DijualDiToko(*item)) {
    if (showDebug) Log::Warning("[TokoManager] " + item->namaItem + " tidak dijual di toko.");
    return Gagal();
  }
  MoneyManager* money = CariMoneyManager();
  if (!money) {
    Log::Error("[TokoManager] MoneyManager tidak ditemukan!");
    return Gagal();
  }
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory) {
    Log::Error("[TokoManager] InventoryManager tidak ditemukan!");
    return Gagal();
  }
  const std::int64_t total = TotalHarga(*item, jumlah);
  if (!money->HasEnoughMoney(total)) {
    if (showDebug) {
      Log::Warning(Format("[TokoManager] Uang tidak cukup! Butuh Rp{0:N0}, punya Rp{1:N0}", total, money->GetMoney()));
    }
    Toast("Uang kurang!");
    return Gagal();
  }
  const std::int32_t dimiliki = inventory->AmbilJumlah(item->itemId);
  if (static_cast<std::int64_t>(dimiliki) + jumlah > item->MaxStack()) {
    if (showDebug) {
      Log::Warning(Format("[TokoManager] {0} sudah penuh ({1}/{2}).", item->namaItem, dimiliki, item->MaxStack()));
    }
    Toast(item->namaItem + " sudah penuh!");
    return Gagal();
  }
  // The money, the goods with their checksum and the mission progress of one purchase reach
  // the store in one transaction: a crash keeps all of them or none.
  PrefsBatch batch;
  // A free item costs nothing to spend (the money manager refuses a debit of 0).
  if (total > 0 && !money->SpendMoney(total)) return Gagal();
  if (!inventory->TambahItem(item->itemId, jumlah)) {
    // Money handed back is not money earned.
    if (total > 0) money->RefundMoney(total);
    Log::Warning("[TokoManager] Gagal menambah item, uang dikembalikan.");
    return Gagal();
  }
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::BeliBarang, jumlah);
  // Paid out of the balance, so the total fits its 32 bits.
  DiscordHookManager::SendBuyItemMessage(item->namaItem, jumlah, static_cast<std::int32_t>(total));
  SaveManagerPrefs::Instance()->Save();
  // The purchase stands, but a store that cannot write has told the player so: nothing here
  // may claim a success over that.
  if (batch.Commit() == FlushResult::Failed) return true;
  if (showDebug) {
    Log::Info(Format("[TokoManager] Berhasil membeli {0}x {1} seharga Rp{2:N0}", jumlah, item->namaItem, total));
  }
  Toast(Format("Pembelian {0} berhasil sebanyak {1}", item->namaItem, jumlah));
  PlayBerhasilBeli();
  return true;
}

bool TokoManager::BisaBeli(const ItemData* item, std::int32_t jumlah) {
  if (!item || !DijualDiToko(*item)) return false;
  MoneyManager* money = CariMoneyManager();
  if (!money || !money->HasEnoughMoney(TotalHarga(*item, jumlah))) return false;
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory) return false;
  return static_cast<std::int64_t>(inventory->AmbilJumlah(item->itemId)) + jumlah <= item->MaxStack();
}

std::vector<ItemAsset> TokoManager::AmbilBarangPerKategori(KategoriToko tab) const {
  std::vector<ItemAsset> barang;
  for (const ItemAsset& item : daftarBarang) {
    if (item && DijualDiToko(*item) && item->kategoriToko == tab) barang.push_back(item);
  }
  return barang;
}

void TokoManager::TambahSemuaKategoriMakanan(std::int32_t jumlahPerItem) {
  if (jumlahPerItem <= 0) return;
  InventoryManager* inventory = InventoryManager::Instance();
  if (!inventory) {
    Log::Error("[TokoManager] InventoryManager tidak ditemukan untuk quick add.");
    return;
  }
  std::int64_t ditambah = 0;
  for (const ItemAsset& item : AmbilBarangPerKategori(KategoriToko::MakananMinuman)) {
    const std::int32_t ruang = item->MaxStack() - std::max(0, inventory->AmbilJumlah(item->itemId));
    const std::int32_t jumlah = std::min(jumlahPerItem, ruang);
    if (jumlah > 0 && inventory->TambahItem(item->itemId, jumlah)) ditambah += jumlah;
  }
  if (ditambah > 0) SaveManagerPrefs::Instance()->Save();
  if (showDebug) {
    Log::Info(Format("[TokoManager] Quick add Makanan/Minuman/Sebat selesai. Total item ditambah: {0}", ditambah));
  }
}

void TokoManager::PlayBerhasilBeli() {
  if (sfxBerhasilBeli) sfxBerhasilBeli->Play();
}

void TokoManager::PlayGagalBeli() {
  if (sfxGagalBeli) sfxGagalBeli->Play();
}

}  // namespace palmgrove
