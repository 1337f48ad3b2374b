// The backend's address: normalising the base and the endpoints, the request addresses with
// their escaped queries, the asset and the deployment's setting; and, through the real clients
// against the test backend, what those addresses reach.

#include "game/online/api_config.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/game_object.h"
#include "engine/files/resources.h"
#include "engine/settings/settings.h"
#include "game/online/player_online_heartbeat_manager.h"
#include "game/online/user_stats_sync_client.h"
#include "support/online_test.h"
#include "support/test_runtime.h"

namespace {

using palmgrove::ApiConfig;
using palmgrove::ApiConfigRef;

class ApiConfigTest : public testing_support::RuntimeTest {
 protected:
  // Fills in only the base, so the endpoints keep their defaults and the expected addresses below
  // pin those defaults down too.
  static ApiConfig At(const std::string& base) {
    ApiConfig config;
    config.baseUrl = base;
    return config;
  }
};

TEST_F(ApiConfigTest, TheBaseIsTrimmedAndLosesEveryTrailingSlashAndBlankMeansTheDefaultOrigin) {
  // Blanks have to go before slashes: in the first row the final "/" is the last character only
  // once the two blanks after it are gone. No setting exists yet, so the blank rows fall through
  // to the built-in origin.
  const std::pair<const char*, std::string> cases[] = {
      {"  https://backend.example/  ", "https://backend.example"},
      {"https://backend.example///", "https://backend.example"},
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080"},
      {"", ApiConfig::kBuiltInBaseUrl},
      {" \t ", ApiConfig::kBuiltInBaseUrl},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ApiConfig::NormalizeBaseUrl(input), expected) << input;
  // rfind with position 0 can match only at index 0, so a result of 0 means "starts with"; any
  // other text gives npos.
  EXPECT_EQ(std::string(ApiConfig::kBuiltInBaseUrl).rfind("https://", 0), 0u);
  // The top-level name "invalid" is reserved, so a run with no backend configured fails at the
  // name lookup and reaches no host.
  EXPECT_TRUE(std::string(ApiConfig::kBuiltInBaseUrl).ends_with(".invalid")) << "a name that never resolves";

  // The deployment names its backend in the settings.
  rt().System<engine::SettingsStore>().Set(ApiConfig::kBaseUrlSetting, " https://sawit.example/ ");
  // The same blank input gave the built-in origin a moment ago, so the setting is read at each
  // call and not remembered. Its value is trimmed and stripped like any other base.
  EXPECT_EQ(ApiConfig::NormalizeBaseUrl(""), "https://sawit.example");
  EXPECT_EQ(ApiConfig().BaseUrl(), "https://sawit.example");
}

TEST_F(ApiConfigTest, AnEndpointGetsOneLeadingSlashAndIsOtherwiseLeftAsWritten) {
  // Only the first character decides whether a slash is added. Blank input becomes an empty path
  // and not "/", so joining it to the base leaves no trailing slash.
  const std::pair<const char*, const char*> cases[] = {
      {"/api/status", "/api/status"},
      {"api/status", "/api/status"},
      {" /api/status", "/ /api/status"},  // not blank, and not starting with "/"
      {"", ""},
      {"   ", ""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(ApiConfig::NormalizeEndpoint(input), expected) << input;

  // baseUrl keeps the raw text; the cleaning happens when an address is built. The base loses its
  // slash and the endpoint gains one, so the two meet with exactly one between them.
  ApiConfig config = At("  https://backend.example/ ");
  config.statusEndpoint = "api/status";
  EXPECT_EQ(config.BuildStatusUrl("", ""), "https://backend.example/api/status");
  config.registerEndpoint = "";
  EXPECT_EQ(config.BuildRegisterUrl(), "https://backend.example") << "a blank endpoint is the base itself";
}

TEST_F(ApiConfigTest, QueriesAreEscapedAndTheCountThresholdIsClamped) {
  const ApiConfig config = At("https://b.example");
  // A blank value drops its whole parameter, and the "?" as well when none is left. Escaping works
  // on UTF-8 bytes with lower-case hex: "é" is the bytes c3 a9 and becomes %c3%a9, while a space
  // becomes "+". A username is trimmed first, but a platform is not, so " a&b" keeps its leading
  // blank as "+". Thresholds are held within 5 to 600: 3 becomes 5, 30 stays, 1000 becomes 600.
  const std::pair<std::string, std::string> cases[] = {
      {config.BuildStatusUrl("android", "1.2"), "https://b.example/api/status?platform=android&version=1.2"},
      {config.BuildStatusUrl("", "1.2"), "https://b.example/api/status?version=1.2"},
      {config.BuildStatusUrl("linux", " "), "https://b.example/api/status?platform=linux"},
      {config.BuildStatusUrl("", ""), "https://b.example/api/status"},
      {config.BuildStatusUrl(" a&b", "1 2"), "https://b.example/api/status?platform=+a%26b&version=1+2"},
      {config.BuildOnlineCountUrl(3), "https://b.example/api/users/online-count?threshold_seconds=5"},
      {config.BuildOnlineCountUrl(30), "https://b.example/api/users/online-count?threshold_seconds=30"},
      {config.BuildOnlineCountUrl(1000), "https://b.example/api/users/online-count?threshold_seconds=600"},
      {config.BuildBanStatusUrl("  Petani 01 "), "https://b.example/api/users/ban-status?username=Petani+01"},
      {config.BuildBanStatusUrl("   "), "https://b.example/api/users/ban-status"},
      {config.BuildUserStatsUrl("Pétani/€=1"), "https://b.example/api/users/stats?username=P%c3%a9tani%2f%e2%82%ac%3d1"},
      {config.BuildUserStatsUrl(""), "https://b.example/api/users/stats"},
      {config.BuildUserStatsUrl(), "https://b.example/api/users/stats"},
      {config.BuildHeartbeatUrl(), "https://b.example/api/users/heartbeat"},
      {config.BuildOfflineUrl(), "https://b.example/api/users/offline"},
      {config.BuildRegisterUrl(), "https://b.example/api/users/register"},
  };
  for (const auto& [built, expected] : cases) EXPECT_EQ(built, expected);
}

TEST_F(ApiConfigTest, TheShippedAssetIsLoadedOnceAndTheSettingWinsOverIt) {
  const ApiConfigRef shipped = ApiConfig::LoadOrDefault(nullptr);
  // Refs compare by pointer, so equality here means the same object and not just equal contents.
  EXPECT_EQ(shipped, ApiConfig::LoadOrDefault(nullptr)) << "kept for the rest of the run";
  EXPECT_EQ(shipped->BuildHeartbeatUrl(), std::string(ApiConfig::kBuiltInBaseUrl) + "/api/users/heartbeat");

  // A config handed in comes back itself, even though the shipped one is already kept.
  auto own = std::make_shared<ApiConfig>();
  own->baseUrl = "http://own.example";
  EXPECT_EQ(ApiConfig::LoadOrDefault(own), own);

  // A folder whose asset names an address of its own, and a deployment that names another.
  const auto folder = dataDir() / "resources";
  std::filesystem::create_directories(folder / "Config");
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the store reads it.
  std::ofstream(folder / "Config" / "ApiConfig.json") << R"({"baseUrl":"http://asset.example","statusEndpoint":"status"})";
  // The restart drops the config kept above; without it LoadOrDefault would return that one and
  // not look in the new folder. The root is set afterwards, for the new run.
  RestartAfterCrash();
  rt().System<engine::ResourceStore>().SetRoot(folder);
  EXPECT_EQ(ApiConfig::LoadOrDefault(nullptr)->BuildStatusUrl("", ""), "http://asset.example/status");
  RestartAfterCrash();
  rt().System<engine::ResourceStore>().SetRoot(folder);
  // The setting replaces the address only: "status" still comes from the asset, so the expected
  // address mixes both sources.
  rt().System<engine::SettingsStore>().Set(ApiConfig::kBaseUrlSetting, "http://deployment.example");
  EXPECT_EQ(ApiConfig::LoadOrDefault(nullptr)->BuildStatusUrl("", ""), "http://deployment.example/status");
}

TEST_F(ApiConfigTest, WithoutTheAssetEveryCallGetsAFreshDefaultAndNothingIsLogged) {
  rt().System<engine::ResourceStore>().SetRoot(dataDir());
  // Holding the first config while the second is made rules out equal pointers through reused
  // memory.
  const ApiConfigRef first = ApiConfig::LoadOrDefault(nullptr);
  EXPECT_NE(first, ApiConfig::LoadOrDefault(nullptr)) << "not kept: the next call looks again";
  EXPECT_EQ(first->BuildOnlineCountUrl(30),
            std::string(ApiConfig::kBuiltInBaseUrl) + "/api/users/online-count?threshold_seconds=30");
  EXPECT_TRUE(log().entries().empty());
}

// What the built addresses reach, sent by the game's own clients through the real HTTP client.
class ApiConfigOnTheWireTest : public testing_support::OnlineTest {};

TEST_F(ApiConfigOnTheWireTest, TheServerSeesOneSlashTheClampedThresholdAndTheDecodedUsername) {
  auto config = std::make_shared<ApiConfig>();
  // Blanks and three slashes surround the real address, and the endpoint below lacks its slash, so
  // a slip in normalising would show in the request target the server records.
  config->baseUrl = "  " + backend().baseUrl() + "///  ";
  config->heartbeatEndpoint = "api/users/heartbeat";
  SaveUsername("  Petani 01 ");
  // One threshold lies below the range and one above it, so each round ends at a different bound.
  for (const int threshold : {3, 1000}) {
    auto* manager = engine::CreateGameObject("Presence")->AddComponent<palmgrove::PlayerOnlineHeartbeatManager>(
        [&](palmgrove::PlayerOnlineHeartbeatManager& m) {
          m.apiConfig = config;
          m.staleOfflineSeconds = threshold;
        });
    Frame();
    // The frame after Destroy lets the removal take effect before the next round makes its own
    // manager.
    engine::Destroy(&manager->gameObject());
    Frame();
  }
  const auto heartbeats = Sent("POST", "/api/users/heartbeat");
  ASSERT_EQ(heartbeats.size(), 2u);
  EXPECT_EQ(heartbeats[0].request.target, "/api/users/heartbeat");
  EXPECT_EQ(heartbeats[0].request.body, R"({"username":"Petani 01"})");
  const auto counts = Sent("GET", "/api/users/online-count");
  // A manager may ask for the count more than once, so only the ends are compared: the first
  // request belongs to threshold 3, the last to 1000.
  ASSERT_GE(counts.size(), 2u);
  EXPECT_EQ(counts.front().request.query.at("threshold_seconds"), "5");
  EXPECT_EQ(counts.back().request.query.at("threshold_seconds"), "600");

  palmgrove::UserStatsSyncClient::Instance()->LoadMoneyFromServer(nullptr);
  Settle();
  const auto downloads = Sent("GET", "/api/users/stats");
  ASSERT_EQ(downloads.size(), 1u);
  // The target is the text as sent, still escaped; the query map below holds the decoded value.
  // Together they show that "+" comes back as a space and that the blanks around the saved name
  // were removed.
  EXPECT_EQ(downloads[0].request.target, "/api/users/stats?username=Petani+01");
  EXPECT_EQ(downloads[0].request.query.at("username"), "Petani 01");
}

}  // namespace
