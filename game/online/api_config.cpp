/*
 * Supplies the online service's configuration and builds its request addresses. LoadOrDefault
 * picks the caller's config, then the asset cached for this run, then a default-constructed one.
 * The Build methods join an endpoint to the base address and add query values in escaped form. The
 * two Normalize helpers settle the slashes, so that a base ends without one and a non-blank
 * endpoint starts with one.
 */
#include "game/online/api_config.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/files/resources.h"
#include "engine/json/json_record.h"
#include "engine/net/url.h"
#include "engine/settings/settings.h"
#include "engine/text/trim.h"

namespace palmgrove {

namespace {
// The asset, kept for the rest of the run. Tests run many runtimes in one process: a run is
// told apart by its runtime's serial.
struct Cached {
  std::uint64_t runtime = 0;
  ApiConfigRef config;
};
Cached cached;

ApiConfigRef LoadAsset() {
  const engine::TextAssetRef asset = engine::Resources::LoadText(ApiConfig::DefaultResourcesPath);
  if (!asset) return nullptr;
  auto config = std::make_shared<ApiConfig>();
  // A missing or unreadable asset yields null, which LoadOrDefault answers with a default object.
  if (!engine::json::FromJsonText(asset->text, *config)) return nullptr;
  // The deployment's address wins over whatever the asset holds.
  if (const auto setting = engine::Settings::Get(ApiConfig::kBaseUrlSetting); setting && !engine::IsBlank(*setting)) {
    config->baseUrl = *setting;
  }
  return config;
}
}  // namespace

ApiConfigRef ApiConfig::LoadOrDefault(const ApiConfigRef& overrideConfig) {
  // A config passed in is returned as it is, without the base address setting being applied to it.
  if (overrideConfig) return overrideConfig;
  const std::uint64_t run = engine::Runtime::Current().serial();
  // A new run's serial forces a reload. A failed load is not remembered as final: the config stays
  // null, so the next call tries again.
  if (cached.runtime != run || !cached.config) {
    cached = Cached{run, LoadAsset()};
  }
  if (cached.config) return cached.config;
  return std::make_shared<ApiConfig>();
}

std::string ApiConfig::DefaultOrigin() {
  // Settings are consulted only while a runtime exists; otherwise the built-in address is the
  // answer.
  if (engine::Runtime::HasCurrent()) {
    if (const auto setting = engine::Settings::Get(kBaseUrlSetting); setting && !engine::IsBlank(*setting)) {
      return std::string(engine::Trim(*setting));
    }
  }
  return kBuiltInBaseUrl;
}

std::string ApiConfig::NormalizeBaseUrl(std::string_view input) {
  // Blank input falls back to DefaultOrigin, whose result also loses its trailing slashes in the
  // loop below: "host//" becomes "host".
  std::string url = engine::IsBlank(input) ? DefaultOrigin() : std::string(engine::Trim(input));
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

std::string ApiConfig::NormalizeEndpoint(std::string_view input) {
  // Blank stays empty and gains no slash, while "status" becomes "/status".
  if (engine::IsBlank(input)) return {};
  if (input.front() == '/') return std::string(input);
  return "/" + std::string(input);
}

std::string ApiConfig::BuildStatusUrl(std::string_view platform, std::string_view version) const {
  std::string url = Join(StatusEndpoint());
  const bool hasPlatform = !engine::IsBlank(platform);
  const bool hasVersion = !engine::IsBlank(version);
  // Blank values are left out entirely, so the '?' appears only when a parameter follows it, and
  // the '&' only between two.
  if (!hasPlatform && !hasVersion) return url;
  url += '?';
  if (hasPlatform) url += "platform=" + engine::Url::EscapeQueryValue(platform);
  if (hasPlatform && hasVersion) url += '&';
  if (hasVersion) url += "version=" + engine::Url::EscapeQueryValue(version);
  return url;
}

std::string ApiConfig::BuildRegisterUrl() const { return Join(RegisterEndpoint()); }
std::string ApiConfig::BuildHeartbeatUrl() const { return Join(HeartbeatEndpoint()); }
std::string ApiConfig::BuildOfflineUrl() const { return Join(OfflineEndpoint()); }

std::string ApiConfig::BuildOnlineCountUrl(std::int32_t thresholdSeconds) const {
  // The threshold is held to 5..600 seconds: 2 is sent as 5, and 1000 as 600.
  return Join(OnlineCountEndpoint()) + "?threshold_seconds=" + std::to_string(std::clamp(thresholdSeconds, 5, 600));
}

std::string ApiConfig::BuildUserStatsUrl() const { return Join(UserStatsEndpoint()); }

std::string ApiConfig::BuildUserStatsUrl(std::string_view username) const {
  return WithUsername(BuildUserStatsUrl(), username);
}

std::string ApiConfig::BuildBanStatusUrl(std::string_view username) const {
  return WithUsername(Join(BanStatusEndpoint()), username);
}

std::string ApiConfig::WithUsername(std::string url, std::string_view username) {
  // The name is trimmed before escaping, and an empty one leaves the address unchanged. The '?' is
  // added unconditionally, so the address passed in must not already carry a query.
  const std::string_view name = engine::Trim(username);
  if (!name.empty()) url += "?username=" + engine::Url::EscapeQueryValue(name);
  return url;
}

}  // namespace palmgrove
