#pragma once
// A stand-in for the game's backend, for the tests and for trying the online layer on one
// machine: the seven endpoints the game calls (status, register, heartbeat, offline, online
// count, statistics up and down, ban status) and a webhook sink, on cpp-httplib, with the
// players, their presence, statistics and bans in SQLite. It serves on 127.0.0.1 only, over
// http, or over https with a certificate handed to it.
//
// A test (or a person, through the /control endpoints) makes it misbehave: fail the next
// requests, answer them with an HTML page or a scripted answer, answer slowly, ban a name.
// It is no part of the game.

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace test_backend {

struct RecordedRequest {
  std::string method;
  std::string path;    // without the query
  std::string target;  // as sent, query and escapes included
  std::map<std::string, std::string> query;  // decoded
  std::string contentType;
  std::string body;
};

struct StoredStats {
  std::int64_t money = 0;
  std::int64_t totalPohonSawitSekarang = 0;
  std::int64_t totalHari = 0;
};

struct StatusSettings {
  bool maintenance = false;
  std::string maintenanceMessage;
  std::string latestVersion = "1.0";
  std::string updateMessage;
  bool announcement = false;
  std::string announcementMessage;
  std::string storeUrl;
};

class TestBackend {
 public:
  struct Options {
    std::string databasePath = ":memory:";
    int port = 0;  // 0: a free port
    // Both set: https with this certificate and key (PEM).
    std::string certificatePem;
    std::string privateKeyPem;
  };

  TestBackend();
  explicit TestBackend(Options options);
  ~TestBackend();
  TestBackend(const TestBackend&) = delete;
  TestBackend& operator=(const TestBackend&) = delete;

  // Opens the database and starts serving; false with the reason when it cannot.
  bool Start(std::string* error = nullptr);
  void Stop();
  int port() const;
  // "http://127.0.0.1:PORT" (or https).
  std::string baseUrl() const;

  // --- Misbehaving ----------------------------------------------------------------------
  // The next `count` requests (to `path` only, when given) get `status` with a JSON error.
  void FailNext(int count, int status = 500, std::string path = {});
  // The next `count` requests (to `path` only, when given) get an HTML page with `status`.
  void AnswerHtmlNext(int count, int status = 200, std::string path = {});
  // The next request to `path` gets exactly this answer.
  void AnswerNext(std::string path, int status, std::string jsonBody);
  // Every request waits this long before it is answered.
  void SetDelay(std::chrono::milliseconds delay);

  // --- State ----------------------------------------------------------------------------
  void Ban(const std::string& username, const std::string& reason);
  void Unban(const std::string& username);
  void SetStoredStats(const std::string& username, const StoredStats& stats);
  std::optional<StoredStats> Stats(const std::string& username) const;
  // A player registered before the test (names are told apart without regard to letter case).
  void AddPlayer(const std::string& username);
  bool IsRegistered(const std::string& username) const;
  // Registered names are stored (and answered) in lower case.
  void SetNamesLowercased(bool lowercased);
  void SetMaxUsernameLength(int characters);
  void SetStatus(StatusSettings status);

  // --- The webhook receiver ---------------------------------------------------------------
  // A post to "/webhooks/<channel>" is answered 204, as a chat service's webhook answers, and
  // kept with the other requests.
  std::string WebhookUrl(std::string_view channel) const;
  std::vector<RecordedRequest> WebhookPosts(std::string_view channel) const;

  // --- What came in ---------------------------------------------------------------------
  std::vector<RecordedRequest> Requests() const;
  std::vector<RecordedRequest> RequestsTo(std::string_view method, std::string_view path) const;
  int CountOf(std::string_view method, std::string_view path) const;
  void ClearRequests();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace test_backend
