/*
 * Asks the backend for the launch status and turns the answer into a visible panel or the OnReady
 * event. TriggerCheck guards the request, CheckStatus awaits and judges it, and the show methods
 * put up the panels. maintenanceHolds_ and maintenanceMessage_ outlive the coroutine, so that a
 * later click on the announcement's OK can bring maintenance back. readyRaised_ is cleared at the
 * start of a check and set by RaiseReady, which every path that lets the game go on passes
 * through.
 */
#include "game/online/maintenance_version_gate.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/net/http.h"
#include "engine/net/open_url.h"
#include "engine/text/format.h"
#include "engine/text/trim.h"
#include "game/online/online_request.h"
#include "game/online/wire_records.h"

namespace palmgrove {

namespace {
// A reference that yields null is skipped, so a panel still works when one of its buttons or its
// label is not assigned.
void SetShown(const Ref<GameObject>& object, bool shown) {
  if (GameObject* go = object.get()) go->SetActive(shown);
}
void SetShown(const Ref<Button>& button, bool shown) {
  if (Button* b = button.get()) b->gameObject().SetActive(shown);
}
void SetText(const Ref<Text>& label, const std::string& text) {
  if (Text* t = label.get()) t->text = text;
}
}  // namespace

void MaintenanceVersionGate::Awake() {
  // Puts the last request one full interval into the past, so the first check is not refused: at a
  // clock of 0.2 s, TriggerCheck sees 0.2 - (-1) = 1.2, which is not below 1.
  _lastRequestTime = -_minRequestInterval;
  BindButtons();
}

void MaintenanceVersionGate::OnEnable() { BindButtons(); }

void MaintenanceVersionGate::Start() { TriggerCheck(); }

// --- Operations ---------------------------------------------------------------------------

void MaintenanceVersionGate::TriggerCheck() {
  if (_requestInFlight) return;
  // Measured from the start of the last request, not its end, so a retry after a request that took
  // longer than the interval goes out at once.
  if (Time::realtimeSinceStartup() - _lastRequestTime < _minRequestInterval) return;
  StartCoroutine(CheckStatus());
}

void MaintenanceVersionGate::OpenUpdateUrl() {
  if (!IsBlank(_storeUrl)) Application::OpenURL(Trim(_storeUrl));
}

void MaintenanceVersionGate::OpenMaintenanceUrl() {
  if (!IsBlank(maintenanceUrl)) Application::OpenURL(Trim(maintenanceUrl));
}

void MaintenanceVersionGate::ExitApplication() { Application::Quit(); }

void MaintenanceVersionGate::CloseAnnouncement() {
  SetShown(announcementPanel, false);
  HideUI();
  // The coroutine that read the answer has ended by now, so the text comes from the saved copy.
  if (maintenanceHolds_) {
    ShowMaintenance(maintenanceMessage_);
    return;
  }
  RaiseReady();
}

void MaintenanceVersionGate::HideUI() {
  SetShown(updatePanel, false);
  SetShown(maintenancePanel, false);
  SetShown(announcementPanel, false);
}

// --- Versions -----------------------------------------------------------------------------

std::string MaintenanceVersionGate::DetectPlatform() {
#if defined(__APPLE__)
  return "mac";
#elif defined(_WIN32)
  return "windows";
#elif defined(__ANDROID__)
  return "android";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

std::vector<std::int32_t> MaintenanceVersionGate::ParseVersion(std::string_view version) {
  // Gives one element rather than an empty list, so the result can be indexed at 0.
  if (IsBlank(version)) return {0};
  std::vector<std::int32_t> numbers;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = version.find('.', start);
    std::int32_t number = 0;
    if (!TryParseInt32(version.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start),
                       number)) {
      // The part keeps its place as 0, so the later ones stay in position: "1.x.3" gives {1, 0,
      // 3}.
      number = 0;
    }
    numbers.push_back(number);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return numbers;
}

int MaintenanceVersionGate::CompareVersions(std::string_view a, std::string_view b) {
  const std::vector<std::int32_t> left = ParseVersion(a);
  const std::vector<std::int32_t> right = ParseVersion(b);
  for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
    const std::int32_t x = i < left.size() ? left[i] : 0;
    const std::int32_t y = i < right.size() ? right[i] : 0;
    // The first differing number decides, and it is compared as a number, not as text: 1.10
    // against 1.9 compares 10 with 9 and returns 1.
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

bool MaintenanceVersionGate::IsUpdateAvailable(std::string_view currentVersion, std::string_view latestVersion) {
  // An equal version is no update: 1.2.0 against 1.2 compares as 0, which is not below 0.
  return !IsBlank(latestVersion) && CompareVersions(currentVersion, latestVersion) < 0;
}

// --- The status check ---------------------------------------------------------------------

Routine MaintenanceVersionGate::CheckStatus() {
  // Set ahead of the await, so a TriggerCheck during the wait is refused.
  _requestInFlight = true;
  _lastRequestTime = Time::realtimeSinceStartup();
  readyRaised_ = false;
  HideUI();
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const std::string url = config->BuildStatusUrl(DetectPlatform(), Application::version());
  // The backend's address belongs to the deployment and stays out of the log: the line names
  // the endpoint and its query only.
  Log::Info("[MaintenanceVersionGate] Requesting: " + url.substr(std::min(url.size(), config->BaseUrl().size())));
  const HttpTransferRef transfer = Http::Send(online::GetRequest(url, requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Cleared before the outcome is judged, so each exit below leaves the way open for a retry.
  _requestInFlight = false;

  if (!result.success) {
    Log::Warning("[MaintenanceVersionGate] Request failed: " + result.error);
    // Only a usable answer can set the hold. A failure clears the one left by an earlier check,
    // and its own text goes straight to the panel without being saved.
    maintenanceHolds_ = false;
    ShowMaintenance("Tidak dapat terhubung ke server. Periksa koneksi internet.");
    co_return;
  }
  Log::Info("[MaintenanceVersionGate] Response: " + result.body);
  StatusResponse answer;
  // Kept apart from the parse because ReadAnswer returns false for a blank body too: a blank body
  // gets the server-trouble text further down, a malformed one the format text.
  const bool blank = IsBlank(result.body);
  if (!blank && !online::ReadAnswer(result.body, answer)) {
    Log::Warning("[MaintenanceVersionGate] JSON parse failed.");
    maintenanceHolds_ = false;
    ShowMaintenance("Format data server tidak sesuai.");
    co_return;
  }
  if (blank || !answer.ok) {
    Log::Warning("[MaintenanceVersionGate] Response not ok.");
    maintenanceHolds_ = false;
    ShowMaintenance("Server bermasalah. Coba lagi nanti.");
    co_return;
  }

  // An override wins over the link in the answer. The choice is kept in a field because
  // OpenUpdateUrl reads it at the click, after this coroutine has ended.
  _storeUrl = IsBlank(storeUrlOverride) ? answer.storeUrl : storeUrlOverride;
  const bool maintenance = answer.maintenance && answer.maintenance->enabled;
  const bool announcement = answer.announcement && answer.announcement->enabled;
  const bool update = answer.update && IsUpdateAvailable(Application::version(), answer.update->version);
  // Stored before the panels are shown, because ShowAnnouncement reads the hold when its own panel
  // is not assigned.
  maintenanceHolds_ = maintenance;
  maintenanceMessage_ = maintenance && !IsBlank(answer.maintenance->message) ? answer.maintenance->message
                                                                              : std::string("Server sedang maintenance.");
  if (maintenance) {
    Log::Info("[MaintenanceVersionGate] Showing maintenance panel.");
    ShowMaintenance(maintenanceMessage_);
  }
  if (announcement) {
    Log::Info("[MaintenanceVersionGate] Showing announcement panel.");
    ShowAnnouncement(answer.announcement->message);
  }
  if (update) {
    std::string message = answer.update->message;
    if (IsBlank(message)) message = blockIfUpdateAvailable ? "Versi game perlu diperbarui." : "Update tersedia.";
    Log::Info(blockIfUpdateAvailable ? "[MaintenanceVersionGate] Showing update panel (force)."
                                     : "[MaintenanceVersionGate] Showing update panel.");
    ShowUpdate(message);
    // Nothing more is raised here: the update panel's buttons open the store link or quit, and
    // ShowUpdate has already raised OnReady if the panel was not assigned.
    co_return;
  }
  if (maintenance || announcement) {
    Log::Info("[MaintenanceVersionGate] Panel shown, waiting user action.");
    co_return;
  }
  Log::Info("[MaintenanceVersionGate] No panel needed, OnReady invoked.");
  RaiseReady();
}

// --- Panels -------------------------------------------------------------------------------

void MaintenanceVersionGate::ShowMaintenance(const std::string& message) {
  HideUI();
  // A missing panel lets the game go on instead of leaving it waiting for a click that cannot
  // come.
  if (!maintenancePanel) {
    Log::Warning("[MaintenanceVersionGate] Maintenance panel is not assigned.");
    RaiseReady();
    return;
  }
  SetShown(maintenancePanel, true);
  SetText(maintenanceText, message);
  SetShown(maintenanceUrlButton, !IsBlank(maintenanceUrl));
  SetShown(maintenanceExitButton, true);
}

void MaintenanceVersionGate::ShowAnnouncement(const std::string& message) {
  HideUI();
  if (!announcementPanel) {
    Log::Warning("[MaintenanceVersionGate] Announcement panel is not assigned.");
    // The announcement is skipped; maintenance, when on, still holds.
    if (maintenanceHolds_) {
      ShowMaintenance(maintenanceMessage_);
    } else {
      RaiseReady();
    }
    return;
  }
  SetShown(announcementPanel, true);
  SetText(announcementText, message);
  SetShown(announcementOkButton, true);
}

void MaintenanceVersionGate::ShowUpdate(const std::string& message) {
  HideUI();
  if (!updatePanel) {
    Log::Warning("[MaintenanceVersionGate] Update panel is not assigned.");
    RaiseReady();
    return;
  }
  SetShown(updatePanel, true);
  SetText(updateText, message);
  SetShown(updateButton, true);
  SetShown(updateExitButton, true);
}

// Once per status: two missing panels of one answer let the game go on once.
void MaintenanceVersionGate::RaiseReady() {
  // The panels are hidden even when OnReady has already been raised; only the event is limited.
  HideUI();
  if (readyRaised_) return;
  readyRaised_ = true;
  OnReady.Invoke();
}

void MaintenanceVersionGate::BindButtons() {
  // Awake and each OnEnable come here. Without the flag, enabling the gate again would add second
  // listeners, and one click would run its action twice.
  if (_buttonsBound) return;
  // Set whether or not the buttons are assigned, so they must be in place before Awake for their
  // clicks to be heard.
  _buttonsBound = true;
  // The listeners keep this reference instead of a raw pointer and resolve it at each click; when
  // it yields null, the click does nothing.
  const Ref<MaintenanceVersionGate> self(this);
  const auto bind = [&self](const Ref<Button>& button, void (MaintenanceVersionGate::*action)()) {
    if (Button* b = button.get()) {
      b->onClick.AddListener([self, action] {
        if (MaintenanceVersionGate* gate = self.get()) (gate->*action)();
      });
    }
  };
  bind(updateButton, &MaintenanceVersionGate::OpenUpdateUrl);
  bind(updateExitButton, &MaintenanceVersionGate::ExitApplication);
  bind(maintenanceUrlButton, &MaintenanceVersionGate::OpenMaintenanceUrl);
  bind(maintenanceExitButton, &MaintenanceVersionGate::ExitApplication);
  bind(announcementOkButton, &MaintenanceVersionGate::CloseAnnouncement);
}

}  // namespace palmgrove
