/*
 * Limits and pays reward money using three preference entries: a claim count, the last claim time
 * and the window's end. A claim first passes the window, count and cooldown checks, then leaves a
 * completion in the pending callback, and a reported success records the claim and adds the money.
 * An expired window is closed lazily, when the remaining claims are asked for or a claim is
 * checked, not by a timer.
 */
#include "game/settings/ad_manager.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/clock.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/economy/money_manager.h"

namespace palmgrove {

std::int64_t AdManager::DefaultClock() { return WallClock::UnixNow(); }

AdManager* AdManager::Instance() {
  if (!instance_) instance_ = FindObjectOfType<AdManager>();
  return instance_.get();
}

void AdManager::Awake() {
  if (RegisterSingleInstance(instance_, *this)) DontDestroyOnLoad(&gameObject());
}

void AdManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void AdManager::Info(const std::string& text) const {
  if (showDebug) Log::Info("[AdManager] " + text);
}

void AdManager::Warn(const std::string& text) const {
  if (showDebug) Log::Warning("[AdManager] " + text);
}

// A time written as decimal text; an integer entry (an older form) is read too. Anything that is
// not a number counts as 0: no claim, no window.
std::int64_t AdManager::StoredSeconds(const char* key) {
  if (!PlayerPrefs::HasKey(key)) return 0;
  const std::string text = PlayerPrefs::GetString(key);
  std::int64_t seconds = 0;
  // Text takes precedence; the integer form is read only when the entry yields no text.
  if (!text.empty()) return TryParseInt64(text, seconds) ? seconds : 0;
  return PlayerPrefs::GetInt(key, 0);
}

void AdManager::ResetSesiJikaPerlu() {
  const std::int64_t windowEnd = StoredSeconds(KEY_REWARD_SESI_RESET_TIME);
  // An end of 0 means no window is open. The window is over from the very second stored as its
  // end.
  if (windowEnd == 0 || clock() < windowEnd) return;
  PlayerPrefs::SetInt(KEY_REWARD_SESI_COUNT, 0);
  // Writing 0 lets the next paid claim open a new window, and deleting the last claim also ends
  // any running cooldown.
  PlayerPrefs::SetString(KEY_REWARD_SESI_RESET_TIME, "0");
  PlayerPrefs::DeleteKey(KEY_REWARD_LAST_CLAIM);
  PlayerPrefs::Save();
  Info("Sesi reward direset!");
}

// A negative stored count is brought to 0, as every value read back from a store is brought
// into its range.
std::int32_t AdManager::StoredCount() { return std::max(0, PlayerPrefs::GetInt(KEY_REWARD_SESI_COUNT, 0)); }

int AdManager::GetSesiRewardTersisa() {
  ResetSesiJikaPerlu();
  // With a maximum of 5 and a stored count of 7 the difference is -2, which the clamp turns into
  // 0. Subtracting in 64 bits keeps extreme settings from overflowing.
  const std::int64_t left = static_cast<std::int64_t>(maxSesiReward) - StoredCount();
  return static_cast<int>(std::clamp<std::int64_t>(left, 0, std::numeric_limits<std::int32_t>::max()));
}

float AdManager::GetCooldownSisaMenit() const {
  const std::int64_t last = StoredSeconds(KEY_REWARD_LAST_CLAIM);
  if (last == 0) return 0;
  // In doubles: a stored time near the end of the 64-bit range must not overflow.
  const double left =
      (static_cast<double>(last) + static_cast<double>(cooldownMenitReward) * 60.0 - static_cast<double>(clock())) /
      60.0;
  // For a last claim at 1000, a 10 minute cooldown and a clock of 1240, (1000 + 600 - 1240) / 60
  // leaves 6 minutes. A finished cooldown gives 0, never a negative value.
  return left > 0 ? static_cast<float>(left) : 0.0f;
}

float AdManager::GetWaktuSampaiResetJam() const {
  const std::int64_t windowEnd = StoredSeconds(KEY_REWARD_SESI_RESET_TIME);
  const std::int64_t now = clock();
  if (windowEnd == 0 || now >= windowEnd) return 0;
  // A window ending at 90000 seen at 82800 has 7200 seconds left, so the result is 2 hours.
  return static_cast<float>((static_cast<double>(windowEnd) - static_cast<double>(now)) / 3600.0);
}

bool AdManager::CanClaimRewardMoney() {
  ResetSesiJikaPerlu();
  if (GetSesiRewardTersisa() <= 0) {
    Info("Sesi reward habis.");
    return false;
  }
  if (const float minutes = GetCooldownSisaMenit(); minutes > 0) {
    Info(Format("Cooldown belum selesai. Sisa: {0:F1} menit.", minutes));
    return false;
  }
  return true;
}

void AdManager::KlaimRewardUang() {
  if (!CanClaimRewardMoney()) {
    Warn("Tidak bisa klaim reward uang sekarang.");
    return;
  }
  const Ref<AdManager> self(this);
  // Nothing is paid or counted here; both wait for the completion, which may run after this object
  // is gone and so checks its reference.
  ShowRewarded([self](bool success) {
    if (!self) return;
    if (success) {
      self->ProcessRewardMoneyClaim();
    } else {
      self->Warn("Reward gagal, uang tidak diberikan.");
    }
  });
}

void AdManager::ProcessRewardMoneyClaim() {
  const std::int64_t now = clock();
  const std::int32_t count = StoredCount();
  // The count stops at the largest 32-bit value instead of wrapping to a negative one, which would
  // read back as 0.
  PlayerPrefs::SetInt(KEY_REWARD_SESI_COUNT, count < std::numeric_limits<std::int32_t>::max() ? count + 1 : count);
  PlayerPrefs::SetString(KEY_REWARD_LAST_CLAIM, std::to_string(now));
  // Only the first claim of a window sets its end: at 1000 that is 1000 + 86400 = 87400, and later
  // claims leave it alone.
  if (StoredSeconds(KEY_REWARD_SESI_RESET_TIME) == 0) {
    PlayerPrefs::SetString(KEY_REWARD_SESI_RESET_TIME, std::to_string(now + kWindowSeconds));
  }
  PlayerPrefs::Save();
  if (MoneyManager* money = MoneyManager::Instance()) {
    money->AddMoney(rewardUangPerSesi);
    // The count was raised above, so the logged remainder already includes this claim: a third
    // claim out of 5 reports 2.
    Info(Format("Reward uang berhasil! +Rp {0:N0}. Sesi tersisa: {1}", rewardUangPerSesi, GetSesiRewardTersisa()));
  } else {
    Warn("MoneyManager tidak ditemukan! Uang tidak bisa ditambahkan.");
  }
  OnRewardMoneyClaimed.Invoke(rewardUangPerSesi);
}

void AdManager::ResetRewardMoneyData() {
  PlayerPrefs::DeleteKey(KEY_REWARD_SESI_COUNT);
  PlayerPrefs::DeleteKey(KEY_REWARD_LAST_CLAIM);
  PlayerPrefs::DeleteKey(KEY_REWARD_SESI_RESET_TIME);
  PlayerPrefs::Save();
  Info("Data reward money direset!");
}

// Listeners run before this returns, so a caller that wants the closing must subscribe first.
void AdManager::ShowInterstitial() { OnInterstitialClosed.Invoke(); }

}  // namespace palmgrove
