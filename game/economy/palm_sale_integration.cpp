/*
 * Turns a count of palm fruit into a credit on the money balance and then into progress on the
 * sale mission, with the total computed once for both the credit and the log.
 */
#include "game/economy/palm_sale_integration.h"

#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

void PalmSaleIntegration::Start() {
  if (!moneyManager) moneyManager = MoneyManager::Instance();
}

void PalmSaleIntegration::SellPalm(std::int32_t amount, std::int32_t customPricePerItem) {
  MoneyManager* money = moneyManager.get();
  if (!money) {
    Log::Error("MoneyManager reference is null!");
    return;
  }
  if (amount <= 0) {
    Log::Warning("Amount must be greater than 0");
    return;
  }
  // Widened before multiplying: 50,000 fruit at 45,000 make 2,250,000,000, past the 32-bit maximum
  // of 2,147,483,647.
  const std::int64_t total = static_cast<std::int64_t>(amount) * customPricePerItem;
  money->AddMoney(total);
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::JualBuah, amount);
  Log::Info(Format("Menjual {0} buah sawit dengan harga Rp{1:N0}", amount, total));
}

}  // namespace palmgrove
