/*
 * Polls the backend for the ban state of one player name and turns changes in it into a ban
 * screen, a time stop and a Discord notice. Initialize sets the name and starts both an immediate
 * check and the periodic routine; both end in CheckOnce, which hands usable answers to
 * ApplyAnswer. ApplyAnswer acts just on a change of state and drives the screen methods.
 * _requestInFlight keeps the two kinds of check from overlapping, and screenShown_ tells
 * LateUpdate whether time and player must be held.
 */
#include "game/online/ban_checker.h"

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/net/open_url.h"
#include "engine/text/trim.h"
#include "game/core/single_instance.h"
#include "game/online/discord_hook_manager.h"
#include "game/online/online_request.h"
#include "game/online/wire_records.h"
#include "game/player/first_person_controller.h"

namespace palmgrove {

// Without a live checker the answer is false, so callers may ask before one exists.
bool BanChecker::HoldsTheGame() {
  const BanChecker* checker = Instance();
  return checker && checker->screenShown_;
}

void BanChecker::Awake() {
  if (!RegisterSingleInstance(instance_, *this)) return;
  DontDestroyOnLoad(&gameObject());
  _lastCheckTime = -checkIntervalSeconds;  // the first immediate check is allowed
  BindButtons();
  HideBanScreen();
}

void BanChecker::OnEnable() {
  BindButtons();
  // OnDisable gives the hold up but leaves screenShown_ set, so a checker enabled again under an
  // open ban screen has to take the hold back.
  if (screenShown_) HoldTheGame(true);
}

// The time scale and the holds are put back every frame while the screen is up: a scene
// change brings a new player to hold, and nothing else may restart time meanwhile.
void BanChecker::LateUpdate() {
  if (!screenShown_) return;
  if (Time::timeScale() != 0) Time::SetTimeScale(0);
  HoldTheGame(true);
}

void BanChecker::OnDisable() { HoldTheGame(false); }

void BanChecker::OnDestroy() {
  HoldTheGame(false);
  UnregisterSingleInstance(instance_, *this);
}

// --- Operations ---------------------------------------------------------------------------

void BanChecker::Initialize(const std::string& username) {
  if (IsBlank(username)) {
    Log::Warning("[BanChecker] Cannot initialize with empty username.");
    return;
  }
  _username = std::string(Trim(username));
  Log::Info("[BanChecker] Initialized for user: " + _username);
  // The old routine is stopped first; otherwise a second Initialize would leave two loops polling.
  StopCoroutine(periodic_);
  periodic_ = StartCoroutine(PeriodicCheck());
  CheckBanStatusNow();
}

void BanChecker::CheckBanStatusNow() {
  if (_username.empty() || _requestInFlight) return;
  // With the default of 10 s, a check made at 100 s refuses further calls here until 110 s.
  // Periodic checks bypass this limit but do move _lastCheckTime forward.
  if (Time::realtimeSinceStartup() - _lastCheckTime < minCheckIntervalSeconds) return;
  StartCoroutine(CheckOnce());
}

// A check already waiting for its answer is not stopped. It finds the name changed from the one it
// asked about and drops the answer, so a late reply cannot bring the screen back. No unban notice
// is posted here.
void BanChecker::Stop() {
  _username.clear();
  _isBanned = false;
  _lastBanReason.clear();
  StopCoroutine(periodic_);
  HideBanScreen();
}

void BanChecker::ExitGame() {
  Log::Info("[BanChecker] Exit game requested.");
  Application::Quit();
}

void BanChecker::OpenDiscord() {
  if (!IsBlank(discordUrl)) Application::OpenURL(Trim(discordUrl));
}

// --- Checks -------------------------------------------------------------------------------

// Each check runs as a routine of its own, so stopping the periodic one never cuts a check off
// halfway (which would leave a request marked in flight for ever).
Routine BanChecker::PeriodicCheck() {
  while (true) {
    // The wait comes first because Initialize has already asked once. It counts real time, so
    // polling goes on while the ban screen holds the time scale at 0 and a lifted ban can be
    // noticed.
    co_await WaitForSecondsRealtime{checkIntervalSeconds};
    if (_username.empty() || _requestInFlight) continue;
    StartCoroutine(CheckOnce());
    co_await WaitUntil([this] { return !_requestInFlight; });
  }
}

Routine BanChecker::CheckOnce() {
  if (_username.empty()) co_return;
  _requestInFlight = true;
  _lastCheckTime = Time::realtimeSinceStartup();
  // A copy, since _username can change while the request is awaited.
  const std::string watched = _username;
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const HttpTransferRef transfer =
      Http::Send(online::GetRequest(config->BuildBanStatusUrl(watched), requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Cleared before any of the early returns below, so a failed or unreadable answer cannot block
  // later checks.
  _requestInFlight = false;
  // An answer about a name no longer watched (after Stop or another Initialize) says nothing
  // about the player now.
  if (watched != _username) co_return;
  // Failure, an empty body, bad JSON and an answer without ok all leave the present state alone:
  // they neither ban a player nor lift a ban.
  if (!result.success) {
    Log::Warning("[BanChecker] Request failed: " + result.error);
    co_return;
  }
  if (IsBlank(result.body)) co_return;
  BanStatusResponse answer;
  if (!online::ReadAnswer(result.body, answer)) {
    Log::Warning("[BanChecker] Failed to parse ban status response.");
    co_return;
  }
  if (!answer.ok) co_return;
  // An ok answer without data counts as not banned, and so lifts a ban that is in force.
  ApplyAnswer(answer.data && answer.data->is_banned, answer.data ? answer.data->reason : std::string());
}

void BanChecker::ApplyAnswer(bool banned, const std::string& serverReason) {
  const bool wasBanned = _isBanned;
  _isBanned = banned;
  // Repeated answers with the same state do nothing, so a lasting ban is announced once and not at
  // each poll. A reason that changes during the ban is not picked up.
  if (!wasBanned && banned) {
    const std::string reason = IsBlank(serverReason) ? defaultBanReason : serverReason;
    _lastBanReason = reason;
    Log::Info("[BanChecker] User is BANNED. Reason: " + reason);
    DiscordHookManager::SendBanStatusMessage(discordGameTitle, _username, reason, true);
    ShowBanScreen(reason);
  } else if (wasBanned && !banned) {
    Log::Info("[BanChecker] User is UNBANNED.");
    // The unban notice quotes the reason of the ban being lifted, so it must go out before
    // _lastBanReason is cleared.
    DiscordHookManager::SendBanStatusMessage(discordGameTitle, _username,
                                             IsBlank(_lastBanReason) ? std::string("Unbanned") : _lastBanReason, false);
    _lastBanReason.clear();
    HideBanScreen();
  }
}

// --- The ban screen -----------------------------------------------------------------------

void BanChecker::ShowBanScreen(const std::string& reason) {
  GameObject* panel = banPanel.get();
  if (!panel) {
    Log::Warning("[BanChecker] Ban panel is not assigned.");
    return;
  }
  panel->SetActive(true);
  if (Text* text = banReasonText.get()) text->text = reason;
  Time::SetTimeScale(0);
  screenShown_ = true;
  HoldTheGame(true);
}

void BanChecker::HideBanScreen() {
  if (GameObject* panel = banPanel.get()) panel->SetActive(false);
  Time::SetTimeScale(1);
  // Must be false for the restart of time to last; LateUpdate would otherwise set the scale back
  // to 0.
  screenShown_ = false;
  HoldTheGame(false);
}

void BanChecker::HoldTheGame(bool held) {
  // A scene may have no player, while the pointer is freed or released either way.
  if (FirstPersonController* player = FirstPersonController::Instance()) player->SetControlEnabled(!held, this);
  Input::System().SetPointerFree(this, held);
}

// Called from both Awake and OnEnable; the flag keeps each button at one listener, so one click
// acts once. The buttons must be assigned before the first call, as later ones are not bound.
void BanChecker::BindButtons() {
  if (_buttonsBound) return;
  _buttonsBound = true;
  const Ref<BanChecker> self(this);
  if (Button* exit = exitGameButton.get()) {
    exit->onClick.AddListener([self] {
      if (self) self->ExitGame();
    });
  }
  if (Button* discord = discordButton.get()) {
    discord->onClick.AddListener([self] {
      if (self) self->OpenDiscord();
    });
  }
}

}  // namespace palmgrove
