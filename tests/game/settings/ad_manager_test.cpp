/*
 * Plays the rewarded-money claim on a clock the tests move by hand. No ad network answers here: a
 * claim leaves a completion callback in the facade, and the test acts out the ad's end by calling
 * it with true or false. The effects are read from the money balance, the claim event, the stored
 * preferences and the log. Later tests put the button helper and the claim button in front of the
 * same facade and read what the player would see. The facade is built before the button, whose
 * first frame already shows its state.
 */
#include "game/settings/ad_manager.h"

#include <gtest/gtest.h>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "game/economy/money_manager.h"
#include "game/settings/ad_button_helper.h"
#include "game/settings/reward_money_button_ui.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::AdButtonHelper;
using palmgrove::AdManager;
using palmgrove::MoneyManager;
using palmgrove::RewardMoneyButtonUI;

namespace {

constexpr std::int64_t kStart = 1'900'000'000;  // a UTC time; 2030
constexpr std::int64_t kMinute = 60;

// The facade on a clock the test moves, with a money balance beside it.
class AdManagerTest : public testing_support::RuntimeTest {
 protected:
  // With withMoney false, money stays null and the test must not read it. The clock is set before
  // tune runs, so tune works on a facade that already has the test's time.
  AdManager* Build(bool withMoney = true, const std::function<void(AdManager&)>& tune = {}) {
    if (withMoney) money = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
    ads = CreateGameObject("AdManager")->AddComponent<AdManager>([&](AdManager& a) {
      // Reads now at the time of the call, so a test moves the facade's time by assigning now,
      // without building it again.
      a.clock = [this] { return now; };
      if (tune) tune(a);
    });
    ads->OnRewardMoneyClaimed.Add([this](int amount) { claimed.push_back(amount); });
    Step();
    return ads;
  }
  // A claim as an ad network would complete it: the rewarded request, then its success.
  void ClaimWatched() {
    ads->KlaimRewardUang();
    ASSERT_TRUE(ads->pendingRewardCallback);
    // The callback is taken out and the slot emptied before it runs. A later claim that is refused
    // then shows as an empty slot, which the sixth claim's test relies on.
    auto done = std::move(ads->pendingRewardCallback);
    ads->pendingRewardCallback = nullptr;
    done(true);
  }

  // Frames do not move this clock: Step and RunFor advance game time, while claims, cooldown and
  // window follow the value set here.
  std::int64_t now = kStart;
  AdManager* ads = nullptr;
  MoneyManager* money = nullptr;
  std::vector<int> claimed;
};

TEST_F(AdManagerTest, AClaimIsPaidOnlyWhenTheRewardedCompletionReportsSuccess) {
  Build();
  const int before = money->GetMoney();
  EXPECT_TRUE(ads->CanClaimRewardMoney());
  ads->KlaimRewardUang();
  StepFrames(10);
  EXPECT_EQ(money->GetMoney(), before);  // no ad network: it waits forever
  ads->pendingRewardCallback(false);
  EXPECT_TRUE(log().Contains("[AdManager] Reward gagal, uang tidak diberikan."));
  EXPECT_EQ(money->GetMoney(), before);

  // Still at the same clock time. That this claim goes through and leaves 4 of 5 shows that the
  // failed one used up no claim and started no cooldown.
  ClaimWatched();
  EXPECT_EQ(money->GetMoney(), before + 50000);
  EXPECT_EQ(claimed, std::vector<int>{50000});
  EXPECT_TRUE(log().Contains("[AdManager] Reward uang berhasil! +Rp 50.000. Sesi tersisa: 4"));
  RestartAfterCrash();  // stored and flushed
  EXPECT_EQ(PlayerPrefs::GetInt(AdManager::KEY_REWARD_SESI_COUNT), 1);
  EXPECT_EQ(PlayerPrefs::GetString(AdManager::KEY_REWARD_LAST_CLAIM), std::to_string(kStart));
  // The window's end is the first claim plus 86400 s, so 1,900,086,400, kept as text.
  EXPECT_EQ(PlayerPrefs::GetString(AdManager::KEY_REWARD_SESI_RESET_TIME), std::to_string(kStart + 86400));
}

TEST_F(AdManagerTest, FiveClaimsAWindowTheSixthWaitsUntil24HoursAfterTheFirst) {
  Build();
  // The claims fall at 0, 10, 20, 30 and 40 minutes and the clock ends at 50. The last cooldown is
  // over by then, so the refusals below come from the claim count alone.
  for (int i = 0; i < 5; ++i) {
    ClaimWatched();
    now += 10 * kMinute;
  }
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 0);
  log().Clear();
  EXPECT_FALSE(ads->CanClaimRewardMoney());
  EXPECT_TRUE(log().Contains("[AdManager] Sesi reward habis."));
  ads->KlaimRewardUang();
  EXPECT_TRUE(log().Contains("[AdManager] Tidak bisa klaim reward uang sekarang."));
  EXPECT_FALSE(ads->pendingRewardCallback);

  // One second before the end, counted from the first claim. Counted from the fifth, the window
  // would stay shut 40 minutes longer and the check at 86400 s would fail.
  now = kStart + 86400 - 1;
  EXPECT_FALSE(ads->CanClaimRewardMoney());
  EXPECT_NEAR(ads->GetWaktuSampaiResetJam(), 1.0 / 3600, 1e-6);
  now = kStart + 86400;
  // The end itself counts as over, and asking is what performs the reset: the count returns to 5
  // and the last claim's time is deleted.
  EXPECT_TRUE(ads->CanClaimRewardMoney());
  EXPECT_TRUE(log().Contains("[AdManager] Sesi reward direset!"));
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 5);
  EXPECT_FLOAT_EQ(ads->GetWaktuSampaiResetJam(), 0);
  EXPECT_FALSE(PlayerPrefs::HasKey(AdManager::KEY_REWARD_LAST_CLAIM));
  ClaimWatched();  // a new window opens with this claim
  EXPECT_EQ(PlayerPrefs::GetString(AdManager::KEY_REWARD_SESI_RESET_TIME), std::to_string(now + 86400));
  EXPECT_EQ(claimed.size(), 6u);
}

TEST_F(AdManagerTest, TheCooldownIsTenMinutesAndToldInTheGamesNumberCulture) {
  Build();
  ClaimWatched();
  now += 3 * kMinute;
  // 10 minutes less the 3 that passed leaves 7, written with a decimal comma.
  EXPECT_FALSE(ads->CanClaimRewardMoney());
  EXPECT_TRUE(log().Contains("[AdManager] Cooldown belum selesai. Sisa: 7,0 menit."));
  EXPECT_FLOAT_EQ(ads->GetCooldownSisaMenit(), 7);
  EXPECT_FALSE(ads->IsCooldownSelesai());
  now += 7 * kMinute;
  EXPECT_TRUE(ads->IsCooldownSelesai());
  EXPECT_TRUE(ads->CanClaimRewardMoney());
}

TEST_F(AdManagerTest, StoredTimesPast2038AndBrokenValuesAreReadSafely) {
  // 2040: beyond a 32-bit integer; a window stored so must not read as closed.
  now = 2'200'000'000;
  // Written before Build, so the facade meets these values as left by an earlier run.
  PlayerPrefs::SetInt(AdManager::KEY_REWARD_SESI_COUNT, 5);
  PlayerPrefs::SetString(AdManager::KEY_REWARD_SESI_RESET_TIME, std::to_string(now + 3600));
  PlayerPrefs::SetString(AdManager::KEY_REWARD_LAST_CLAIM, "bukan angka");
  Build();
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 0);
  EXPECT_FALSE(ads->CanClaimRewardMoney());
  EXPECT_FLOAT_EQ(ads->GetCooldownSisaMenit(), 0);  // not a number: no claim
  EXPECT_NEAR(ads->GetWaktuSampaiResetJam(), 1, 1e-4);

  // The older integer form of the window's end is still understood, and a claim count out of
  // range is brought into it.
  PlayerPrefs::SetInt(AdManager::KEY_REWARD_SESI_RESET_TIME, 1'900'003'600);
  // Brought up to 0 used, so 5 are left. The clock is then set 3600 s before the stored end,
  // because past that end the answer would be 5 whatever the count.
  PlayerPrefs::SetInt(AdManager::KEY_REWARD_SESI_COUNT, -2'000'000'000);
  now = kStart;
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 5);
  // Brought down to 5 used, so 0 are left instead of a large negative number.
  PlayerPrefs::SetInt(AdManager::KEY_REWARD_SESI_COUNT, 2'147'483'647);
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 0);
  now = 1'900'003'600;
  // The count is still the huge one, but the window has reached its end, so the full 5 are
  // reported without a call to CanClaimRewardMoney first.
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 5);
}

TEST_F(AdManagerTest, WithoutAMoneyBalanceTheClaimIsCountedAndToldButPaysNothing) {
  Build(false);
  ClaimWatched();
  EXPECT_TRUE(log().Contains("[AdManager] MoneyManager tidak ditemukan! Uang tidak bisa ditambahkan."));
  EXPECT_EQ(claimed, std::vector<int>{50000});
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 4);
  ads->ResetRewardMoneyData();
  EXPECT_TRUE(log().Contains("[AdManager] Data reward money direset!"));
  EXPECT_EQ(ads->GetSesiRewardTersisa(), 5);
  EXPECT_FALSE(PlayerPrefs::HasKey(AdManager::KEY_REWARD_SESI_RESET_TIME));
}

TEST_F(AdManagerTest, TheFacadeLogsNothingWithoutShowDebug) {
  Build(true, [](AdManager& a) { a.showDebug = false; });
  ClaimWatched();
  now += kMinute;
  // One minute into the cooldown, so the question takes the refusal path that otherwise logs.
  EXPECT_FALSE(ads->CanClaimRewardMoney());
  EXPECT_EQ(log().CountPart("[AdManager]"), 0);
}

TEST_F(AdManagerTest, TheButtonHelperRunsItsActionOnTheFacade) {
  Build();
  GameObject* go = CreateGameObject("IklanButton");
  go->AddComponent<Button>();
  AdButtonHelper* helper = go->AddComponent<AdButtonHelper>(
      [](AdButtonHelper& h) { h.aksiOtomatis = AdButtonHelper::AdAction::ShowInterstitial; });
  int closed = 0, success = 0, failed = 0;
  helper->onInterstitialClosed.AddListener([&] { ++closed; });
  helper->onRewardSuccess.AddListener([&] { ++success; });
  helper->onRewardFailed.AddListener([&] { ++failed; });
  Step();
  ASSERT_TRUE(ClickObjectByName("IklanButton"));
  EXPECT_EQ(closed, 1);  // within the same call
  // The helper listens for one closing and then lets go. If its handler stayed, the interstitial
  // shown directly below would raise closed to 2.
  EXPECT_FALSE(ads->OnInterstitialClosed.HasHandlers());
  ads->ShowInterstitial();
  EXPECT_EQ(closed, 1);

  helper->TampilkanRewarded();
  // The same callback is run twice, once for each outcome. Calling it does not empty the slot, and
  // each outcome reaches its own event.
  ads->pendingRewardCallback(true);
  ads->pendingRewardCallback(false);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_FALSE(helper->ApakahRewardedSiap());

  helper->aksiOtomatis = AdButtonHelper::AdAction::KlaimRewardUang;
  helper->ExecuteAction();
  ASSERT_TRUE(ads->pendingRewardCallback);
  ads->pendingRewardCallback(true);
  helper->ExecuteAction();  // the cooldown runs now
  EXPECT_TRUE(log().Contains("[AdButtonHelper] Tidak bisa klaim bonus uang sekarang."));
}

TEST_F(AdManagerTest, TheButtonHelperWithoutAFacadeWarnsAndFailsTheReward) {
  AdButtonHelper* helper = CreateGameObject("IklanButton")->AddComponent<AdButtonHelper>();
  int failed = 0;
  helper->onRewardFailed.AddListener([&] { ++failed; });
  Step();
  helper->TampilkanRewarded();
  helper->TampilkanInterstitial();
  helper->KlaimBonusUang();
  // The three requests give three warnings, but the rewarded one alone has a failure event to
  // raise.
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(log().Count("[AdButtonHelper] AdManager tidak ditemukan!"), 3);
}

// The claim button as the farm builds it: a caption, the claims left, the amount, the cooldown.
class RewardMoneyButtonTest : public AdManagerTest {
 protected:
  // The references are set while the component is being added, and the Step then draws the first
  // texts. A test that wants a facade must call Build before this.
  RewardMoneyButtonUI* BuildButton() {
    GameObject* go = CreateGameObject("RewardMoneyButton");
    go->AddComponent<Image>();
    go->AddComponent<Button>();
    caption = CreateGameObject("Caption")->AddComponent<Text>();
    sesi = CreateGameObject("Sesi")->AddComponent<Text>();
    jumlah = CreateGameObject("Jumlah")->AddComponent<Text>();
    cooldown = CreateGameObject("Cooldown")->AddComponent<Text>();
    button = go->AddComponent<RewardMoneyButtonUI>([&](RewardMoneyButtonUI& r) {
      r.textTombol = caption;
      r.textSesiTersisa = sesi;
      r.textJumlahUang = jumlah;
      r.textCooldown = cooldown;
      r.backgroundTombol = go->GetComponent<Image>();
    });
    Step();
    return button;
  }
  Button* widget() const { return button->gameObject().GetComponent<Button>(); }
  Color face() const { return button->gameObject().GetComponent<Image>()->color; }

  RewardMoneyButtonUI* button = nullptr;
  Text* caption = nullptr;
  Text* sesi = nullptr;
  Text* jumlah = nullptr;
  Text* cooldown = nullptr;
};

TEST_F(RewardMoneyButtonTest, WithoutAnAdNetworkTheButtonWaitsForAnAd) {
  Build(true, [](AdManager& a) { a.maxSesiReward = 3; });
  BuildButton();
  EXPECT_EQ(caption->text, "Loading iklan...");
  EXPECT_FALSE(widget()->interactable);
  EXPECT_EQ(face(), Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_EQ(sesi->text, "Sesi: 3/5");  // the second number is always 5
  EXPECT_EQ(jumlah->text, "+Rp50.000");
  EXPECT_FALSE(cooldown->gameObject().activeSelf());

  ads->isRewardedReady = true;
  // Setting isRewardedReady raises no event, so the button notices it at its next timed refresh,
  // which falls within these 0.6 s.
  RunFor(0.6);
  EXPECT_EQ(caption->text, "Klaim Rp50.000");
  EXPECT_TRUE(widget()->interactable);
  EXPECT_EQ(face(), Color(0, 1, 0, 1));
}

TEST_F(RewardMoneyButtonTest, AClickClaimsAndThePaidClaimStartsTheCooldownAtOnce) {
  Build();
  ads->isRewardedReady = true;
  BuildButton();
  ASSERT_TRUE(ClickObjectByName("RewardMoneyButton"));
  ASSERT_TRUE(ads->pendingRewardCallback);
  ads->pendingRewardCallback(true);  // refreshed by the claim event, not the timer
  EXPECT_EQ(caption->text, "Tunggu 10:00");
  EXPECT_EQ(sesi->text, "Sesi: 4/5");
  EXPECT_TRUE(cooldown->gameObject().activeSelf());
  EXPECT_EQ(cooldown->text, "10:00");
  EXPECT_FALSE(widget()->interactable);

  // 235 s have passed, and 600 - 235 = 365 s is 06:05.
  now += 3 * kMinute + 55;
  RunFor(0.6);
  EXPECT_EQ(caption->text, "Tunggu 06:05");
  Time::SetTimeScale(0);  // the refresh follows game time
  // The facade's clock would now give 05:05, but with game time stopped the refresh timer does not
  // run out and the old text stays.
  now += kMinute;
  StepFrames(60);
  EXPECT_EQ(caption->text, "Tunggu 06:05");
  Time::SetTimeScale(1);
  for (int i = 0; i < 4; ++i) {
    now += 10 * kMinute;
    // Emptied first, so that a refused claim cannot pass by running the callback of the claim
    // before.
    ads->pendingRewardCallback = nullptr;
    ads->KlaimRewardUang();
    ads->pendingRewardCallback(true);
  }
  // The fifth claim has also started a cooldown; the used-up window takes precedence in the
  // caption.
  EXPECT_EQ(caption->text, "Sesi Habis");
  EXPECT_EQ(sesi->text, "Sesi: 0/5");
}

TEST_F(RewardMoneyButtonTest, WithoutAFacadeTheButtonSaysSo) {
  BuildButton();
  EXPECT_EQ(caption->text, "AdManager tidak ada");
  EXPECT_FALSE(widget()->interactable);
}

TEST(FormatWaktuTest, RemainingTimesAsTheButtonShowsThem) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {{0, "00:00"},      {-5, "00:00"},   {9 * 60 + 5.7, "09:05"}, {59, "00:59"},
               {3599.9, "59:59"}, {3600, "1j 0m"}, {75 * 60, "1j 15m"},     {25 * 3600 + 61, "25j 1m"}};
  for (const auto& c : cases) EXPECT_EQ(RewardMoneyButtonUI::FormatWaktu(c.seconds), c.text) << c.seconds;
}

}  // namespace
