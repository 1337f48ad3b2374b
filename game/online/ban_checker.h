#pragma once
// The ban check: once the username is known the backend is asked whether the player is banned,
// at once and every 45 s of real time after that. A ban shows the blocking ban screen with its
// reason, stops the game's time, holds the player and frees the pointer for the screen's two
// buttons, and posts a ban notice to the Discord ban channel; a lifted ban hides the screen,
// restarts time and posts an unban notice. The ban state is never stored: every launch starts
// free and asks again.
//
// While the ban screen is up nothing else restarts time: the checker puts the time scale back to
// 0 at the end of every frame, and anything that sets the time scale asks HoldsTheGame first.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"
#include "game/online/api_config.h"

namespace palmgrove {

class BanChecker : public Behaviour {
 public:
  // API
  ApiConfigRef apiConfig;  // empty: ApiConfig::LoadOrDefault picks the shipped asset
  float requestTimeoutSeconds = 10;

  // Check Interval (real seconds)
  float checkIntervalSeconds = 45;
  float minCheckIntervalSeconds = 10;

  // UI - Ban Panel (kept across scenes with the checker)
  Ref<GameObject> banPanel;
  Ref<Text> banReasonText;
  Ref<Button> exitGameButton;
  Ref<Button> discordButton;

  // Discord
  std::string discordUrl = "https://discord.palmgrove.invalid/invite";  // a placeholder of the deployment
  std::string discordGameTitle = "ZANTHERA";

  // Default Messages
  std::string defaultBanReason = "Akun Anda telah dibanned dari game ini.";

  // The live checker, or null.
  static BanChecker* Instance() { return instance_.get(); }
  // True while a ban screen stops the game: nothing may restart time then.
  static bool HoldsTheGame();

  void Awake() override;
  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

  // The registration client, once the username is known: a check at once (within the minimum
  // interval refused) and the periodic checks, restarted.
  virtual void Initialize(const std::string& username);
  void CheckBanStatusNow();
  // Forgets the name and the ban, stops the periodic checks and hides the ban screen.
  void Stop();
  void ExitGame();
  void OpenDiscord();

  virtual bool IsBanned() const { return _isBanned; }
  bool banScreenShown() const { return screenShown_; }
  bool requestInFlight() const { return _requestInFlight; }
  const std::string& username() const { return _username; }

 private:
  Routine PeriodicCheck();
  Routine CheckOnce();
  void ApplyAnswer(bool banned, const std::string& serverReason);
  void ShowBanScreen(const std::string& reason);
  void HideBanScreen();
  void HoldTheGame(bool held);
  void BindButtons();

  std::string _username;
  bool _isBanned = false;
  std::string _lastBanReason;
  bool _requestInFlight = false;
  float _lastCheckTime = 0;
  bool _buttonsBound = false;
  bool screenShown_ = false;
  RoutineHandle periodic_;
  static inline Ref<BanChecker> instance_;
};

}  // namespace palmgrove
