/*
 * Shared steps of the backend clients: trimming the saved name, turning time-outs into whole
 * seconds and dropping repeated warnings.
 */
#include "game/online/online_request.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"

namespace palmgrove::online {

std::string SavedUsername() {
  return std::string(engine::Trim(engine::PlayerPrefs::GetString(kUsernameKey, "")));
}

int TimeoutSeconds(float seconds) {
  // Written as a negation so that NaN gives 0 too. Above 0, 2.1 becomes 3, and a value beyond int
  // is capped before the cast.
  if (!(seconds > 0)) return 0;
  const double whole = std::ceil(static_cast<double>(seconds));
  return whole >= std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(whole);
}

engine::HttpRequest GetRequest(std::string url, float timeoutSeconds) {
  return engine::HttpRequest::Get(std::move(url), TimeoutSeconds(timeoutSeconds));
}

void OncePerKindLog::Warning(const std::string& line) {
  if (written_.insert(line).second) engine::Log::Warning(line);
}

}  // namespace palmgrove::online
