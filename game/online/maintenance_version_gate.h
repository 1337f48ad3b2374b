#pragma once
// The launch gate: on its first frame the game asks its backend for the launch status and shows
// what it holds. A maintenance notice (also shown for every failure to get a usable status)
// keeps the player at a panel with an exit button; a newer game version shows the update panel
// with a store link; an announcement shows a panel whose OK lets the game go on. With no panel
// needed, or at the announcement's OK, OnReady is raised once. The gate stops nothing itself:
// its panels cover the screen.
//
// Panels: every show hides the others first, so with several due the update panel wins over the
// announcement, and the announcement over maintenance. Maintenance still holds behind the
// announcement: its OK then brings the maintenance panel back, never OnReady.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"
#include "game/online/api_config.h"

namespace palmgrove {

class MaintenanceVersionGate : public Behaviour {
 public:
  // API
  ApiConfigRef apiConfig;  // empty: ApiConfig::LoadOrDefault picks the shipped asset
  std::string storeUrlOverride;
  float requestTimeoutSeconds = 10;

  // Flow
  bool blockIfUpdateAvailable = false;  // chooses the default update text
  WiredEvent<> OnReady;

  // UI - Update Panel
  Ref<GameObject> updatePanel;
  Ref<Text> updateText;
  Ref<Button> updateButton;
  Ref<Button> updateExitButton;

  // UI - Maintenance Panel
  Ref<GameObject> maintenancePanel;
  Ref<Text> maintenanceText;
  Ref<Button> maintenanceUrlButton;
  Ref<Button> maintenanceExitButton;
  std::string maintenanceUrl;  // the link button shows only when this is not blank

  // UI - Announcement Panel
  Ref<GameObject> announcementPanel;
  Ref<Text> announcementText;
  Ref<Button> announcementOkButton;

  void Awake() override;
  void OnEnable() override;
  void Start() override;

  // A status request, unless one is in flight or one started less than 1 s of real time ago.
  void TriggerCheck();
  void RetryCheck() { TriggerCheck(); }
  void OpenUpdateUrl();
  void OpenMaintenanceUrl();
  void ExitApplication();
  void CloseAnnouncement();
  void HideUI();

  // "mac", "windows", "ios", "android", "linux" or "unknown".
  static std::string DetectPlatform();
  // Dotted numbers; a blank version is 0, a part that is no number counts as 0.
  static std::vector<std::int32_t> ParseVersion(std::string_view version);
  // Negative, zero or positive as `a` is lower than, equal to or higher than `b`; a missing
  // number counts as 0 (so 1.2.0 equals 1.2).
  static int CompareVersions(std::string_view a, std::string_view b);
  static bool IsUpdateAvailable(std::string_view currentVersion, std::string_view latestVersion);

  bool requestInFlight() const { return _requestInFlight; }
  const std::string& storeUrl() const { return _storeUrl; }

 private:
  Routine CheckStatus();
  void ShowMaintenance(const std::string& message);
  void ShowAnnouncement(const std::string& message);
  void ShowUpdate(const std::string& message);
  void RaiseReady();
  void BindButtons();

  std::string _storeUrl;
  bool _requestInFlight = false;
  float _lastRequestTime = 0;
  float _minRequestInterval = 1;
  bool _buttonsBound = false;
  // Maintenance was on in the last status: the announcement's OK leads back to it.
  bool maintenanceHolds_ = false;
  std::string maintenanceMessage_;
  bool readyRaised_ = false;  // OnReady was raised for the last status
};

}  // namespace palmgrove
