/*
 * Counts lifetime results, keeps them in SecurePrefs and shows them in one text together with
 * figures taken live from the scene. The first instance to wake registers itself and loads the
 * counters. Static record calls go through RecordIn, which adds, saves and redraws. Redraws also
 * come from the fruit count event and from a timer in Update, and all of them pass through
 * RefreshAndRender, which updates the live fields before the text is built from them.
 */
#include "game/economy/game_performance_stats.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/economy/money_manager.h"
#include "game/plantation/temp_palm_tree_marker.h"

namespace palmgrove {

namespace {
constexpr float kMinRefreshInterval = 0.1f;  // s, as the editor holds it

// Caps a container size before narrowing it, so a huge size cannot turn negative.
std::int32_t Count(std::size_t n) {
  return static_cast<std::int32_t>(std::min<std::size_t>(n, std::numeric_limits<std::int32_t>::max()));
}
}  // namespace

// Registered at creation, so that a later copy sees it; the counters are read at once.
void GamePerformanceStats::Awake() {
  // A second copy destroys its whole game object and returns before loading, so the registered
  // instance and its counters stay in charge.
  if (instance_ && instance_.get() != this) {
    Destroy(&gameObject());
    return;
  }
  instance_ = this;
  // Loaded before any redraw from OnEnable, so the text does not start with zeros in place of the
  // stored totals.
  LoadStats();
  if (dontDestroyOnLoad) DontDestroyOnLoad(&gameObject());
}

void GamePerformanceStats::OnDestroy() {
  // Only the registered instance clears the reference; a rejected copy being destroyed must leave
  // it alone.
  if (instance_.get() == this) instance_.reset();
}

void GamePerformanceStats::OnEnable() {
  // The event's count is ignored, because the redraw counts the tagged objects itself. The
  // listener holds the bare this pointer, so OnDisable has to remove it before the object goes
  // away.
  fruitCountChanged_ = SaveManagerPrefs::OnFruitCountChanged.Add([this](int) { RefreshAndRender(); });
  // Brings the text up to date at once, as fruit events were not heard while the component was
  // disabled.
  RefreshAndRender();
}

void GamePerformanceStats::OnDisable() {
  SaveManagerPrefs::OnFruitCountChanged.Remove(fruitCountChanged_);
  fruitCountChanged_ = 0;
}

void GamePerformanceStats::Update() {
  if (!autoRefresh) return;
  refreshTimer_ += Time::deltaTime();
  // An interval of 0 or below still waits 0.1 s, so the scene searches of a redraw do not run
  // every frame.
  if (refreshTimer_ < std::max(kMinRefreshInterval, refreshInterval)) return;
  // Restarts from 0 and drops the excess: with an interval of 0.5 and frames of 0.2 s, each redraw
  // comes at 0.6.
  refreshTimer_ = 0;
  RefreshAndRender();
}

// --- the counters --------------------------------------------------------------------------

void GamePerformanceStats::RecordIn(std::int32_t GamePerformanceStats::*counter, std::int32_t amount) {
  // Rejecting 0 and negative amounts keeps the counters from shrinking and avoids a pointless save
  // and redraw.
  if (amount <= 0) return;
  // The registered instance is tried first, and the scene is searched only when there is none.
  GamePerformanceStats* stats = Instance();
  if (!stats) stats = FindObjectOfType<GamePerformanceStats>();
  if (!stats) return;
  // Counters never wrap: they stop at the largest 32-bit value.
  const std::int64_t sum = static_cast<std::int64_t>(stats->*counter) + amount;
  // The member pointer selects which counter to change, so all five record calls share this code.
  // From 2147483600, adding 100 gives 2147483700 in 64 bits, and 2147483647 is kept.
  stats->*counter = static_cast<std::int32_t>(std::min<std::int64_t>(sum, std::numeric_limits<std::int32_t>::max()));
  // Saved on every record, so a counted event does not depend on a later save at shutdown.
  stats->SaveStats();
  stats->RefreshAndRender();
}

void GamePerformanceStats::RecordMoneyGained(std::int32_t amount) {
  RecordIn(&GamePerformanceStats::totalUangDidapat, amount);
}
void GamePerformanceStats::RecordFruitsSold(std::int32_t count) {
  RecordIn(&GamePerformanceStats::totalBerhasilMenjualBuah, count);
}
void GamePerformanceStats::RecordFruitsFellDuringDelivery(std::int32_t count) {
  RecordIn(&GamePerformanceStats::totalBuahJatuhSaatMengirim, count);
}
void GamePerformanceStats::RecordFruitsPreventedFromRat(std::int32_t count) {
  RecordIn(&GamePerformanceStats::totalBerhasilCegahTikusAmbilBuah, count);
}
void GamePerformanceStats::RecordFruitsStolenByRat(std::int32_t count) {
  RecordIn(&GamePerformanceStats::totalTikusBerhasilMalingBuah, count);
}

// Clears the stored totals only; the live figures are taken again by the redraw and keep
// describing the current scene.
void GamePerformanceStats::ResetStats() {
  totalUangDidapat = 0;
  totalBerhasilMenjualBuah = 0;
  totalBuahJatuhSaatMengirim = 0;
  totalBerhasilCegahTikusAmbilBuah = 0;
  totalTikusBerhasilMalingBuah = 0;
  SaveStats();
  RefreshAndRender();
}

// A counter only grows from 0: a negative stored value (written by other means) reads as 0.
void GamePerformanceStats::LoadStats() {
  // A missing key reads as 0, so a first run starts all counters from nothing.
  const auto load = [](const char* key) { return std::max(0, SecurePrefs::GetInt(key, 0)); };
  totalUangDidapat = load(KEY_TOTAL_UANG_DIDAPAT);
  totalBerhasilMenjualBuah = load(KEY_TOTAL_BUAH_TERJUAL);
  totalBuahJatuhSaatMengirim = load(KEY_TOTAL_BUAH_JATUH_KIRIM);
  totalBerhasilCegahTikusAmbilBuah = load(KEY_TOTAL_BUAH_DICEGAH_TIKUS);
  totalTikusBerhasilMalingBuah = load(KEY_TOTAL_BUAH_DICURI_TIKUS);
  if (showDebugLog) Log::Info("[GamePerformanceStats] Statistik berhasil dimuat.");
}

// Writes all five counters even when one changed, followed by a single flush. Each key must match
// the one LoadStats reads for the same field.
void GamePerformanceStats::SaveStats() {
  SecurePrefs::SetInt(KEY_TOTAL_UANG_DIDAPAT, totalUangDidapat);
  SecurePrefs::SetInt(KEY_TOTAL_BUAH_TERJUAL, totalBerhasilMenjualBuah);
  SecurePrefs::SetInt(KEY_TOTAL_BUAH_JATUH_KIRIM, totalBuahJatuhSaatMengirim);
  SecurePrefs::SetInt(KEY_TOTAL_BUAH_DICEGAH_TIKUS, totalBerhasilCegahTikusAmbilBuah);
  SecurePrefs::SetInt(KEY_TOTAL_BUAH_DICURI_TIKUS, totalTikusBerhasilMalingBuah);
  SecurePrefs::Save();
  if (showDebugLog) PlayerPrefs::WhenStored([] { Log::Info("[GamePerformanceStats] Statistik berhasil disimpan."); });
}

// --- the text ------------------------------------------------------------------------------

std::int32_t GamePerformanceStats::GetTotalPohonSawitSekarang() {
  totalPohonSawitSekarang = CountOwnedPalmTrees();  // temporary palms are not the player's
  return totalPohonSawitSekarang;
}

void GamePerformanceStats::RefreshAndRender() {
  // An empty tag counts as no fruit and skips the search.
  jumlahTotalBuahTagBuah = fruitTag.empty() ? 0 : Count(GameObject::FindGameObjectsWithTag(fruitTag).size());
  // Called for the field it fills; the returned value is not needed here.
  GetTotalPohonSawitSekarang();
  const MoneyManager* money = MoneyManager::Instance();
  // Shows 0 while no money manager exists; the next redraw picks up the balance once there is one.
  totalUangSekarang = money ? money->GetMoney() : 0;
  if (Text* text = statsText.get()) text->text = BuildStatsText();
}

// Reads only the fields, so the live figures are as old as the last RefreshAndRender. The money
// lines group their digits through N0, the counts do not, and the last line has no newline.
std::string GamePerformanceStats::BuildStatsText() const {
  return Format("- Jumlah total buah sawit : {0}\n", jumlahTotalBuahTagBuah) +
         Format("- Total pohon sawit dimiliki sekarang: {0}\n", totalPohonSawitSekarang) +
         Format("- Total uang didapat: Rp {0:N0}\n", totalUangDidapat) +
         Format("- Total uang sekarang: Rp {0:N0}\n", totalUangSekarang) +
         Format("- Total berhasil menjual buah: {0}\n", totalBerhasilMenjualBuah) +
         Format("- Total buah jatuh saat mengirim: {0}\n", totalBuahJatuhSaatMengirim) +
         Format("- Total berhasil cegah tikus ambil buah: {0}\n", totalBerhasilCegahTikusAmbilBuah) +
         Format("- Total tikus berhasil maling buah: {0}", totalTikusBerhasilMalingBuah);
}

}  // namespace palmgrove
