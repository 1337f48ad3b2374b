#pragma once
// A fixed sentence for the Discord channel, posted after the player's name: "Petani01 " + msg.
// msg is a composite format whose {0} is the name again (literal braces doubled).

#include <string>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class DiscordSent : public Behaviour {
 public:
  std::string msg;
  bool sendOnStart = false;

  void Start() override;
  // The raw saved name ("Player" without one, not trimmed), a space, then `message`.
  void SendMsgDiscord(const std::string& message);
};

}  // namespace palmgrove
