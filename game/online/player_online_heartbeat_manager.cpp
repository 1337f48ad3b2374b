/*
 * Runs the presence traffic as coroutines that share one failure count. HeartbeatLoop waits for a
 * username, sends heartbeats and ends in DeclareConnectionLost after too many failures;
 * ImmediateHeartbeat sends an extra one beside it, and OnlineCountLoop queries the count on its
 * own timer. Clearing _running ends the loop at its next turn. _handlingDisconnect, once set,
 * stays set: it bars a restart and suppresses the offline notice.
 */
#include "game/online/player_online_heartbeat_manager.h"

#include <algorithm>
#include <exception>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/online/wire_records.h"

namespace palmgrove {

namespace {
// The offline notice has no time to wait for: the game is closing.
constexpr float kOfflineTimeoutSeconds = 2;
// How often the loop looks for a username while the player has none.
constexpr float kUsernamePollSeconds = 2;
}  // namespace

void PlayerOnlineHeartbeatManager::Awake() {
  if (RegisterSingleInstance(instance_, *this)) DontDestroyOnLoad(&gameObject());
}

void PlayerOnlineHeartbeatManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void PlayerOnlineHeartbeatManager::Start() {
  if (autoStart) StartHeartbeat();
  if (autoRefreshOnlineCount) StartCoroutine(OnlineCountLoop());
}

void PlayerOnlineHeartbeatManager::StartHeartbeat() {
  if (_handlingDisconnect) return;
  _running = true;
  // A loop stopped but still in its wait goes on instead of a second one starting beside it.
  if (!IsRoutineRunning(heartbeatLoop_)) heartbeatLoop_ = StartCoroutine(HeartbeatLoop());
}

void PlayerOnlineHeartbeatManager::RefreshOnlineCountNow() { StartCoroutine(QueryOnlineCount()); }

void PlayerOnlineHeartbeatManager::NotifyUsernameReady() {
  if (!_running) StartHeartbeat();
  // The loop may be in the middle of a username wait, so this heartbeat does not depend on it. The
  // flag keeps calls made while one is under way from adding more.
  if (!_syncInProgress) StartCoroutine(ImmediateHeartbeat());
}

// `succeeded` is written after the network wait, so its target must still exist then. Both callers
// co_await this routine with a local of their own, which guarantees it.
Routine PlayerOnlineHeartbeatManager::SendHeartbeat(std::string username, bool& succeeded) {
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const HttpTransferRef transfer =
      Http::Send(online::PostJson(config->BuildHeartbeatUrl(), HeartbeatRequest{username}, requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  BasicResponse answer;
  // Separates three failures: a transfer that failed, an answer that cannot be read, and a
  // readable refusal with its own error text. The caller sees all of them as false.
  const bool parsed = result.success && online::ReadAnswer(result.body, answer);
  succeeded = parsed && answer.ok;
  if (succeeded) co_return;
  if (!result.success) {
    failures_.Warning("[PlayerOnlineHeartbeatManager] Heartbeat gagal: " + result.error);
  } else {
    failures_.Warning("[PlayerOnlineHeartbeatManager] Heartbeat ditolak server: " +
                      (parsed ? answer.error : std::string("response invalid")));
  }
}

Routine PlayerOnlineHeartbeatManager::QueryOnlineCount() {
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const HttpTransferRef transfer =
      Http::Send(online::GetRequest(config->BuildOnlineCountUrl(staleOfflineSeconds), requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  OnlineCountResponse answer;
  // Anything but a positive answer with its data leaves the last count shown.
  if (result.success && online::ReadAnswer(result.body, answer) && answer.ok && answer.data) {
    OnOnlineCountUpdated.Invoke(answer.data->online_count);
  }
}

Routine PlayerOnlineHeartbeatManager::HeartbeatLoop() {
  while (_running) {
    // Read afresh on each turn, so a name registered meanwhile is picked up at the next poll.
    // Turns without a name count no failure.
    const std::string username = online::SavedUsername();
    if (username.empty()) {
      co_await WaitForSecondsRealtime{kUsernamePollSeconds};
      continue;
    }
    bool succeeded = false;
    co_await SendHeartbeat(username, succeeded);
    if (succeeded) {
      _consecutiveHeartbeatFailures = 0;
      co_await QueryOnlineCount();
      const float lo = std::max(10.0f, heartbeatMinIntervalSeconds);
      // lo is also the floor of hi, so the range is never reversed: a minimum of 12 with a maximum
      // of 5 gives 12 to 12, and 4 with 15 gives 10 to 15.
      const float hi = std::max(heartbeatMaxIntervalSeconds, lo);
      co_await WaitForSecondsRealtime{Random::Range(lo, hi)};
      continue;
    }
    ++_consecutiveHeartbeatFailures;
    // With a limit of 3, the first two failures wait for a retry and the third ends the loop. A
    // limit of 0 or less works as 1.
    if (_consecutiveHeartbeatFailures >= std::max<std::int32_t>(1, maxConsecutiveHeartbeatFailures)) {
      DeclareConnectionLost();
      co_return;
    }
    co_await WaitForSecondsRealtime{std::max(1.0f, retryDelaySeconds)};
  }
}

Routine PlayerOnlineHeartbeatManager::ImmediateHeartbeat() {
  _syncInProgress = true;
  const std::string username = online::SavedUsername();
  if (!username.empty()) {
    bool succeeded = false;
    co_await SendHeartbeat(username, succeeded);
    // A failure here is not counted: only the loop decides that the connection is lost.
    if (succeeded) {
      // The count is shared with the loop: if that had reached 2 of 3, it needs three new failures
      // in a row after this success.
      _consecutiveHeartbeatFailures = 0;
      co_await QueryOnlineCount();
    }
  }
  // Reached with an empty username too. An early co_return above would leave the flag set and
  // block later immediate heartbeats.
  _syncInProgress = false;
}

Routine PlayerOnlineHeartbeatManager::OnlineCountLoop() {
  while (true) {
    co_await QueryOnlineCount();
    co_await WaitForSecondsRealtime{std::max(1.0f, onlineCountRefreshSeconds)};
  }
}

void PlayerOnlineHeartbeatManager::DeclareConnectionLost() {
  if (_handlingDisconnect) return;
  const std::int32_t failures = _consecutiveHeartbeatFailures;
  _consecutiveHeartbeatFailures = 0;
  _running = false;
  // Set before the event and the quit, so a listener calling StartHeartbeat is refused and
  // OnApplicationQuit sends no offline notice.
  _handlingDisconnect = true;
  Log::Warning(Format("[PlayerOnlineHeartbeatManager] Koneksi ke server terputus ({0} heartbeat gagal berturut-turut). Game ditutup.",
                      failures));
  OnConnectionLost.Invoke();
  Application::Quit();
}

void PlayerOnlineHeartbeatManager::OnApplicationQuit() {
  _running = false;
  if (_handlingDisconnect) return;
  try {
    const std::string username = online::SavedUsername();
    if (username.empty()) return;
    const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
    Http::SendAndForget(online::PostJson(config->BuildOfflineUrl(), HeartbeatRequest{username}, kOfflineTimeoutSeconds));
  } catch (const std::exception&) {
    // Best effort: the game is closing either way.
  }
}

}  // namespace palmgrove
