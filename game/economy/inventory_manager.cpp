/*
 * Keeps the player's item counts in memory by id, changes them within the stack limits and writes
 * them to the preferences with a checksum. Awake turns the catalogue into lookup tables with zero
 * counts; the saved counts are then read once, at Start or at the first call that needs them.
 * Adding, removing and using items change memory and raise events, while storage is written by
 * Simpan and cleared by a reset. The watering can is kept out of the stored counts; its figure
 * comes live from the tool.
 */
#include "game/economy/inventory_manager.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/secure_prefs.h"
#include "game/core/sfx.h"
#include "game/core/single_instance.h"
#include "game/missions/mission_manager.h"
#include "game/player/player_stats.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

namespace {
// Takes a 64-bit count so that a sum can be clamped before it is narrowed. MaxStack is at least 1,
// so the bounds are never reversed, which std::clamp requires.
std::int32_t ClampCount(std::int64_t count, const ItemData& item) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, item.MaxStack()));
}

// One item's share of the checksum; the shares add up with two's-complement wrap-around.
std::uint32_t ChecksumShare(std::string_view itemId, std::int32_t count) {
  // Both factors are unsigned because signed overflow would be undefined. A weight of 1000 with
  // count 3 gives 3000, and a count of 0 adds nothing.
  return static_cast<std::uint32_t>(InventoryManager::BobotChecksum(itemId)) * static_cast<std::uint32_t>(count);
}

// A cigarette or a stamina item fills stamina whatever its restore value; food and drink fill
// the hunger-and-thirst meter.
void TerapkanEfek(const ItemData& item, PlayerStats& stats) {
  if (item.tipeRestore == TipeRestore::Stamina || item.kategori == KategoriItem::Rokok) {
    stats.RefillStamina();
    if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::Merokok, 1);
  } else if (item.tipeRestore == TipeRestore::Minum) {
    stats.Drink(item.NilaiRestore());
  } else {
    stats.Eat(item.NilaiRestore());
  }
}
}  // namespace

std::uint16_t InventoryManager::BobotChecksum(std::string_view itemId) {
  // FNV-1a over the id's bytes: fixed constants, so stored checksums stay valid across builds.
  std::uint32_t hash = 2166136261u;
  for (const char c : itemId) {
    // The cast keeps bytes from 0x80 up positive where char is signed: 0xC3 enters as 195, not as
    // -61, so the hash is the same on both kinds of platform.
    hash ^= static_cast<unsigned char>(c);
    hash *= 16777619u;
  }
  return static_cast<std::uint16_t>(hash & 0xFFFFu);
}

void InventoryManager::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) return;
  BangunLookup();
}

void InventoryManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void InventoryManager::Start() { EnsureLoaded(); }

// Other components may add, remove or save before this one's first frame: the stored counts are
// read before the first of them, so nothing is ever saved over counts not yet loaded.
void InventoryManager::EnsureLoaded() {
  if (!loaded_) MuatDariSave();
}

// Must run before the counts are loaded, because it sets them all to 0. The first entry with an id
// wins in all three containers, and empty catalogue places are skipped.
void InventoryManager::BangunLookup() {
  jumlahItem.clear();
  itemLookup.clear();
  itemUnik_.clear();
  for (const ItemAsset& item : daftarItem) {
    if (!item) continue;
    if (itemLookup.contains(item->itemId)) {
      Log::Warning("[InventoryManager] Duplikat itemId: " + item->itemId + ". Item kedua diabaikan.");
      continue;
    }
    itemLookup.emplace(item->itemId, item);
    jumlahItem.emplace(item->itemId, 0);
    itemUnik_.push_back(item);
  }
  if (showDebug) Log::Info(Format("[InventoryManager] {0} item terdaftar.", itemUnik_.size()));
}

const ItemData* InventoryManager::AmbilData(std::string_view itemId) const { return AmbilAsset(itemId).get(); }

ItemAsset InventoryManager::AmbilAsset(std::string_view itemId) const {
  if (itemId.empty()) return nullptr;
  const auto it = itemLookup.find(itemId);
  return it == itemLookup.end() ? nullptr : it->second;
}

const ItemData* InventoryManager::ItemTersimpan(std::string_view itemId) const {
  const ItemData* item = AmbilData(itemId);
  return item && !item->adalahPenyiram ? item : nullptr;
}

std::int32_t InventoryManager::AmbilJumlah(std::string_view itemId) {
  const ItemData* item = AmbilData(itemId);
  if (!item) return 0;
  if (item->adalahPenyiram) return AmbilPersenPenyiram();
  EnsureLoaded();
  const auto it = jumlahItem.find(itemId);
  return it == jumlahItem.end() ? 0 : it->second;
}

// The can's count is its live water level, rounded halves to even (50.5 gives 50).
std::int32_t InventoryManager::AmbilPersenPenyiram() const {
  const WateringTool* can = wateringTool.get();
  return can ? Mathf::RoundToInt(can->GetCurrentWaterPercent()) : 0;
}

bool InventoryManager::TambahItem(std::string_view itemId, std::int32_t jumlah) {
  if (jumlah <= 0 || itemId.empty()) return false;
  const ItemData* item = AmbilData(itemId);
  if (!item) {
    Log::Warning("[InventoryManager] ItemId tidak ditemukan: " + std::string(itemId));
    return false;
  }
  if (item->adalahPenyiram) {
    Log::Warning("[InventoryManager] Penyiram tidak bisa ditambah manual. Gunakan Sumur.");
    return false;
  }
  EnsureLoaded();
  std::int32_t& count = jumlahItem[item->itemId];
  const std::int32_t before = count;
  // The sum is formed in 64 bits so a large amount cannot overflow. With a limit of 99, 95 held
  // and 10 added, the sum 105 becomes 99: the call succeeds and logs +4, and the excess is
  // dropped. At 99 already, before equals after and the call fails without an event.
  const std::int32_t after = ClampCount(static_cast<std::int64_t>(before) + jumlah, *item);
  if (after == before) {
    Log::Warning(Format("[InventoryManager] {0} sudah penuh ({1}).", item->namaItem, item->MaxStack()));
    return false;
  }
  count = after;
  RaiseChange(item->itemId);
  if (showDebug) {
    Log::Info(Format("[InventoryManager] +{0} {1} → total {2}", after - before, item->namaItem, after));
  }
  return true;
}

bool InventoryManager::KurangiItem(std::string_view itemId, std::int32_t jumlah) {
  if (jumlah <= 0) return false;
  const ItemData* item = ItemTersimpan(itemId);
  if (!item) return false;
  EnsureLoaded();
  std::int32_t& count = jumlahItem[item->itemId];
  if (count < jumlah) {
    Log::Warning(Format("[InventoryManager] {0} tidak cukup ({1} < {2}).", item->namaItem, count, jumlah));
    return false;
  }
  count -= jumlah;
  // Copied before the events, whose listeners may change the count that the reference points at.
  const std::int32_t after = count;
  RaiseChange(item->itemId);
  if (showDebug) Log::Info(Format("[InventoryManager] -{0} {1} → total {2}", jumlah, item->namaItem, after));
  return true;
}

// The checks all come before the effect, so a refusal leaves both the vitals and the count as they
// were.
bool InventoryManager::GunakanItem(std::string_view itemId) {
  const ItemData* item = AmbilData(itemId);
  if (!item) return false;
  if (!item->BisaDiGunakan()) {
    Log::Warning("[InventoryManager] " + item->namaItem + " tidak bisa digunakan.");
    return false;
  }
  if (AmbilJumlah(itemId) <= 0) {
    Log::Warning("[InventoryManager] " + item->namaItem + " habis.");
    if (SFX* sfx = SFX::Instance()) sfx->PlayGagal();
    return false;
  }
  PlayerStats* stats = CariPlayerStats();
  if (!stats) {
    Log::Error("[InventoryManager] PlayerStats tidak ditemukan!");
    return false;
  }
  TerapkanEfek(*item, *stats);
  KurangiItem(item->itemId, 1);
  if (SFX* sfx = SFX::Instance()) sfx->PlayEat();
  if (showDebug) {
    Log::Info(Format("[InventoryManager] Menggunakan {0} (Daya Tahan +{1:F0})", item->namaItem, item->NilaiRestore()));
  }
  return true;
}

PlayerStats* InventoryManager::CariPlayerStats() {
  if (!playerStats) playerStats = FindObjectOfType<PlayerStats>();
  return playerStats.get();
}

void InventoryManager::SetJumlah(std::string_view itemId, std::int32_t jumlah) {
  const ItemData* item = ItemTersimpan(itemId);
  if (!item) return;
  // Loading first matters here: a load that came later would overwrite the value just set.
  EnsureLoaded();
  jumlahItem[item->itemId] = ClampCount(jumlah, *item);
}

void InventoryManager::RaiseChange(const std::string& itemId) {
  OnItemBerubah.Invoke(itemId);
  OnInventoryBerubah.Invoke();
}

std::string InventoryManager::Key(std::string_view suffix) const { return saveKeyPrefix + std::string(suffix); }

// Counts are clamped again here, and the checksum is summed from the very values written, so a
// load with the same catalogue computes the same total. This walks in id order and loading in
// catalogue order, but wrap-around addition gives one result in any order.
void InventoryManager::Simpan() {
  EnsureLoaded();
  std::uint32_t checksum = 0;
  for (auto& [itemId, count] : jumlahItem) {
    const ItemData* item = ItemTersimpan(itemId);
    if (!item) continue;
    count = ClampCount(count, *item);
    SecurePrefs::SetInt(Key(itemId), count);
    checksum += ChecksumShare(itemId, count);
  }
  const auto stored = static_cast<std::int32_t>(checksum);
  SecurePrefs::SetInt(Key(CHECKSUM_KEY), stored);
  SecurePrefs::Save();
  if (showDebug) {
    PlayerPrefs::WhenStored([stored] { Log::Info(Format("[InventoryManager] Inventory disimpan. Checksum: {0}", stored)); });
  }
}

void InventoryManager::MuatDariSave() {
  // Set before anything else because the event below can make listeners ask for counts;
  // EnsureLoaded would otherwise start the load again from within itself.
  loaded_ = true;
  const std::int32_t storedChecksum = SecurePrefs::GetInt(Key(CHECKSUM_KEY), 0);
  std::uint32_t computed = 0;
  bool adaData = false;
  // Each id once, even when the catalogue lists it twice: a duplicate must not fail the check.
  for (const ItemAsset& item : itemUnik_) {
    if (item->adalahPenyiram) continue;
    const std::int32_t count = ClampCount(SecurePrefs::GetInt(Key(item->itemId), 0), *item);
    jumlahItem[item->itemId] = count;
    adaData = adaData || count > 0;
    computed += ChecksumShare(item->itemId, count);
  }
  // The sum is cast to signed because the store holds an int: 0xFFFFFFFF is compared as -1. A
  // missing checksum reads as 0 and is not compared. On a mismatch the reset raises the change
  // event itself, hence the early return.
  if (antiCheatAktif && adaData && storedChecksum != 0 && storedChecksum != static_cast<std::int32_t>(computed)) {
    Log::Warning("[InventoryManager] ⚠ CHECKSUM MISMATCH! Kemungkinan data dimanipulasi. Reset inventory.");
    ResetSemuaItem();
    return;
  }
  OnInventoryBerubah.Invoke();
  if (showDebug) {
    Log::Info(std::string("[InventoryManager] Inventory dimuat dari save. ") + (adaData ? "Ada data" : "Kosong"));
  }
}

// Deletes the keys instead of writing zeros; a missing key loads as 0, so the result is the same.
// loaded_ is set so that a later call does not read the save again, and the one general event goes
// out after everything is cleared.
void InventoryManager::ResetSemuaItem() {
  loaded_ = true;
  for (const ItemAsset& item : itemUnik_) {
    if (item->adalahPenyiram) continue;
    jumlahItem[item->itemId] = 0;
    SecurePrefs::DeleteKey(Key(item->itemId));
  }
  SecurePrefs::DeleteKey(Key(CHECKSUM_KEY));
  SecurePrefs::Save();
  OnInventoryBerubah.Invoke();
  if (showDebug) Log::Info("[InventoryManager] Semua item direset ke 0.");
}

}  // namespace palmgrove
