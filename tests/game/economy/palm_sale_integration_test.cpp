/*
 * Checks that selling palm fruit pays the seller and advances the selling missions. One SellPalm
 * call multiplies amount by price, credits the MoneyManager and reports the number of fruit to the
 * MissionManager. Both are created before the frame that starts the sale component, and without a
 * MoneyManager the sale is refused with an error.
 */
#include "game/economy/palm_sale_integration.h"

#include <gtest/gtest.h>

#include <limits>

#include "game/missions/mission_manager.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionType;
using palmgrove::MoneyManager;
using palmgrove::PalmSaleIntegration;

namespace {

class PalmSaleIntegrationTest : public testing_support::RuntimeTest {};

TEST_F(PalmSaleIntegrationTest, ASaleCreditsTheTotalAndCountsTheFruitForMissions) {
  auto jual = std::make_shared<MissionData>();
  jual->missionId = "jual";
  jual->tipeMisi = MissionType::JualBuah;
  jual->targetProgress = 20;
  auto* missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& m) {
    m.daftarMisi = {jual};
  });
  auto* money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
  auto* sale = CreateGameObject("Penjualan")->AddComponent<PalmSaleIntegration>();
  Step();
  sale->SellPalm(3);
  // Without a price argument, a fruit costs 45000, so three bring 135000.
  EXPECT_EQ(money->GetMoney(), 100000 + 3 * 45000);
  EXPECT_TRUE(log().Contains("Menjual 3 buah sawit dengan harga Rp135.000"));
  sale->SellPalm(2, 25000);
  // 235000 plus 2 * 25000. The mission counts fruit and not money: 3 + 2 = 5.
  EXPECT_EQ(money->GetMoney(), 285000);
  EXPECT_EQ(missions->GetProgressData("jual").currentProgress, 5);

  sale->SellPalm(0);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "Amount must be greater than 0"));
  // A total beyond 32 bits saturates the balance instead of wrapping it negative.
  sale->SellPalm(std::numeric_limits<std::int32_t>::max(), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(money->GetMoney(), std::numeric_limits<std::int32_t>::max());
  // The refused sale of 0 added nothing; the huge one stops at the target of 20.
  EXPECT_EQ(missions->GetProgressData("jual").currentProgress, 20);
}

TEST_F(PalmSaleIntegrationTest, WithoutAMoneyManagerNothingIsSold) {
  auto* sale = CreateGameObject("Penjualan")->AddComponent<PalmSaleIntegration>();
  Step();
  sale->SellPalm(3);
  EXPECT_TRUE(log().Has(LogLevel::Error, "MoneyManager reference is null!"));
  // The sale line must be missing as well, since it would report a sale that was not paid.
  EXPECT_FALSE(log().ContainsPart("Menjual"));
}

}  // namespace
