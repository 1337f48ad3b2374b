#pragma once
// Presence: while the game runs, the backend is told every 10 to 15 s that the registered
// player is online, and asked every 3 s how many players are. Three failed heartbeats in a row
// count as a lost connection and quit the game (a quit that saves as every quit does). At exit
// an offline notice leaves without being waited for. All waits are in real time.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"
#include "game/online/api_config.h"
#include "game/online/online_request.h"

namespace palmgrove {

class PlayerOnlineHeartbeatManager : public Behaviour {
 public:
  static constexpr const char* UsernamePrefsKey = online::kUsernameKey;

  ApiConfigRef apiConfig;  // empty: ApiConfig::LoadOrDefault picks the shipped asset
  float requestTimeoutSeconds = 8;
  std::int32_t staleOfflineSeconds = 30;  // the count query's threshold_seconds

  // Heartbeat
  bool autoStart = true;
  float heartbeatMinIntervalSeconds = 10;  // never below 10
  float heartbeatMaxIntervalSeconds = 15;
  std::int32_t maxConsecutiveHeartbeatFailures = 3;  // at least 1
  float retryDelaySeconds = 3;                       // at least 1

  // Online count
  bool autoRefreshOnlineCount = true;
  float onlineCountRefreshSeconds = 3;  // at least 1
  WiredEvent<std::int32_t> OnOnlineCountUpdated;

  // Raised once, just before the game quits for a lost connection.
  WiredEvent<> OnConnectionLost;

  static PlayerOnlineHeartbeatManager* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  void StartHeartbeat();
  // The loop ends at the start of its next turn.
  void StopHeartbeat() { _running = false; }
  void RefreshOnlineCountNow();
  // The registration client, once a username is known: the loop runs and one heartbeat goes at once.
  void NotifyUsernameReady();

  bool isRunning() const { return _running; }
  bool connectionLost() const { return _handlingDisconnect; }
  std::int32_t consecutiveHeartbeatFailures() const { return _consecutiveHeartbeatFailures; }

 private:
  Routine HeartbeatLoop();
  Routine ImmediateHeartbeat();
  Routine OnlineCountLoop();
  Routine QueryOnlineCount();
  // One heartbeat for `username`; `succeeded` receives the outcome.
  Routine SendHeartbeat(std::string username, bool& succeeded);
  void DeclareConnectionLost();

  bool _running = false;
  bool _handlingDisconnect = false;
  bool _syncInProgress = false;
  std::int32_t _consecutiveHeartbeatFailures = 0;
  RoutineHandle heartbeatLoop_;
  online::OncePerKindLog failures_;
  static inline Ref<PlayerOnlineHeartbeatManager> instance_;
};

}  // namespace palmgrove
