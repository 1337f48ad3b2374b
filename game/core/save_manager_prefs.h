#pragma once
// One place for the small values other parts keep in the encrypted store: the number of fruit
// bunches on the truck bed (with a change event), the player's vitals and the play-time clock.
// The class is also the persistent saver object, made on first use when the scene has none: it
// writes the item counts, the money, the can's water level and the tool levels every minute of
// game time, when the application is paused, at exit and on request (the shop saves after every
// purchase), and it tells the player with a toast when the preference store cannot write.

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class InventoryManager;
class MoneyManager;
class WateringTool;

class SaveManagerPrefs : public Behaviour {
 public:
  static constexpr const char* FRUIT_COUNT_KEY = "jumlah_buah";
  static constexpr const char* PLAYER_STAMINA_KEY = "stamina_pemain";
  static constexpr const char* PLAYER_HUNGER_THIRST_KEY = "lapar_haus_pemain";
  static constexpr const char* PLAYER_STRENGTH_LEVEL_KEY = "level_kekuatan_pemain";
  static constexpr const char* PLAYER_STRENGTH_POWER_KEY = "daya_kekuatan_pemain";
  static constexpr const char* TOTAL_PLAYTIME_SECONDS_KEY = "total_waktu_main_detik";
  static constexpr const char* DAY_COUNT_KEY = "jumlah_hari_berjalan";
  static constexpr const char* WATER_PERCENT_KEY = "persen_air_penyiram";
  // The toast whenever the preference store cannot write.
  static constexpr const char* GAGAL_SIMPAN_TEXT = "Gagal menyimpan! Progres tidak tersimpan.";

  bool autoSaveAktif = true;
  float autoSaveInterval = 60;             // seconds of game time; also the delay of the first save
  Ref<InventoryManager> inventoryManager;  // else the live item store, looked up at every save
  Ref<MoneyManager> moneyManager;          // else the scene's money manager, likewise
  Ref<WateringTool> wateringTool;          // else found by a scene-wide search, likewise
  bool showDebug = true;

  // Raised with the new count after every SaveFruitCount.
  static inline Event<int> OnFruitCountChanged;

  // The registered saver; made (object "SaveManagerPrefs", kept across scenes) when none exists.
  static SaveManagerPrefs* Instance();

  static void SaveFruitCount(int jumlah);
  static int LoadFruitCount();
  static void SavePlayerStats(float stamina, float laparHaus, int levelKekuatan, float dayaKekuatan);
  static void LoadPlayerStats(float& stamina, float& laparHaus, int& levelKekuatan, float& dayaKekuatan);
  static bool HasSavedPlayerStats();
  static void ResetPlayerStats();
  // The play time is kept in double precision, stored and read as the same text a float is.
  static void SaveDaySystem(double totalPlaytimeSeconds, int currentDay);
  static void LoadDaySystem(double& totalPlaytimeSeconds, int& currentDay);

  void Awake() override;
  void Start() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // Writes the item counts with their checksum, the money, the can's water level and the tool
  // levels, then flushes the store once.
  void Save();
  // Reads the item counts, the money (then the server's) and the tool levels back.
  void Load();

 private:
  void CariReferensi();
  void AutoSave();
  static bool DebugOn();
  Subscription flushFailed_ = 0;
  static inline Ref<SaveManagerPrefs> instance_;
};

}  // namespace palmgrove
