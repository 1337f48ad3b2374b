#pragma once
// Binds a button to one action of the advertisement facade (aksiOtomatis), and offers every
// action to the scene by name.

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AdManager;

class AdButtonHelper : public Behaviour {
 public:
  enum class AdAction : std::int32_t {
    None = 0,
    ShowInterstitial = 1,
    ShowRewarded = 2,
    LoadInterstitial = 3,
    LoadRewarded = 4,
    KlaimRewardUang = 5,
  };

  AdAction aksiOtomatis = AdAction::None;
  Ref<Button> tombol;  // the button on this object when not set
  WiredEvent<> onRewardSuccess;
  WiredEvent<> onRewardFailed;
  WiredEvent<> onInterstitialClosed;

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // Runs the action chosen by aksiOtomatis.
  void ExecuteAction();
  void TampilkanInterstitial();
  void TampilkanRewarded();
  void MuatInterstitial();
  void MuatRewarded() {}
  void KlaimBonusUang();
  bool ApakahInterstitialSiap() const { return false; }
  bool ApakahRewardedSiap() const;

 private:
  void StopWaitingForInterstitial();

  Ref<AdManager> interstitialSource_;
  Subscription interstitialSubscription_ = 0;
};

}  // namespace palmgrove
