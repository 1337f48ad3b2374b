/*
 * Uploads the player's money, tree count and day count, and downloads the money on request. The
 * queue methods lead to QueueSyncStats, which overwrites one set of pending values and starts
 * DrainQueue unless it is running; that coroutine spaces the uploads, so older values are replaced
 * rather than sent in turn. Accepted values land in the _lastSent fields, which serve both to skip
 * unchanged uploads and as a fallback for counts. A count the scene cannot supply comes from a
 * stored cache, with -1 for unknown.
 */
#include "game/online/user_stats_sync_client.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/core/single_instance.h"
#include "game/economy/game_performance_stats.h"
#include "game/economy/money_manager.h"
#include "game/economy/time_days_system.h"
#include "game/online/wire_records.h"
#include "game/plantation/temp_palm_tree_marker.h"

namespace palmgrove {

namespace {
std::int32_t AtLeastZero(std::int32_t value) { return std::max<std::int32_t>(0, value); }

std::int32_t CurrentBalance() {
  const MoneyManager* money = MoneyManager::Instance();
  return money ? money->GetMoney() : 0;
}
}  // namespace

UserStatsSyncClient* UserStatsSyncClient::Instance() {
  if (UserStatsSyncClient* existing = instance_.get()) return existing;
  // No client is created without a runtime or once it has quit, so callers must be ready for null.
  if (!Runtime::HasCurrent() || Runtime::Current().hasQuit()) return nullptr;
  GameObject* go = CreateGameObject("UserStatsSyncClient");
  // Registered before Awake, so that a build in progress cannot make a second one.
  UserStatsSyncClient* client = go->AddComponent<UserStatsSyncClient>([](UserStatsSyncClient& c) { instance_ = &c; });
  DontDestroyOnLoad(go);
  return client;
}

void UserStatsSyncClient::Awake() {
  if (RegisterSingleInstance(instance_, *this)) DontDestroyOnLoad(&gameObject());
}

void UserStatsSyncClient::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

// --- Uploads ------------------------------------------------------------------------------

void UserStatsSyncClient::QueueSyncMoney(std::int32_t money) {
  // The call stands first because it does the queueing; behind showDebug it would run only while
  // debugging.
  if (!QueueWithCurrentCounts(money) && showDebug) {
    Log::Info("[UserStatsSyncClient] QueueSyncMoney dibatalkan: statistik gameplay belum siap.");
  }
}

void UserStatsSyncClient::QueueSyncCurrentStats() {
  if (!QueueWithCurrentCounts(CurrentBalance()) && showDebug) {
    Log::Info("[UserStatsSyncClient] QueueSyncCurrentStats dibatalkan: statistik gameplay belum siap.");
  }
}

void UserStatsSyncClient::QueueSyncCurrentMoney() { QueueSyncMoney(CurrentBalance()); }

bool UserStatsSyncClient::QueueWithCurrentCounts(std::int32_t money) {
  const std::int32_t trees = CurrentPalmTreeCount();
  const std::int32_t days = CurrentTotalHari();
  // A negative count means unknown, and then nothing is queued. Clamped to 0 instead, it would
  // reach the server as a real count of no trees or no days.
  if (trees < 0 || days < 0) return false;
  QueueSyncStats(money, trees, days);
  return true;
}

void UserStatsSyncClient::QueueSyncStats(std::int32_t money, std::int32_t totalPohonSawitSekarang,
                                         std::int32_t totalHari) {
  _queuedMoney = AtLeastZero(money);
  _queuedTotalPohonSawitSekarang = AtLeastZero(totalPohonSawitSekarang);
  _queuedTotalHari = AtLeastZero(totalHari);
  _hasQueuedSync = true;
  // A running drain picks up the new values itself; a second one beside it would upset the spacing
  // of the uploads.
  if (!IsRoutineRunning(_queueRoutine)) _queueRoutine = StartCoroutine(DrainQueue());
}

Routine UserStatsSyncClient::DrainQueue() {
  while (_hasQueuedSync || _requestInFlight) {
    if (_requestInFlight) {
      co_await NextFrame{};
      continue;
    }
    const std::string username = online::SavedUsername();
    if (username.empty()) {
      // Not kept until registration: the next change queues newer values anyway.
      _hasQueuedSync = false;
      if (showDebug) Log::Warning("[UserStatsSyncClient] Sync dibatalkan: username belum tersedia.");
      break;
    }
    // Counted from the start of the last attempt, whether it succeeded or not: with an interval of
    // 5 s and 2 s gone, 3 s remain. A result of 0 or less sends at once.
    const float wait = minSyncIntervalSeconds - (Time::realtimeSinceStartup() - _lastSyncAttemptAt);
    if (wait > 0) co_await WaitForSecondsRealtime{wait};
    // Values queued during the wait replace the older ones.
    const std::int32_t money = _queuedMoney;
    const std::int32_t trees = _queuedTotalPohonSawitSekarang;
    const std::int32_t days = _queuedTotalHari;
    // Cleared before the upload, so values queued while it is in flight set the flag again and get
    // a turn of their own.
    _hasQueuedSync = false;
    // All three must match what was last recorded; a change in one sends the whole set.
    if (skipIfStatsUnchanged && money == _lastSentMoney && trees == _lastSentTotalPohonSawitSekarang &&
        days == _lastSentTotalHari) {
      continue;
    }
    co_await Upload(username, money, trees, days);
  }
  _queueRoutine = {};
}

Routine UserStatsSyncClient::Upload(std::string username, std::int32_t money, std::int32_t trees, std::int32_t days) {
  _requestInFlight = true;
  _lastSyncAttemptAt = Time::realtimeSinceStartup();
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const UserStatsRequest body{username, AtLeastZero(money), AtLeastZero(trees), AtLeastZero(days)};
  const HttpTransferRef transfer =
      Http::Send(online::PostJson(config->BuildUserStatsUrl(), body, requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Cleared before the answer is judged, so DrainQueue is not held up by any of the exits below.
  _requestInFlight = false;

  BasicResponse answer;
  const bool parsed = result.success && online::ReadAnswer(result.body, answer);
  if (parsed && answer.ok) {
    // Taken from the body that was sent, since the queued fields may hold newer values by now.
    _lastSentMoney = body.money;
    _lastSentTotalPohonSawitSekarang = body.totalPohonSawitSekarang;
    _lastSentTotalHari = body.totalHari;
    co_return;
  }
  // The newest waiting values go on a later turn, after the minimum interval.
  _hasQueuedSync = true;
  // The failure has already been queued again; showDebug decides only whether it is logged.
  if (!showDebug) co_return;
  if (result.success) {
    Log::Warning("[UserStatsSyncClient] Server menolak stats: " + (parsed ? answer.error : std::string("response invalid")));
  } else {
    Log::Warning("[UserStatsSyncClient] Gagal kirim stats: " + result.error);
  }
}

// --- Money download -------------------------------------------------------------------------

void UserStatsSyncClient::LoadMoneyFromServer(std::function<void(bool, std::int32_t)> onDone) {
  // A second caller does not join the running download: it gets (false, 0) before this call
  // returns, so callbacks must test the flag before using the amount.
  if (_loadRequestInFlight) {
    if (onDone) onDone(false, 0);
    return;
  }
  StartCoroutine(DownloadMoney(std::move(onDone)));
}

Routine UserStatsSyncClient::DownloadMoney(std::function<void(bool, std::int32_t)> onDone) {
  // Capturing by reference holds across the await because onDone is a by-value parameter and lives
  // as long as the coroutine. An empty callback is allowed.
  const auto answer = [&onDone](bool success, std::int32_t money) {
    if (onDone) onDone(success, money);
  };
  _loadRequestInFlight = true;
  const std::string username = online::SavedUsername();
  if (username.empty()) {
    _loadRequestInFlight = false;
    answer(false, 0);
    co_return;
  }
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const HttpTransferRef transfer =
      Http::Send(online::GetRequest(config->BuildUserStatsUrl(username), requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Cleared ahead of the callbacks, so a callback may itself start the next load.
  _loadRequestInFlight = false;

  UserStatsResponse stats;
  if (result.success && online::ReadAnswer(result.body, stats) && stats.ok && stats.data) {
    // An answer without a balance is not a balance of 0: the local money stays.
    if (!stats.data->money) {
      if (showDebug) Log::Warning("[UserStatsSyncClient] Load stats tanpa money, data lokal dipakai.");
      answer(false, 0);
      co_return;
    }
    const std::int32_t money = AtLeastZero(*stats.data->money);
    // The server already has this balance, so queueing it again with unchanged counts can be
    // skipped as already sent.
    _lastSentMoney = money;
    answer(true, money);
    co_return;
  }
  if (!result.success && showDebug) Log::Warning("[UserStatsSyncClient] Gagal load stats: " + result.error);
  answer(false, 0);
}

// --- Counts -----------------------------------------------------------------------------------

// The game scene is the one with a day clock: elsewhere (a menu) no trees standing means the
// trees are not known, not that there are none.
std::int32_t UserStatsSyncClient::CurrentPalmTreeCount() {
  const bool gameScene = FindObjectOfType<TimeDaysSystem>() != nullptr;
  GamePerformanceStats* stats = GamePerformanceStats::Instance();
  const std::int32_t live = stats ? stats->GetTotalPohonSawitSekarang()
                                  : static_cast<std::int32_t>(CountOwnedPalmTrees());
  // In the game scene 0 is a real count and replaces the cached one. With 12 cached, losing the
  // last tree there stores 0, while a menu that finds no trees returns the 12 and leaves the cache
  // alone.
  if (live <= 0 && !gameScene) return CachedValue(CachedPalmTreeCountKey, _lastSentTotalPohonSawitSekarang);
  WriteCache(CachedPalmTreeCountKey, live);
  return AtLeastZero(live);
}

// Tries the scene's clock, then the saved day, then the cache. A clock at day 0 is believed and
// cached, but a saved day of 0 or less is taken as missing.
std::int32_t UserStatsSyncClient::CurrentTotalHari() {
  if (const TimeDaysSystem* clock = FindObjectOfType<TimeDaysSystem>()) {
    const std::int32_t day = AtLeastZero(clock->currentDay);
    WriteCache(CachedTotalHariKey, day);
    return day;
  }
  double playtime = 0;
  int day = 0;
  SaveManagerPrefs::LoadDaySystem(playtime, day);
  if (day <= 0) return CachedValue(CachedTotalHariKey, _lastSentTotalHari);
  WriteCache(CachedTotalHariKey, day);
  return day;
}

std::int32_t UserStatsSyncClient::CachedValue(const char* key, std::int32_t lastSent) const {
  // Without a stored value the last sent one stands in: 7 gives 7, while a negative one gives -1,
  // which makes QueueWithCurrentCounts give up.
  if (!SecurePrefs::HasKey(key)) return lastSent >= 0 ? lastSent : -1;
  return AtLeastZero(SecurePrefs::GetInt(key, AtLeastZero(lastSent)));
}

void UserStatsSyncClient::WriteCache(const char* key, std::int32_t value) {
  const std::int32_t cached = AtLeastZero(value);
  // A missing key reads as -1, which no clamped value equals, so a first 0 is still written. An
  // equal stored value skips both the write and the Save, which matters because each queueing with
  // current counts comes through here.
  const std::int32_t stored = SecurePrefs::HasKey(key) ? SecurePrefs::GetInt(key, -1) : -1;
  if (stored == cached) return;
  SecurePrefs::SetInt(key, cached);
  SecurePrefs::Save();
}

}  // namespace palmgrove
