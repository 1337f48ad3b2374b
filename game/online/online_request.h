#pragma once
// What every backend client does alike: the player's username, the time-out in whole seconds,
// JSON bodies, lenient answers, and failures logged once per kind.

#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <string_view>

#include "engine/json/json_record.h"
#include "engine/net/http.h"
#include "engine/text/trim.h"

namespace palmgrove::online {

// The plain preference key of the player's online identity.
inline constexpr const char* kUsernameKey = "username";

// The saved username, trimmed; empty for a player who has not registered.
std::string SavedUsername();

// A time-out setting rounded up to whole seconds.
int TimeoutSeconds(float seconds);

engine::HttpRequest GetRequest(std::string url, float timeoutSeconds);

// A POST of the record as compact JSON with the JSON content type.
template <class Record>
engine::HttpRequest PostJson(std::string url, const Record& record, float timeoutSeconds) {
  return engine::HttpRequest::Post(std::move(url), engine::json::ToJsonText(record, false), "application/json",
                                   TimeoutSeconds(timeoutSeconds));
}

// An answer read leniently: false for a blank body or one that is not a JSON object.
template <class Record>
bool ReadAnswer(std::string_view body, Record& answer) {
  if (engine::IsBlank(body)) return false;
  return engine::json::FromJsonText(body, answer);
}

// Logs a warning the first time each line comes, so a server that stays away is told once per
// kind of failure rather than at every attempt.
class OncePerKindLog {
 public:
  void Warning(const std::string& line);

 private:
  std::set<std::string> written_;
};

}  // namespace palmgrove::online
