#pragma once
// The backend's address: the data asset with the base address and the paths of the seven
// endpoints, normalised, and the request addresses built from them. Every backend client takes
// its addresses from here.
//
// The base address belongs to the deployment: the setting "online.baseUrl" (settings.json, or
// PALMGROVE_ONLINE_BASEURL) names it and wins over the asset. Without it the built-in origin is
// a reserved name that never resolves, so an unconfigured game sends a player's name nowhere.
// The address is never logged.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace palmgrove {

class ApiConfig;
using ApiConfigRef = std::shared_ptr<const ApiConfig>;

class ApiConfig {
 public:
  static constexpr const char* DefaultResourcesPath = "Config/ApiConfig";
  static constexpr const char* kBaseUrlSetting = "online.baseUrl";
  static constexpr const char* kBuiltInBaseUrl = "https://backend.palmgrove.invalid";

  std::string baseUrl = DefaultOrigin();
  std::string statusEndpoint = "/api/status";
  std::string registerEndpoint = "/api/users/register";
  std::string heartbeatEndpoint = "/api/users/heartbeat";
  std::string offlineEndpoint = "/api/users/offline";
  std::string onlineCountEndpoint = "/api/users/online-count";
  std::string userStatsEndpoint = "/api/users/stats";
  std::string banStatusEndpoint = "/api/users/ban-status";

  // `overrideConfig` when set; else the asset at DefaultResourcesPath, loaded once per run; else
  // a fresh default (not kept, so the next call looks for the asset again).
  static ApiConfigRef LoadOrDefault(const ApiConfigRef& overrideConfig);
  // The deployment's origin: the setting when it is not blank, else the built-in one.
  static std::string DefaultOrigin();

  // Blank gives the default origin; else trimmed. Every trailing "/" is then removed.
  static std::string NormalizeBaseUrl(std::string_view input);
  // Blank gives ""; a leading "/" is kept as is (untrimmed); anything else gets one in front.
  static std::string NormalizeEndpoint(std::string_view input);

  std::string BaseUrl() const { return NormalizeBaseUrl(baseUrl); }
  std::string StatusEndpoint() const { return NormalizeEndpoint(statusEndpoint); }
  std::string RegisterEndpoint() const { return NormalizeEndpoint(registerEndpoint); }
  std::string HeartbeatEndpoint() const { return NormalizeEndpoint(heartbeatEndpoint); }
  std::string OfflineEndpoint() const { return NormalizeEndpoint(offlineEndpoint); }
  std::string OnlineCountEndpoint() const { return NormalizeEndpoint(onlineCountEndpoint); }
  std::string UserStatsEndpoint() const { return NormalizeEndpoint(userStatsEndpoint); }
  std::string BanStatusEndpoint() const { return NormalizeEndpoint(banStatusEndpoint); }

  // "?platform=...&version=..." with the blank parts left out (no "?" when both are blank).
  std::string BuildStatusUrl(std::string_view platform, std::string_view version) const;
  std::string BuildRegisterUrl() const;
  std::string BuildHeartbeatUrl() const;
  std::string BuildOfflineUrl() const;
  // The threshold clamped to 5..600.
  std::string BuildOnlineCountUrl(std::int32_t thresholdSeconds) const;
  std::string BuildUserStatsUrl() const;
  // With "?username=" and the trimmed, escaped name when it is not blank.
  std::string BuildUserStatsUrl(std::string_view username) const;
  std::string BuildBanStatusUrl(std::string_view username) const;

  // The asset's fields as its JSON file holds them.
  template <class V>
  void Visit(V& v) {
    v("baseUrl", baseUrl);
    v("statusEndpoint", statusEndpoint);
    v("registerEndpoint", registerEndpoint);
    v("heartbeatEndpoint", heartbeatEndpoint);
    v("offlineEndpoint", offlineEndpoint);
    v("onlineCountEndpoint", onlineCountEndpoint);
    v("userStatsEndpoint", userStatsEndpoint);
    v("banStatusEndpoint", banStatusEndpoint);
  }

 private:
  std::string Join(const std::string& endpoint) const { return BaseUrl() + endpoint; }
  static std::string WithUsername(std::string url, std::string_view username);
};

}  // namespace palmgrove
