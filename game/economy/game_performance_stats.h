#pragma once
// The lifetime statistics: five counters kept in the encrypted store (money earned, bunches
// sold, bunches lost off the truck, bunches saved from and stolen by rats) and an eight-line
// statistics text that also shows live figures (loose bunches in the world, palm trees, the
// money now). The game reports through the static record operations, which find the statistics
// themselves and do nothing while there are none.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class GamePerformanceStats : public Behaviour {
 public:
  static constexpr const char* KEY_TOTAL_UANG_DIDAPAT = "stats_total_uang_didapat";
  static constexpr const char* KEY_TOTAL_BUAH_TERJUAL = "stats_total_buah_terjual";
  static constexpr const char* KEY_TOTAL_BUAH_JATUH_KIRIM = "stats_total_buah_jatuh_kirim";
  static constexpr const char* KEY_TOTAL_BUAH_DICEGAH_TIKUS = "stats_total_buah_dicegah_tikus";
  static constexpr const char* KEY_TOTAL_BUAH_DICURI_TIKUS = "stats_total_buah_dicuri_tikus";

  Ref<Text> statsText;            // receives the statistics text; optional
  std::string fruitTag = "buah";  // the loose bunches counted live
  bool autoRefresh = true;
  float refreshInterval = 0.5f;  // s of game time between redraws (at least 0.1)
  bool dontDestroyOnLoad = true;
  bool showDebugLog = false;

  // Live, at the last redraw.
  std::int32_t jumlahTotalBuahTagBuah = 0;
  std::int32_t totalPohonSawitSekarang = 0;
  std::int32_t totalUangSekarang = 0;
  // Stored; they stop at the largest 32-bit value.
  std::int32_t totalUangDidapat = 0;
  std::int32_t totalBerhasilMenjualBuah = 0;
  std::int32_t totalBuahJatuhSaatMengirim = 0;
  std::int32_t totalBerhasilCegahTikusAmbilBuah = 0;
  std::int32_t totalTikusBerhasilMalingBuah = 0;

  // The registered statistics, without searching the scene.
  static GamePerformanceStats* Instance() { return instance_.get(); }

  // Each adds a positive amount to its counter (0 or less does nothing), stores all five and
  // redraws.
  static void RecordMoneyGained(std::int32_t amount);              // every credit of money earned
  static void RecordFruitsSold(std::int32_t count);                // the factory's sell point
  static void RecordFruitsFellDuringDelivery(std::int32_t count);  // a bunch lost off the truck bed
  static void RecordFruitsPreventedFromRat(std::int32_t count);
  static void RecordFruitsStolenByRat(std::int32_t count);

  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The palm trees in the scene now (also kept in totalPohonSawitSekarang).
  std::int32_t GetTotalPohonSawitSekarang();
  // Takes the live figures again and rewrites the statistics text.
  void RefreshAndRender();
  // The five stored counters back to 0, stored, redrawn.
  void ResetStats();
  // The eight lines, as the statistics text shows them.
  std::string BuildStatsText() const;

 private:
  static void RecordIn(std::int32_t GamePerformanceStats::*counter, std::int32_t amount);
  void LoadStats();
  void SaveStats();

  float refreshTimer_ = 0;
  Subscription fruitCountChanged_ = 0;
  static inline Ref<GamePerformanceStats> instance_;
};

}  // namespace palmgrove
