#pragma once
// The statistics client of the game's backend: it uploads the money (with the palm-tree and day
// counts) through a throttled queue and downloads the money stored on the server. The money
// balance and the day clock find it through Instance and skip the upload or the download while
// there is none.
//
// The requests come with the online layer, which also makes the client on first use; until then
// the class is abstract, so no scene holds one and the money stays local.

#include <cstdint>
#include <functional>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class UserStatsSyncClient : public Behaviour {
 public:
  // The client in the scene, or null.
  static UserStatsSyncClient* Instance();

  // Queues an upload of `money` with the current palm-tree and day counts; the newest values
  // replace any still waiting.
  virtual void QueueSyncMoney(std::int32_t money) = 0;
  // The same with the balance of the scene's money manager (0 without one); the day clock
  // queues it on every new day.
  virtual void QueueSyncCurrentStats() = 0;
  // Asks the server for the stored money; `onDone` receives (success, money).
  virtual void LoadMoneyFromServer(std::function<void(bool, std::int32_t)> onDone) = 0;
};

}  // namespace palmgrove
