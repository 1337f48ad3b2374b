#pragma once
// The Discord notifier: activity notices (sales, purchases, completed missions) posted as styled
// lines to the game's Discord channel. The game posts through the static operations below, which
// find the notifier in the scene and skip the notice while there is none.
//
// Styling and posting come with the online layer (and with it the notifier that start-up makes);
// until then the class is abstract, so no scene holds one and every notice is skipped.

#include <cstdint>
#include <string>

#include "engine/core/behaviour.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class DiscordHookManager : public Behaviour {
 public:
  // The notifier in the scene, or null.
  static DiscordHookManager* Instance();

  // The factory's sell point, after a sale.
  static void SendSellFruitMessage(std::int32_t fruitCount, std::int32_t totalMoney);
  // The shop, after a purchase.
  static void SendBuyItemMessage(const std::string& itemName, std::int32_t quantity, std::int32_t totalMoney);
  // The missions, when a mission is completed.
  static void SendMissionCompleteMessage(const std::string& missionTitle, const std::string& missionDescription,
                                         std::int32_t rewardMoney);

  // The notices themselves, on the notifier.
  virtual void SendSellSuccessMessage(std::int32_t fruitCount, std::int32_t totalMoney) = 0;
  virtual void SendBuyItemNotice(const std::string& itemName, std::int32_t quantity, std::int32_t totalMoney) = 0;
  virtual void SendMissionCompletedNotification(const std::string& missionTitle,
                                                const std::string& missionDescription, std::int32_t rewardMoney) = 0;
};

}  // namespace palmgrove
