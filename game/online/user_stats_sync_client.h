#pragma once
// The statistics client of the game's backend. Uploads go through a one-slot queue: callers hand
// over the latest money, palm-tree and day counts at any time, newer values replace waiting
// ones, and one drain routine sends them at most every 5 s of real time, skips values equal to
// the last ones the server accepted and retries failures without limit. The palm-tree and day
// counts come from the running game when it is there and from a small cache in the encrypted
// store otherwise. The money download answers a callback with the server's balance.
//
// The client survives scene changes; Instance makes one on first use. What the money balance and
// the day clock call is virtual, so that a scene (or a test) may put a client of its own in place.

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"
#include "game/online/api_config.h"
#include "game/online/online_request.h"

namespace palmgrove {

class UserStatsSyncClient : public Behaviour {
 public:
  static constexpr const char* CachedPalmTreeCountKey = "stats_cache_total_pohon_sawit_sekarang";
  static constexpr const char* CachedTotalHariKey = "stats_cache_total_hari";
  static constexpr const char* UsernamePrefsKey = online::kUsernameKey;

  ApiConfigRef apiConfig;  // empty: ApiConfig::LoadOrDefault picks the shipped asset
  float requestTimeoutSeconds = 8;
  // Anti spam
  float minSyncIntervalSeconds = 5;  // least real time between the starts of two uploads
  bool skipIfStatsUnchanged = true;
  bool showDebug = false;

  // The client; made (object "UserStatsSyncClient", kept across scenes) when none exists. Null
  // only once the game is quitting, when an upload could no longer leave.
  static UserStatsSyncClient* Instance();

  void Awake() override;
  void OnDestroy() override;

  // Queues `money` with the current palm-tree and day counts; dropped while those are unknown.
  virtual void QueueSyncMoney(std::int32_t money);
  // The same with the money manager's balance (0 without one): the day clock, on a new day.
  virtual void QueueSyncCurrentStats();
  void QueueSyncCurrentMoney();
  void SyncNow() { QueueSyncCurrentStats(); }
  // The newest values for the next upload, each at least 0.
  void QueueSyncStats(std::int32_t money, std::int32_t totalPohonSawitSekarang, std::int32_t totalHari);

  // Asks the server for the stored money: `onDone` receives (success, money). While one download
  // runs, another answers (false, 0) at once.
  virtual void LoadMoneyFromServer(std::function<void(bool, std::int32_t)> onDone);

  // The palm trees standing now and the day count; -1 when neither the game nor the cache knows.
  std::int32_t CurrentPalmTreeCount();
  std::int32_t CurrentTotalHari();

  bool uploadInFlight() const { return _requestInFlight; }
  bool hasQueuedSync() const { return _hasQueuedSync; }

 private:
  bool QueueWithCurrentCounts(std::int32_t money);
  Routine DrainQueue();
  Routine Upload(std::string username, std::int32_t money, std::int32_t trees, std::int32_t days);
  Routine DownloadMoney(std::function<void(bool, std::int32_t)> onDone);
  std::int32_t CachedValue(const char* key, std::int32_t lastSent) const;
  static void WriteCache(const char* key, std::int32_t value);

  bool _requestInFlight = false;
  bool _loadRequestInFlight = false;
  bool _hasQueuedSync = false;
  std::int32_t _queuedMoney = 0;
  std::int32_t _queuedTotalPohonSawitSekarang = 0;
  std::int32_t _queuedTotalHari = 0;
  std::int32_t _lastSentMoney = -1;
  std::int32_t _lastSentTotalPohonSawitSekarang = -1;
  std::int32_t _lastSentTotalHari = -1;
  float _lastSyncAttemptAt = -999;
  RoutineHandle _queueRoutine;
  static inline Ref<UserStatsSyncClient> instance_;
};

}  // namespace palmgrove
