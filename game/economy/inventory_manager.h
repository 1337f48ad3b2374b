#pragma once
// How many of each catalogue item the player owns. Every count stays within its item's stack
// limit; using food, drink or a cigarette applies its effect to the player's vitals. The counts
// are kept in the encrypted store with a checksum that is verified when they are loaded.
//
// The watering can is a catalogue item whose count is never stored: it reads the can's water
// level, and it can be neither added nor removed here.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/economy/item_data.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerStats;
class WateringTool;

class InventoryManager : public Behaviour {
 public:
  static constexpr const char* CHECKSUM_KEY = "Checksum";

  // The catalogue; its order is the display order of the inventory screen.
  std::vector<ItemAsset> daftarItem;
  Ref<PlayerStats> playerStats;    // receives the effects of used items; else found in the scene
  Ref<WateringTool> wateringTool;  // the can whose water percent stands as its item count
  std::string saveKeyPrefix = "Inv_";
  bool antiCheatAktif = true;  // verify the checksum when loading
  bool showDebug = true;

  Event<std::string> OnItemBerubah;  // one item's count changed (its id)
  Event<> OnInventoryBerubah;        // the counts changed

  // The live store; none when the scene has none.
  static InventoryManager* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Catalogue lookup; none for an empty or unknown id.
  const ItemData* AmbilData(std::string_view itemId) const;
  ItemAsset AmbilAsset(std::string_view itemId) const;
  // The count; the watering can's water percent; 0 for an empty or unknown id.
  std::int32_t AmbilJumlah(std::string_view itemId);
  // The watering can's water level as a whole percent.
  std::int32_t AmbilPersenPenyiram() const;
  const std::vector<ItemAsset>& AmbilSemuaItem() const { return daftarItem; }

  // Adds up to the stack limit; false when nothing could be added.
  bool TambahItem(std::string_view itemId, std::int32_t jumlah);
  // Removes when enough is held; false otherwise.
  bool KurangiItem(std::string_view itemId, std::int32_t jumlah);
  // Uses one piece of food, drink or a cigarette.
  bool GunakanItem(std::string_view itemId);
  // Sets a count silently (no event, nothing written), clamped to the stack limit.
  void SetJumlah(std::string_view itemId, std::int32_t jumlah);

  void Simpan();
  void MuatDariSave();
  void ResetSemuaItem();

  // The checksum weight of an item id: a 16-bit hash that is the same in every run and build.
  static std::uint16_t BobotChecksum(std::string_view itemId);

 private:
  void BangunLookup();
  PlayerStats* CariPlayerStats();
  void EnsureLoaded();
  // The catalogue entry of a stored count (not the watering can), or none.
  const ItemData* ItemTersimpan(std::string_view itemId) const;
  void RaiseChange(const std::string& itemId);
  std::string Key(std::string_view suffix) const;

  std::map<std::string, std::int32_t, std::less<>> jumlahItem;
  std::map<std::string, ItemAsset, std::less<>> itemLookup;
  // The catalogue in order with duplicate ids left out: what loading and resetting walk.
  std::vector<ItemAsset> itemUnik_;
  bool loaded_ = false;
  static inline Ref<InventoryManager> instance_;
};

}  // namespace palmgrove
