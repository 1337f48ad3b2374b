#pragma once
// The player's online identity: a username registered once with the backend. On its first
// frame the client takes the name saved by an earlier launch or shows the username panel; a
// submitted name is posted to the register endpoint, and the name the server accepted is kept
// under the plain preference key "username". Then the presence heartbeat and the ban check
// start. The panel is a HUD panel: it neither holds the player nor frees the pointer.
//
// The username is the player's only identity: nothing else (no password, no token) proves who
// sends it, to this endpoint or to any other.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"
#include "game/online/api_config.h"
#include "game/online/online_request.h"

namespace palmgrove {

class UsernameRegisterClient : public Behaviour {
 public:
  static constexpr const char* UsernamePrefsKey = online::kUsernameKey;

  ApiConfigRef apiConfig;  // empty: ApiConfig::LoadOrDefault picks the shipped asset
  float requestTimeoutSeconds = 10;

  // Input
  Ref<InputField> usernameInput;
  bool submitOnStart = false;
  bool skipIfUsernameSaved = true;
  Ref<GameObject> usernamePanel;

  // Events
  WiredEvent<std::string> OnRegistered;  // the accepted username
  WiredEvent<std::string> OnError;       // the Indonesian error text

  // Optional UI
  bool useNotificationUI = true;

  void Start() override;

  // The panel's confirm button: the input field's text (empty without a field).
  void Submit();
  void Submit(const std::string& username);

  bool requestInFlight() const { return _requestInFlight; }
  static std::string MapErrorMessage(const std::string& errorCode);

 private:
  Routine Register(std::string username);
  void Accept(const std::string& username);
  void NotifyError(const std::string& message);
  void NotifyHeartbeatManager();
  void NotifyBanChecker();

  bool _requestInFlight = false;
  online::OncePerKindLog failures_;
};

}  // namespace palmgrove
