#pragma once
// One place for the small values other parts keep in the encrypted store: the number of fruit
// bunches on the truck bed (with a change event), the player's vitals and the play-time clock.
// The class is also the persistent saver object, made on first use when the scene has none.

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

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

  // Saver settings (the periodic save itself belongs to the saver's own step).
  bool autoSaveAktif = true;
  float autoSaveInterval = 60;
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
  static void SaveDaySystem(float totalPlaytimeSeconds, int currentDay);
  static void LoadDaySystem(float& totalPlaytimeSeconds, int& currentDay);

  void Awake() override;
  void OnDestroy() override;

 private:
  static bool DebugOn();
  static inline Ref<SaveManagerPrefs> instance_;
};

}  // namespace palmgrove
