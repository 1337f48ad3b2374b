/*
 * Posts a fixed sentence to the Discord channel; the saved player name enters as argument {0},
 * while the message is itself part of the format text.
 */
#include "game/online/discord_sent.h"

#include "engine/prefs/player_prefs.h"
#include "game/online/discord_hook_manager.h"
#include "game/online/online_request.h"

namespace palmgrove {

void DiscordSent::Start() {
  if (sendOnStart) SendMsgDiscord(msg);
}

void DiscordSent::SendMsgDiscord(const std::string& message) {
  const std::string name = PlayerPrefs::GetString(online::kUsernameKey, "Player");
  DiscordHookManager::SendDiscordMessageFormat("{0} " + message, name);
}

}  // namespace palmgrove
