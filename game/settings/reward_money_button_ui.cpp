/*
 * Shows on a button whether a reward claim is possible, and starts one on a click. UpdateUI reads
 * the whole state afresh from AdManager on enable, at start, on a timer and after each reported
 * claim, so no claim state is kept here. The claim subscription lasts from OnEnable to OnDisable,
 * while the click listener is added once in Start.
 */
#include "game/settings/reward_money_button_ui.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/text/format.h"
#include "game/settings/ad_manager.h"

namespace palmgrove {

namespace {
constexpr int kSesiShownOf = 5;  // the label's second number, whatever maxSesiReward says
}  // namespace

// Drops fractions at each step: 545.9 s gives "09:05", and 4500 s is 75 minutes, so "1j 15m".
std::string RewardMoneyButtonUI::FormatWaktu(double seconds) {
  // Written as a negation so that NaN, which fails every comparison, also ends here.
  if (!(seconds > 0)) return "00:00";
  const double minutes = std::floor(seconds / 60);
  if (minutes >= 60) {
    const double hours = std::floor(minutes / 60);
    return Format("{0}j {1}m", static_cast<std::int64_t>(hours), static_cast<std::int64_t>(minutes - hours * 60));
  }
  return Format("{0:00}:{1:00}", static_cast<int>(minutes), static_cast<int>(std::floor(seconds - minutes * 60)));
}

void RewardMoneyButtonUI::Awake() {
  if (!tombolReward) tombolReward = gameObject().GetComponent<Button>();
}

void RewardMoneyButtonUI::OnEnable() {
  // A zero subscription means none is held, which prevents a double one. With no manager yet, only
  // the timer keeps the label current.
  if (AdManager* ads = AdManager::Instance(); ads && claimSubscription_ == 0) {
    subscribedTo_ = ads;
    const Ref<RewardMoneyButtonUI> self(this);
    claimSubscription_ = ads->OnRewardMoneyClaimed.Add([self](int /*amount*/) {
      if (self) self->UpdateUI();
    });
  }
  UpdateUI();
}

void RewardMoneyButtonUI::OnDisable() {
  // Removes the id from the manager that issued it, which need not be the current instance.
  if (AdManager* ads = subscribedTo_.get(); ads && claimSubscription_ != 0) {
    ads->OnRewardMoneyClaimed.Remove(claimSubscription_);
  }
  subscribedTo_.reset();
  claimSubscription_ = 0;
}

void RewardMoneyButtonUI::Start() {
  if (tombolReward) {
    const Ref<RewardMoneyButtonUI> self(this);
    tombolReward->onClick.AddListener([self] {
      if (self) self->OnClick();
    });
  }
  UpdateUI();
}

void RewardMoneyButtonUI::Update() {
  if (!autoUpdateSetiapFrame) return;
  timer_ += Time::deltaTime();
  if (timer_ < intervalUpdate) return;
  timer_ = 0;
  UpdateUI();
}

void RewardMoneyButtonUI::OnClick() {
  AdManager* ads = AdManager::Instance();
  // Asked again at the click, because the button's look can be a refresh interval old.
  if (ads && ads->CanClaimRewardMoney()) ads->KlaimRewardUang();
}

void RewardMoneyButtonUI::UpdateUI() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    SetState(false, "AdManager tidak ada");
    return;
  }
  const int left = ads->GetSesiRewardTersisa();
  const float cooldownMinutes = ads->GetCooldownSisaMenit();
  const int amount = ads->GetRewardUangPerSesi();
  const bool adReady = ads->isRewardedReady;
  ads->CanClaimRewardMoney();  // logs why a claim is refused, when the facade logs

  if (textSesiTersisa) textSesiTersisa->text = Format(formatSesiTersisa, left, kSesiShownOf);
  if (textJumlahUang) textJumlahUang->text = Format(formatJumlahUang, amount);
  const bool coolingDown = cooldownMinutes > 0;
  const std::string remaining = FormatWaktu(static_cast<double>(cooldownMinutes) * 60.0);
  if (textCooldown) {
    if (coolingDown) textCooldown->text = remaining;
    textCooldown->gameObject().SetActive(coolingDown);
  }

  // The order sets which reason is shown: no claims left, then cooldown, then ad readiness. Only
  // the ready-ad branch enables the button.
  if (left <= 0) {
    SetState(false, formatTombolHabis);
  } else if (coolingDown) {
    SetState(false, Format(formatTombolCooldown, remaining));
  } else if (adReady) {
    SetState(true, Format(formatTombolSiap, amount));
  } else {
    SetState(false, "Loading iklan...");
  }
}

void RewardMoneyButtonUI::SetState(bool ready, const std::string& caption) {
  if (tombolReward) tombolReward->interactable = ready;
  if (textTombol) textTombol->text = caption;
  if (backgroundTombol) backgroundTombol->color = ready ? warnaTombolSiap : warnaTombolTidakSiap;
}

}  // namespace palmgrove
