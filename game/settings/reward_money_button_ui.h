#pragma once
// The reward-money claim button: its caption, the claims left, the amount and the cooldown, kept
// up to date on game time and after every paid claim. A click starts a claim when the rule
// allows one.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class AdManager;

class RewardMoneyButtonUI : public Behaviour {
 public:
  Ref<Button> tombolReward;  // the button on this object when not set
  Ref<Text> textTombol;
  Ref<Text> textCooldown;
  Ref<Text> textSesiTersisa;
  Ref<Text> textJumlahUang;
  std::string formatTombolSiap = "Klaim Rp{0:N0}";
  std::string formatTombolCooldown = "Tunggu {0}";
  std::string formatTombolHabis = "Sesi Habis";
  std::string formatSesiTersisa = "Sesi: {0}/{1}";  // {1} is always 5
  std::string formatJumlahUang = "+Rp{0:N0}";
  Color warnaTombolSiap{0, 1, 0, 1};
  Color warnaTombolTidakSiap{0.5f, 0.5f, 0.5f, 1};
  Ref<Image> backgroundTombol;
  bool autoUpdateSetiapFrame = true;
  float intervalUpdate = 0.5f;  // s of game time between refreshes

  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void Update() override;
  void OnDisable() override;

  void UpdateUI();
  void ForceRefresh() { UpdateUI(); }

  // A remaining time as the button shows it: "1j 15m" from an hour on, else "09:05".
  static std::string FormatWaktu(double seconds);

 private:
  void SetState(bool ready, const std::string& caption);
  void OnClick();

  float timer_ = 0;
  Ref<AdManager> subscribedTo_;
  Subscription claimSubscription_ = 0;
};

}  // namespace palmgrove
