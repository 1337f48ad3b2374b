#pragma once
// The advertisement facade and the reward-money rule: a claim pays rewardUangPerSesi when a
// rewarded advertisement reports that it was watched, at most maxSesiReward times in a 24-hour
// window that opens with the window's first claim, with cooldownMenitReward minutes between
// claims. No ad network is connected, so a rewarded request waits in pendingRewardCallback and
// pays nothing until something invokes it; an interstitial request completes at once.
//
// The claim state lives in the plain preference store: the count as an integer, the last claim
// and the window's end as UTC Unix seconds in decimal text (64-bit, so 2038 ends no window).

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AdManager : public Behaviour {
 public:
  static constexpr const char* KEY_REWARD_SESI_COUNT = "rv_reward_sesi_count";
  static constexpr const char* KEY_REWARD_LAST_CLAIM = "rv_reward_last_claim_time";
  static constexpr const char* KEY_REWARD_SESI_RESET_TIME = "rv_reward_sesi_reset_time";
  static constexpr std::int64_t kWindowSeconds = 24 * 3600;

  std::int32_t rewardUangPerSesi = 50000;  // "Jumlah uang per sesi reward (default: Rp50.000)"
  std::int32_t maxSesiReward = 5;          // "Maksimal sesi reward per periode"
  std::int32_t cooldownMenitReward = 10;   // "Cooldown antar klaim dalam menit"
  bool showDebug = true;                   // gates every log line of the facade
  // UTC Unix seconds now; tests give their own clock.
  std::function<std::int64_t()> clock = DefaultClock;

  Event<int> OnRewardMoneyClaimed;  // the amount, after each paid claim
  Event<> OnInterstitialClosed;
  Event<bool> OnRewardedCompleted;  // kept for an ad network's outcome; nothing raises it yet
  bool isRewardedReady = false;     // nothing sets it while no ad network is connected
  // The completion of the current rewarded request; a new request replaces it.
  std::function<void(bool)> pendingRewardCallback;

  // The registered facade, else the first in the scene; never created on demand.
  static AdManager* Instance();

  void Awake() override;
  void OnDestroy() override;

  // Closes an expired window first; false (with the reason logged) when no claim is left or the
  // cooldown runs.
  bool CanClaimRewardMoney();
  // Starts a rewarded request whose success pays the claim.
  void KlaimRewardUang();
  int GetSesiRewardTersisa();
  float GetCooldownSisaMenit() const;
  bool IsCooldownSelesai() const { return GetCooldownSisaMenit() <= 0; }
  float GetWaktuSampaiResetJam() const;
  int GetRewardUangPerSesi() const { return rewardUangPerSesi; }
  void ResetRewardMoneyData();

  void ShowInterstitial();
  void LoadInterstitial() {}
  void LoadRewarded() {}
  bool IsInterstitialReady() const { return false; }
  bool IsRewardedReady() const { return isRewardedReady; }
  void ShowRewarded(std::function<void(bool)> onComplete) { pendingRewardCallback = std::move(onComplete); }

  static std::int64_t DefaultClock();

 private:
  void ResetSesiJikaPerlu();
  void ProcessRewardMoneyClaim();
  static std::int64_t StoredSeconds(const char* key);
  static std::int32_t StoredCount();
  void Info(const std::string& text) const;
  void Warn(const std::string& text) const;

  static inline Ref<AdManager> instance_;
};

}  // namespace palmgrove
