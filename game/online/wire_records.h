#pragma once
// The records the game and its backend exchange, as compact JSON with the keys in declaration
// order. A nested `data` the answer lacks reads as absent, never as zeros.

#include <cstdint>
#include <optional>
#include <string>

namespace palmgrove {

// The answer of the heartbeat and of the statistics upload.
struct BasicResponse {
  bool ok = false;
  std::string error;
  template <class V>
  void Visit(V& v) {
    v("ok", ok);
    v("error", error);
  }
};

// An answer carrying one nested record: absent when the body lacks it.
template <class Data>
struct DataResponse {
  bool ok = false;
  std::optional<Data> data;
  template <class V>
  void Visit(V& v) {
    v("ok", ok);
    v("data", data);
  }
};

// The body of the heartbeat and of the offline notice.
struct HeartbeatRequest {
  std::string username;
  template <class V>
  void Visit(V& v) {
    v("username", username);
  }
};

struct OnlineCountData {
  std::int32_t online_count = 0;
  template <class V>
  void Visit(V& v) {
    v("online_count", online_count);
  }
};

using OnlineCountResponse = DataResponse<OnlineCountData>;

// No request carries a credential: the username is the player's only identity.
struct RegisterRequest {
  std::string username;
  std::string email;
  std::string password;
  template <class V>
  void Visit(V& v) {
    v("username", username);
    v("email", email);
    v("password", password);
  }
};

struct RegisterData {
  std::int32_t id = 0;
  std::string username;  // the name as the server stored it
  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("username", username);
  }
};

struct RegisterResponse {
  bool ok = false;
  std::optional<RegisterData> data;
  std::string error;  // an error code such as "USERNAME_TAKEN"
  template <class V>
  void Visit(V& v) {
    v("ok", ok);
    v("data", data);
    v("error", error);
  }
};

struct UserStatsRequest {
  std::string username;
  std::int32_t money = 0;
  std::int32_t totalPohonSawitSekarang = 0;
  std::int32_t totalHari = 0;
  template <class V>
  void Visit(V& v) {
    v("username", username);
    v("money", money);
    v("totalPohonSawitSekarang", totalPohonSawitSekarang);
    v("totalHari", totalHari);
  }
};

struct UserStatsData {
  // Absent when the answer does not hold it: a missing balance is no balance, not 0.
  std::optional<std::int32_t> money;
  template <class V>
  void Visit(V& v) {
    v("money", money);
  }
};

using UserStatsResponse = DataResponse<UserStatsData>;

struct BanStatusData {
  bool is_banned = false;
  std::string reason;
  template <class V>
  void Visit(V& v) {
    v("is_banned", is_banned);
    v("reason", reason);
  }
};

using BanStatusResponse = DataResponse<BanStatusData>;

struct MaintenanceInfo {
  bool enabled = false;
  std::string message;
  template <class V>
  void Visit(V& v) {
    v("enabled", enabled);
    v("message", message);
  }
};

struct UpdateInfo {
  std::string version;  // the latest version, dotted numbers
  std::string message;
  template <class V>
  void Visit(V& v) {
    v("version", version);
    v("message", message);
  }
};

struct AnnouncementInfo {
  bool enabled = false;
  std::string message;
  template <class V>
  void Visit(V& v) {
    v("enabled", enabled);
    v("message", message);
  }
};

// The launch status. A part the answer lacks reads as absent.
struct StatusResponse {
  bool ok = false;
  std::string platform;
  std::optional<MaintenanceInfo> maintenance;
  std::optional<UpdateInfo> update;
  std::optional<AnnouncementInfo> announcement;
  std::string storeUrl;
  template <class V>
  void Visit(V& v) {
    v("ok", ok);
    v("platform", platform);
    v("maintenance", maintenance);
    v("update", update);
    v("announcement", announcement);
    v("storeUrl", storeUrl);
  }
};

}  // namespace palmgrove
