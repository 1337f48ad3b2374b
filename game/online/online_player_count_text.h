#pragma once
// The label of the players online ("Online: 12"), fed by the heartbeat manager's counts. It asks
// for a count as soon as it shows, and keeps the last one when a query fails.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerOnlineHeartbeatManager;

class OnlinePlayerCountText : public Behaviour {
 public:
  Ref<PlayerOnlineHeartbeatManager> heartbeatManager;
  Ref<Text> targetText;
  std::string format = "Online: {0}";

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(int count);

  Ref<PlayerOnlineHeartbeatManager> subscribedTo_;
  Subscription subscription_ = 0;
};

}  // namespace palmgrove
