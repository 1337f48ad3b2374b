#include "game/online/discord_hook_manager.h"

#include "engine/core/runtime.h"

namespace palmgrove {

DiscordHookManager* DiscordHookManager::Instance() { return FindObjectOfType<DiscordHookManager>(); }

void DiscordHookManager::SendSellFruitMessage(std::int32_t fruitCount, std::int32_t totalMoney) {
  if (DiscordHookManager* notifier = Instance()) notifier->SendSellSuccessMessage(fruitCount, totalMoney);
}

void DiscordHookManager::SendBuyItemMessage(const std::string& itemName, std::int32_t quantity,
                                            std::int32_t totalMoney) {
  if (DiscordHookManager* notifier = Instance()) notifier->SendBuyItemNotice(itemName, quantity, totalMoney);
}

void DiscordHookManager::SendMissionCompleteMessage(const std::string& missionTitle,
                                                    const std::string& missionDescription,
                                                    std::int32_t rewardMoney) {
  if (DiscordHookManager* notifier = Instance()) {
    notifier->SendMissionCompletedNotification(missionTitle, missionDescription, rewardMoney);
  }
}

}  // namespace palmgrove
