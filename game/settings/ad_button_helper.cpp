/*
 * Turns a button click, or a direct call, into a request to the AdManager facade and passes the
 * outcome on through wired events. The facade is looked up again at each request, and one that
 * needs it gives up with a warning when none exists. The interstitial path subscribes to a shared
 * event for one closing, while the rewarded path places its completion in the facade's single
 * callback slot.
 */
#include "game/settings/ad_button_helper.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/settings/ad_manager.h"

namespace palmgrove {

namespace {
constexpr const char* kNoFacade = "[AdButtonHelper] AdManager tidak ditemukan!";
}  // namespace

void AdButtonHelper::Awake() {
  if (!tombol) tombol = gameObject().GetComponent<Button>();
}

void AdButtonHelper::Start() {
  // With None chosen the button gets no listener, though the methods can still be called directly.
  if (!tombol || aksiOtomatis == AdAction::None) return;
  const Ref<AdButtonHelper> self(this);
  tombol->onClick.AddListener([self] {
    if (self) self->ExecuteAction();
  });
}

void AdButtonHelper::OnDestroy() { StopWaitingForInterstitial(); }

void AdButtonHelper::ExecuteAction() {
  switch (aksiOtomatis) {
    case AdAction::None:
      break;
    case AdAction::ShowInterstitial:
      TampilkanInterstitial();
      break;
    case AdAction::ShowRewarded:
      TampilkanRewarded();
      break;
    case AdAction::LoadInterstitial:
      MuatInterstitial();
      break;
    case AdAction::LoadRewarded:
      MuatRewarded();
      break;
    case AdAction::KlaimRewardUang:
      KlaimBonusUang();
      break;
  }
}

void AdButtonHelper::TampilkanInterstitial() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    Log::Warning(kNoFacade);
    return;
  }
  // Dropping an earlier subscription first keeps two requests from raising onInterstitialClosed
  // twice for one closing.
  StopWaitingForInterstitial();
  interstitialSource_ = ads;
  const Ref<AdButtonHelper> self(this);
  interstitialSubscription_ = ads->OnInterstitialClosed.Add([self] {
    if (!self) return;
    // Unsubscribing comes before the wired event, so a listener that requests another interstitial
    // keeps its new subscription.
    self->StopWaitingForInterstitial();
    self->onInterstitialClosed.Invoke();
  });
  // The facade raises the closed event inside this call, so the subscription must already be in
  // place.
  ads->ShowInterstitial();
}

void AdButtonHelper::StopWaitingForInterstitial() {
  // Works repeatedly and without a request: a null source or a subscription of 0 means there is
  // nothing to remove.
  if (AdManager* ads = interstitialSource_.get(); ads && interstitialSubscription_ != 0) {
    ads->OnInterstitialClosed.Remove(interstitialSubscription_);
  }
  interstitialSource_.reset();
  interstitialSubscription_ = 0;
}

void AdButtonHelper::TampilkanRewarded() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    Log::Warning(kNoFacade);
    onRewardFailed.Invoke();
    return;
  }
  const Ref<AdButtonHelper> self(this);
  // This overwrites a completion still waiting in the facade, including that of a money claim.
  ads->pendingRewardCallback = [self](bool success) {
    if (!self) return;
    if (success) {
      self->onRewardSuccess.Invoke();
    } else {
      self->onRewardFailed.Invoke();
    }
  };
}

void AdButtonHelper::MuatInterstitial() {
  if (AdManager* ads = AdManager::Instance()) ads->LoadInterstitial();
}

void AdButtonHelper::KlaimBonusUang() {
  AdManager* ads = AdManager::Instance();
  if (!ads) {
    Log::Warning(kNoFacade);
    return;
  }
  if (ads->CanClaimRewardMoney()) {
    ads->KlaimRewardUang();
  } else {
    Log::Info("[AdButtonHelper] Tidak bisa klaim bonus uang sekarang.");
  }
}

bool AdButtonHelper::ApakahRewardedSiap() const {
  const AdManager* ads = AdManager::Instance();
  return ads && ads->isRewardedReady;
}

}  // namespace palmgrove
