/*
 * Turns a typed or saved username into the one kept under UsernamePrefsKey, and reports the
 * outcome through OnRegistered or OnError. Both Submit overloads end in the Register coroutine,
 * which hands a success to Accept and a failure to NotifyError. The _requestInFlight flag guards
 * that path, so that a submission made while an answer is pending is ignored. A saved name found
 * by Start and a newly accepted one finish alike: panel hidden, event raised, then the heartbeat
 * manager and the ban checker told.
 */
#include "game/online/username_register_client.h"

#include "engine/core/runtime.h"
#include "engine/prefs/player_prefs.h"
#include "game/core/notification_ui.h"
#include "game/online/ban_checker.h"
#include "game/online/player_online_heartbeat_manager.h"
#include "game/online/wire_records.h"

namespace palmgrove {

namespace {
constexpr const char* kBlankName = "Username wajib diisi.";
constexpr const char* kRejected = "Registrasi gagal. Coba lagi.";
constexpr const char* kUnreachable = "Tidak dapat terhubung ke server.";
}  // namespace

void UsernameRegisterClient::Start() {
  // A saved name returns before submitOnStart is looked at, so it never leads to a request. With
  // skipIfUsernameSaved off, the panel keeps whatever state the scene gave it.
  if (skipIfUsernameSaved) {
    const std::string saved = PlayerPrefs::GetString(UsernamePrefsKey, "");
    if (!IsBlank(saved)) {
      if (GameObject* panel = usernamePanel.get()) panel->SetActive(false);
      OnRegistered.Invoke(saved);
      NotifyHeartbeatManager();
      return;
    }
    if (GameObject* panel = usernamePanel.get()) panel->SetActive(true);
  }
  if (submitOnStart) Submit();
}

void UsernameRegisterClient::Submit() {
  if (_requestInFlight) return;
  const InputField* input = usernameInput.get();
  Submit(input ? input->text() : std::string());
}

void UsernameRegisterClient::Submit(const std::string& username) {
  if (_requestInFlight) return;
  const std::string name(Trim(username));
  if (name.empty()) {
    NotifyError(kBlankName);
    return;
  }
  StartCoroutine(Register(name));
}

// Takes the name by value: the coroutine is suspended while the caller's local string goes away.
Routine UsernameRegisterClient::Register(std::string username) {
  _requestInFlight = true;
  const ApiConfigRef config = ApiConfig::LoadOrDefault(apiConfig);
  const HttpTransferRef transfer = Http::Send(
      online::PostJson(config->BuildRegisterUrl(), RegisterRequest{username, "", ""}, requestTimeoutSeconds));
  const HttpResult result = co_await WaitForRequest(transfer);
  // Cleared before any event is raised, so that a listener of OnError can submit again straight
  // away.
  _requestInFlight = false;

  RegisterResponse answer;
  // The body is read for failed requests too, because a refusal carries its error code there.
  const bool parsed = online::ReadAnswer(result.body, answer);
  if (result.success) {
    if (!parsed || !answer.ok) {
      NotifyError(kRejected);
      co_return;
    }
    // The server's form of the name wins (it may differ in letter case, for one).
    const bool serverNamed = answer.data && !IsBlank(answer.data->username);
    Accept(serverNamed ? answer.data->username : username);
    co_return;
  }
  // A failed request answers with an error code when the server itself refused the name.
  if (!parsed || IsBlank(answer.error)) {
    failures_.Warning("[UsernameRegisterClient] Registrasi tidak sampai ke server: " + result.error);
    NotifyError(kUnreachable);
    co_return;
  }
  // For example, a failed request whose body holds USERNAME_TAKEN reports "Username sudah
  // digunakan.", not the unreachable text.
  NotifyError(MapErrorMessage(answer.error));
}

// The name must be stored before NotifyHeartbeatManager runs, since NotifyBanChecker reads it back
// from the preferences.
void UsernameRegisterClient::Accept(const std::string& username) {
  if (!IsBlank(username)) {
    PlayerPrefs::SetString(UsernamePrefsKey, username);
    PlayerPrefs::Save();
  }
  if (GameObject* panel = usernamePanel.get()) panel->SetActive(false);
  OnRegistered.Invoke(username);
  NotifyHeartbeatManager();
}

std::string UsernameRegisterClient::MapErrorMessage(const std::string& errorCode) {
  if (errorCode == "USERNAME_TAKEN") return "Username sudah digunakan.";
  if (errorCode == "USERNAME_REQUIRED") return "Username wajib diisi.";
  if (errorCode == "USERNAME_TOO_LONG") return "Username terlalu panjang.";
  return "Registrasi gagal.";
}

void UsernameRegisterClient::NotifyError(const std::string& message) {
  OnError.Invoke(message);
  // The switch governs the toast alone; OnError listeners have already had the message.
  if (!useNotificationUI) return;
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(message);
}

void UsernameRegisterClient::NotifyHeartbeatManager() {
  PlayerOnlineHeartbeatManager* manager = PlayerOnlineHeartbeatManager::Instance();
  if (!manager) manager = FindObjectOfType<PlayerOnlineHeartbeatManager>();
  if (manager) manager->NotifyUsernameReady();
  // Runs even when no heartbeat manager was found, so the ban check does not depend on one.
  NotifyBanChecker();
}

void UsernameRegisterClient::NotifyBanChecker() {
  const std::string saved = PlayerPrefs::GetString(UsernamePrefsKey, "");
  if (IsBlank(saved)) return;
  if (BanChecker* checker = BanChecker::Instance()) checker->Initialize(saved);
}

}  // namespace palmgrove
