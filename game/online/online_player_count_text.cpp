/*
 * Keeps a label in step with the manager's online count: enabling subscribes before asking for a
 * count, and disabling unsubscribes.
 */
#include "game/online/online_player_count_text.h"

#include "engine/text/format.h"
#include "game/online/player_online_heartbeat_manager.h"

namespace palmgrove {

void OnlinePlayerCountText::OnEnable() {
  PlayerOnlineHeartbeatManager* manager = heartbeatManager.get();
  if (!manager) return;
  // Remembered apart from the public field, so OnDisable unsubscribes from the manager that was
  // joined even if heartbeatManager has been reassigned.
  subscribedTo_ = manager;
  subscription_ = manager->OnOnlineCountUpdated.AddListener([this](int count) { Show(count); });
  manager->RefreshOnlineCountNow();
}

void OnlinePlayerCountText::OnDisable() {
  if (PlayerOnlineHeartbeatManager* manager = subscribedTo_.get()) {
    manager->OnOnlineCountUpdated.RemoveListener(subscription_);
  }
  subscribedTo_.reset();
  subscription_ = 0;
}

void OnlinePlayerCountText::Show(int count) {
  if (Text* label = targetText.get()) label->text = Format(format, count);
}

}  // namespace palmgrove
