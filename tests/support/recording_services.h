#pragma once
// Stand-ins for services the game reports to (the Discord notifier, the ban check and the
// backend's statistics client, each in place of the real one): each records what reaches it,
// so a test of a caller can put one in the scene and see what the game sends.

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "game/online/ban_checker.h"
#include "game/online/discord_hook_manager.h"
#include "game/online/user_stats_sync_client.h"

namespace testing_support {

class RecordingNotifier final : public palmgrove::DiscordHookManager {
 public:
  std::vector<std::string> notices;
  void SendSellSuccessMessage(std::int32_t fruitCount, std::int32_t totalMoney) override {
    notices.push_back("sale " + std::to_string(fruitCount) + " " + std::to_string(totalMoney));
  }
  void SendBuyItemNotice(const std::string& itemName, std::int32_t quantity, std::int32_t totalMoney) override {
    notices.push_back("purchase " + itemName + " " + std::to_string(quantity) + " " + std::to_string(totalMoney));
  }
  void SendMissionCompletedNotification(const std::string& missionTitle, const std::string& missionDescription,
                                        std::int32_t rewardMoney) override {
    notices.push_back("mission " + missionTitle + " / " + missionDescription + " " + std::to_string(rewardMoney));
  }
};

class RecordingStatsClient final : public palmgrove::UserStatsSyncClient {
 public:
  std::vector<std::int32_t> queued;
  int currentStatsQueued = 0;
  std::vector<std::function<void(bool, std::int32_t)>> downloads;  // answered by the test
  void QueueSyncMoney(std::int32_t money) override { queued.push_back(money); }
  void QueueSyncCurrentStats() override { ++currentStatsQueued; }
  void LoadMoneyFromServer(std::function<void(bool, std::int32_t)> onDone) override {
    downloads.push_back(std::move(onDone));
  }
};

class RecordingBanChecker final : public palmgrove::BanChecker {
 public:
  std::vector<std::string> initialized;
  bool banned = false;
  void Initialize(const std::string& username) override { initialized.push_back(username); }
  bool IsBanned() const override { return banned; }
};

}  // namespace testing_support
