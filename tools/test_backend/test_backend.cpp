/*
 * Serves a small HTTP or HTTPS game API on the loopback interface, backed by SQLite, and lets a
 * test or a person bend its answers. Game and webhook requests go through one wrapper that logs
 * them, applies the delay and hands out a scripted answer before the real handler gets a turn.
 * Handlers run on the server's threads while the public methods run on the caller's, so both sides
 * meet in one mutex-guarded state. Start opens the database, binds the port and launches the
 * listening thread; Stop joins that thread before the server is destroyed, and leaves the database
 * open.
 */
#include "test_backend.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>

namespace test_backend {

namespace {

using Json = nlohmann::ordered_json;

// IF NOT EXISTS lets a database file from an earlier run be opened again with its rows kept.
// NOCASE makes names that differ only in ASCII case the same player, so "Ani" and "ani" collide in
// users and share one row in the other tables.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  username TEXT NOT NULL UNIQUE COLLATE NOCASE
);
CREATE TABLE IF NOT EXISTS presence (
  username TEXT PRIMARY KEY COLLATE NOCASE,
  last_seen_ms INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS stats (
  username TEXT PRIMARY KEY COLLATE NOCASE,
  money INTEGER NOT NULL,
  trees INTEGER NOT NULL,
  days INTEGER NOT NULL
);
CREATE TABLE IF NOT EXISTS bans (
  username TEXT PRIMARY KEY COLLATE NOCASE,
  reason TEXT NOT NULL
);
)sql";

std::int64_t NowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Cuts blanks at both ends only. For " ab " the first kept index is 1 and the last is 2, so the
// length is 2 - 1 + 1 = 2. Text of nothing but blanks gives an empty string, which the handlers
// treat as a missing name.
std::string Trim(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  return std::string(text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1));
}

// Counts the bytes that do not continue a UTF-8 sequence, that is, those whose top bits are not
// 10. "é" is C3 A9: C3 counts, A9 masks to 80 and does not, so the result is 1.
int CodePoints(std::string_view utf8) {
  return static_cast<int>(std::count_if(utf8.begin(), utf8.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

// One prepared statement, its parameters bound by position: outside input never becomes SQL.
class Statement {
 public:
  // A failed prepare leaves the pointer null. Row and Run then return false, and finalizing a null
  // statement does nothing, so callers need no check of their own.
  Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
  ~Statement() { sqlite3_finalize(stmt_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  // Parameter positions count from 1, while the column numbers of Int and Text count from 0.
  // SQLITE_TRANSIENT makes SQLite copy the text, so a temporary string may be passed.
  Statement& Bind(int index, const std::string& text) {
    sqlite3_bind_text(stmt_, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Statement& Bind(int index, std::int64_t value) {
    sqlite3_bind_int64(stmt_, index, value);
    return *this;
  }
  // Steps once. Int and Text are meaningful only after this has returned true.
  bool Row() { return stmt_ && sqlite3_step(stmt_) == SQLITE_ROW; }
  bool Run() {
    if (!stmt_) return false;
    const int rc = sqlite3_step(stmt_);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
  }
  std::int64_t Int(int column) const { return sqlite3_column_int64(stmt_, column); }
  std::string Text(int column) const {
    const auto* text = sqlite3_column_text(stmt_, column);
    // A NULL column gives a null pointer, from which a std::string must not be built.
    return text ? reinterpret_cast<const char*>(text) : "";
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Filled by position in the Script calls, so the order of the members matters. `remaining` is the
// number of requests the entry still answers.
struct ScriptedAnswer {
  std::string path;  // empty: any
  int status = 500;
  std::string body;
  std::string contentType;
  int remaining = 1;
};

void Answer(httplib::Response& res, int status, const Json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const char* code) {
  Answer(res, status, Json{{"ok", false}, {"error", code}});
}

// A JSON object body, or none.
std::optional<nlohmann::json> ObjectBody(const httplib::Request& req) {
  // With exceptions turned off, malformed text comes back as a discarded value. Valid JSON that is
  // not an object, such as [1], is refused as well, so the field readers can rely on looking up
  // keys.
  auto body = nlohmann::json::parse(req.body, nullptr, false);
  if (body.is_discarded() || !body.is_object()) return std::nullopt;
  return body;
}

// A missing key and a value of another type both give an empty string, so callers need to test
// only for emptiness.
std::string TextField(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Fractions are cut, so 12.7 reads as 12. A missing key, a string such as "12" or a boolean reads
// as 0.
std::int64_t IntField(const nlohmann::json& body, const char* key) {
  const auto it = body.find(key);
  return it != body.end() && it->is_number() ? it->get<std::int64_t>() : 0;
}

}  // namespace

// The state and the request handlers behind the public class. The mutex is not recursive: handlers
// and public methods take it, while WriteStats, ReadStats and SetBan expect it to be held already.
// Script and AnswerScripted take it themselves and must be called without it.
struct TestBackend::Impl {
  Options options;
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  int port = 0;

  mutable std::mutex mutex;  // the database and everything below
  sqlite3* db = nullptr;
  std::deque<ScriptedAnswer> scripted;
  std::vector<RecordedRequest> requests;
  bool lowercaseNames = false;
  int maxUsernameLength = 20;
  StatusSettings status;
  // Atomic because the request wrapper reads it without the mutex; a sleeping request must not
  // hold up the others.
  std::atomic<long long> delayMs{0};

  ~Impl() {
    if (db) sqlite3_close(db);
  }

  bool OpenDatabase(std::string* error) {
    if (sqlite3_open(options.databasePath.c_str(), &db) != SQLITE_OK ||
        sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
      // sqlite3_open normally leaves a handle even when it fails, and the message is read from it.
      // That handle stays in `db` for the destructor to close.
      if (error) *error = std::string("cannot open the database: ") + (db ? sqlite3_errmsg(db) : "out of memory");
      return false;
    }
    return true;
  }

  void Record(const httplib::Request& req) {
    RecordedRequest r;
    r.method = req.method;
    r.path = req.path;
    r.target = req.target;
    for (const auto& [key, value] : req.params) r.query.emplace(key, value);
    r.contentType = req.get_header_value("Content-Type");
    r.body = req.body;
    // The copy is built before the lock is taken, so the mutex is held only for the append.
    std::lock_guard lock(mutex);
    requests.push_back(std::move(r));
  }

  // A scripted answer for this request, when one waits.
  bool AnswerScripted(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    // The oldest matching entry wins. The path is compared without the query string, and the
    // method is not compared, so an entry for "/api/users/stats" answers an upload or a download,
    // whichever comes first.
    for (auto it = scripted.begin(); it != scripted.end(); ++it) {
      if (!it->path.empty() && it->path != req.path) continue;
      res.status = it->status;
      res.set_content(it->body, it->contentType);
      // An entry with a count of 2 goes to 1 and stays, then to 0 and is erased. A count of 0
      // still answers once, since the check follows the answer. Erasing invalidates the iterator,
      // so the loop must end here.
      if (--it->remaining <= 0) scripted.erase(it);
      return true;
    }
    return false;
  }

  // Every request to the game's endpoints and the webhooks is recorded, waits the delay and
  // takes a scripted answer when one waits; else `handler` answers it.
  httplib::Server::Handler Faulty(httplib::Server::Handler handler) {
    return [this, handler = std::move(handler)](const httplib::Request& req, httplib::Response& res) {
      // Recording comes before the delay, so a test can see that a request has arrived while its
      // answer is still held back. Requests that get a scripted answer are recorded too.
      Record(req);
      if (const long long ms = delayMs.load(); ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
      if (!AnswerScripted(req, res)) handler(req, res);
    };
  }

  // --- The game's endpoints ------------------------------------------------------------

  void Register(const httplib::Request& req, httplib::Response& res) {
    const auto body = ObjectBody(req);
    if (!body) return Refuse(res, 400, "INVALID_JSON");
    std::string name = Trim(TextField(*body, "username"));
    if (name.empty()) return Refuse(res, 400, "USERNAME_REQUIRED");
    std::lock_guard lock(mutex);
    if (CodePoints(name) > maxUsernameLength) return Refuse(res, 400, "USERNAME_TOO_LONG");
    if (lowercaseNames) {
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    Statement taken(db, "SELECT 1 FROM users WHERE username = ?");
    if (taken.Bind(1, name).Row()) return Refuse(res, 409, "USERNAME_TAKEN");
    Statement insert(db, "INSERT INTO users (username) VALUES (?)");
    if (!insert.Bind(1, name).Run()) return Refuse(res, 500, "DATABASE_ERROR");
    // The row id is the connection's latest insert. It belongs to this player because the lock is
    // still held. The name goes back as stored, so a client can see that it was lowercased.
    Answer(res, 200, Json{{"ok", true}, {"data", {{"id", sqlite3_last_insert_rowid(db)}, {"username", name}}}});
  }

  // Serves both the heartbeat and the offline endpoint. A heartbeat inserts the player's row or
  // refreshes its time; going offline deletes the row, so the player leaves the online count at
  // once instead of when the threshold runs out. The name need not be registered.
  void Heartbeat(const httplib::Request& req, httplib::Response& res, bool online) {
    const auto body = ObjectBody(req);
    if (!body) return Refuse(res, 400, "INVALID_JSON");
    const std::string name = Trim(TextField(*body, "username"));
    if (name.empty()) return Refuse(res, 400, "USERNAME_REQUIRED");
    std::lock_guard lock(mutex);
    if (online) {
      Statement seen(db,
                     "INSERT INTO presence (username, last_seen_ms) VALUES (?, ?) "
                     "ON CONFLICT(username) DO UPDATE SET last_seen_ms = excluded.last_seen_ms");
      seen.Bind(1, name).Bind(2, NowMs()).Run();
    } else {
      Statement gone(db, "DELETE FROM presence WHERE username = ?");
      gone.Bind(1, name).Run();
    }
    Answer(res, 200, Json{{"ok", true}});
  }

  void OnlineCount(const httplib::Request& req, httplib::Response& res) {
    long long threshold = 30;
    try {
      // stoll throws both on text that does not start with a number and on one too large, and
      // either gives a 400. Trailing characters are ignored: "12abc" is taken as 12.
      if (req.has_param("threshold_seconds")) threshold = std::stoll(req.get_param_value("threshold_seconds"));
    } catch (const std::exception&) {
      return Refuse(res, 400, "INVALID_THRESHOLD");
    }
    // Out-of-range values are pulled in, not refused: 1 becomes 5 and 1000 becomes 600.
    threshold = std::clamp(threshold, 5LL, 600LL);
    std::lock_guard lock(mutex);
    Statement count(db, "SELECT COUNT(*) FROM presence WHERE last_seen_ms >= ?");
    // At a time of 100000 ms and a threshold of 30 the limit is 70000, so a player last seen at
    // exactly 70000 still counts.
    count.Bind(1, NowMs() - threshold * 1000);
    const std::int64_t online = count.Row() ? count.Int(0) : 0;
    Answer(res, 200, Json{{"ok", true}, {"data", {{"online_count", online}}}});
  }

  void UploadStats(const httplib::Request& req, httplib::Response& res) {
    const auto body = ObjectBody(req);
    if (!body) return Refuse(res, 400, "INVALID_JSON");
    const std::string name = Trim(TextField(*body, "username"));
    if (name.empty()) return Refuse(res, 400, "USERNAME_REQUIRED");
    std::lock_guard lock(mutex);
    // The three numbers replace the whole stored row, so a field missing from the body is stored
    // as 0 and does not keep its old value.
    WriteStats(name, StoredStats{IntField(*body, "money"), IntField(*body, "totalPohonSawitSekarang"),
                                 IntField(*body, "totalHari")});
    Answer(res, 200, Json{{"ok", true}});
  }

  void DownloadStats(const httplib::Request& req, httplib::Response& res) {
    const std::string name = Trim(req.get_param_value("username"));
    if (name.empty()) return Refuse(res, 400, "USERNAME_REQUIRED");
    std::lock_guard lock(mutex);
    const std::optional<StoredStats> stats = ReadStats(name);
    // A player without stored stats gets money 0 and a normal 200, not an error. Trees and days
    // are stored but not sent back.
    Answer(res, 200, Json{{"ok", true}, {"data", {{"money", stats ? stats->money : 0}}}});
  }

  void BanStatus(const httplib::Request& req, httplib::Response& res) {
    const std::string name = Trim(req.get_param_value("username"));
    if (name.empty()) return Refuse(res, 400, "USERNAME_REQUIRED");
    std::lock_guard lock(mutex);
    Statement ban(db, "SELECT reason FROM bans WHERE username = ?");
    const bool banned = ban.Bind(1, name).Row();
    // The reason is read only when a row was found, because the statement has no column to read
    // otherwise.
    Answer(res, 200, Json{{"ok", true}, {"data", {{"is_banned", banned}, {"reason", banned ? ban.Text(0) : ""}}}});
  }

  void Status(const httplib::Request& req, httplib::Response& res) {
    std::lock_guard lock(mutex);
    Answer(res, 200,
           Json{{"ok", true},
                {"platform", req.get_param_value("platform")},
                {"maintenance", {{"enabled", status.maintenance}, {"message", status.maintenanceMessage}}},
                {"update", {{"version", status.latestVersion}, {"message", status.updateMessage}}},
                {"announcement", {{"enabled", status.announcement}, {"message", status.announcementMessage}}},
                {"storeUrl", status.storeUrl}});
  }

  // --- State, under the lock -----------------------------------------------------------

  void WriteStats(const std::string& name, const StoredStats& stats) {
    // One upsert covers a new player and a known one, with `excluded` naming the values just
    // offered. The binding order must follow the column list.
    Statement write(db,
                    "INSERT INTO stats (username, money, trees, days) VALUES (?, ?, ?, ?) "
                    "ON CONFLICT(username) DO UPDATE SET money = excluded.money, trees = excluded.trees, "
                    "days = excluded.days");
    write.Bind(1, name).Bind(2, stats.money).Bind(3, stats.totalPohonSawitSekarang).Bind(4, stats.totalHari).Run();
  }

  std::optional<StoredStats> ReadStats(const std::string& name) const {
    Statement read(db, "SELECT money, trees, days FROM stats WHERE username = ?");
    if (!read.Bind(1, name).Row()) return std::nullopt;
    // Selected columns and struct members are matched by position, so a change to one needs the
    // same change in the other.
    return StoredStats{read.Int(0), read.Int(1), read.Int(2)};
  }

  // A reason sets the ban or replaces the reason of an existing one; none lifts it. An empty
  // reason is still a ban. Lifting a ban that does not exist changes nothing.
  void SetBan(const std::string& name, const std::optional<std::string>& reason) {
    if (reason) {
      Statement ban(db, "INSERT INTO bans (username, reason) VALUES (?, ?) ON CONFLICT(username) DO UPDATE SET reason = excluded.reason");
      ban.Bind(1, name).Bind(2, *reason).Run();
    } else {
      Statement unban(db, "DELETE FROM bans WHERE username = ?");
      unban.Bind(1, name).Run();
    }
  }

  void Script(ScriptedAnswer answer) {
    std::lock_guard lock(mutex);
    scripted.push_back(std::move(answer));
  }

  // --- Control, for a person trying the game against it --------------------------------

  void Control(const httplib::Request& req, httplib::Response& res) {
    // A missing or malformed body counts as an empty object, so commands that need no fields work
    // without one. For "/control/ban" the part after the prefix is "ban"; the route's pattern
    // guarantees that prefix.
    const auto body = ObjectBody(req).value_or(nlohmann::json::object());
    const std::string what = req.path.substr(std::string_view("/control/").size());
    const std::string name = Trim(TextField(body, "username"));
    const int count = static_cast<int>(std::max<std::int64_t>(1, IntField(body, "count")));
    const int status = static_cast<int>(IntField(body, "status"));
    // Without a username this test fails, and so do the later ones, so the request ends as an
    // unknown control with 404. "unban" and "money" behave the same way.
    if (what == "ban" && !name.empty()) {
      std::lock_guard lock(mutex);
      SetBan(name, TextField(body, "reason"));
    } else if (what == "unban" && !name.empty()) {
      std::lock_guard lock(mutex);
      SetBan(name, std::nullopt);
    } else if (what == "money" && !name.empty()) {
      std::lock_guard lock(mutex);
      // Only the money is to change, so the stored trees and days are read first and written back
      // under the same lock. An unknown player starts from a default StoredStats.
      StoredStats stats = ReadStats(name).value_or(StoredStats{});
      stats.money = IntField(body, "money");
      WriteStats(name, stats);
    } else if (what == "fail") {
      // Script takes the mutex itself, so it is not held in this branch. An empty path makes the
      // answer fit whichever wrapped endpoint is asked next.
      Script({TextField(body, "path"), status > 0 ? status : 500, Json{{"ok", false}, {"error", "TEST_FAILURE"}}.dump(),
              "application/json", count});
    } else if (what == "html") {
      Script({TextField(body, "path"), status > 0 ? status : 200, kHtmlPage, "text/html", count});
    } else if (what == "status") {
      const auto flag = [&](const char* key) { return body.contains(key) && body[key].is_boolean() && body[key].get<bool>(); };
      // Built from defaults and not from the current settings: whatever the body leaves out is
      // reset. Only latestVersion keeps its default when absent, where the other texts become
      // empty.
      StatusSettings next;
      next.maintenance = flag("maintenance");
      next.maintenanceMessage = TextField(body, "maintenanceMessage");
      if (body.contains("latestVersion")) next.latestVersion = TextField(body, "latestVersion");
      next.updateMessage = TextField(body, "updateMessage");
      next.announcement = flag("announcement");
      next.announcementMessage = TextField(body, "announcementMessage");
      next.storeUrl = TextField(body, "storeUrl");
      std::lock_guard lock(mutex);
      // The local `status` above hides the member, hence `this->`.
      this->status = std::move(next);
    } else if (what == "delay") {
      // Negative values become 0, which the wrapper treats as no delay.
      delayMs = std::max<std::int64_t>(0, IntField(body, "ms"));
    } else {
      return Refuse(res, 404, "UNKNOWN_CONTROL");
    }
    Answer(res, 200, Json{{"ok", true}});
  }

  static constexpr const char* kHtmlPage =
      "<!DOCTYPE html><html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>";

  // Must run after the server object is made and before it listens. The handlers keep a plain
  // pointer to this object, so it has to outlive the server.
  void Route() {
    httplib::Server& s = *server;
    using Request = httplib::Request;
    using Response = httplib::Response;
    s.Get("/api/status", Faulty([this](const Request& req, Response& res) { Status(req, res); }));
    s.Post("/api/users/register", Faulty([this](const Request& req, Response& res) { Register(req, res); }));
    s.Post("/api/users/heartbeat", Faulty([this](const Request& req, Response& res) { Heartbeat(req, res, true); }));
    s.Post("/api/users/offline", Faulty([this](const Request& req, Response& res) { Heartbeat(req, res, false); }));
    s.Get("/api/users/online-count", Faulty([this](const Request& req, Response& res) { OnlineCount(req, res); }));
    s.Post("/api/users/stats", Faulty([this](const Request& req, Response& res) { UploadStats(req, res); }));
    s.Get("/api/users/stats", Faulty([this](const Request& req, Response& res) { DownloadStats(req, res); }));
    s.Get("/api/users/ban-status", Faulty([this](const Request& req, Response& res) { BanStatus(req, res); }));
    s.Post(R"(/webhooks/.+)", Faulty([](const Request&, Response& res) { res.status = 204; }));
    // Not wrapped in Faulty: control requests are not recorded or delayed, and they cannot use up
    // a scripted answer, so a person can still reach the controls while failures are queued.
    s.Post(R"(/control/\w+)", [this](const Request& req, Response& res) { Control(req, res); });
    // One request per connection: a stop never waits for a client's idle connection.
    s.set_keep_alive_max_count(1);
  }
};

TestBackend::TestBackend() : TestBackend(Options{}) {}

TestBackend::TestBackend(Options options) : impl_(std::make_unique<Impl>()) { impl_->options = std::move(options); }

// Stopping first ends the listening thread before the state its handlers use is destroyed. A
// std::thread destroyed while still joinable would end the process.
TestBackend::~TestBackend() { Stop(); }

bool TestBackend::Start(std::string* error) {
  // A server pointer that is set means started, so a second call does nothing. The failure paths
  // below reset it to keep this true.
  if (impl_->server) return true;
  // The connection outlives Stop, so a later Start finds the same players even when the database
  // lives in memory.
  if (!impl_->db && !impl_->OpenDatabase(error)) return false;
  const Options& o = impl_->options;
  if (!o.certificatePem.empty() && !o.privateKeyPem.empty()) {
    // The memory BIOs read straight from the option strings without copying them, so those strings
    // must stay unchanged until the BIOs are freed.
    BIO* certBio = BIO_new_mem_buf(o.certificatePem.data(), static_cast<int>(o.certificatePem.size()));
    BIO* keyBio = BIO_new_mem_buf(o.privateKeyPem.data(), static_cast<int>(o.privateKeyPem.size()));
    X509* cert = PEM_read_bio_X509(certBio, nullptr, nullptr, nullptr);
    EVP_PKEY* key = PEM_read_bio_PrivateKey(keyBio, nullptr, nullptr, nullptr);
    if (cert && key) impl_->server = std::make_unique<httplib::SSLServer>(cert, key);  // takes its own references
    X509_free(cert);
    EVP_PKEY_free(key);
    BIO_free(certBio);
    BIO_free(keyBio);
    if (!impl_->server || !impl_->server->is_valid()) {
      impl_->server.reset();
      if (error) *error = "the certificate or key cannot be used";
      return false;
    }
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  impl_->Route();
  httplib::Server& s = *impl_->server;
  // Port 0 lets the system choose a free port. Binding is kept apart from listening so that the
  // real port is known, and a failure can be reported, before the thread exists.
  if (o.port == 0) {
    impl_->port = s.bind_to_any_port("127.0.0.1");
  } else {
    impl_->port = s.bind_to_port("127.0.0.1", o.port) ? o.port : -1;
  }
  if (impl_->port <= 0) {
    impl_->server.reset();
    if (error) *error = "cannot listen on 127.0.0.1" + (o.port ? ":" + std::to_string(o.port) : std::string());
    return false;
  }
  // The thread holds a reference to the server, which is why Stop joins it before resetting the
  // pointer.
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  // A stop that came before the thread entered its loop would be lost, and the thread would
  // then wait for connections for ever.
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return true;
}

// The order is fixed: stop makes the listening loop return, join waits for it, and only then is
// the server destroyed. Without a running server this does nothing, so the destructor may follow
// an explicit Stop.
void TestBackend::Stop() {
  if (!impl_->server) return;
  impl_->server->stop();
  if (impl_->thread.joinable()) impl_->thread.join();
  impl_->server.reset();
}

// 0 before the first Start and -1 after a failed bind. Stop leaves the last value in place.
int TestBackend::port() const { return impl_->port; }

std::string TestBackend::baseUrl() const {
  const bool tls = !impl_->options.certificatePem.empty();
  return std::string(tls ? "https" : "http") + "://127.0.0.1:" + std::to_string(impl_->port);
}

// An empty path lets the failure hit whichever wrapped endpoints are asked next. Repeated calls
// queue up behind each other.
void TestBackend::FailNext(int count, int status, std::string path) {
  impl_->Script({std::move(path), status, Json{{"ok", false}, {"error", "TEST_FAILURE"}}.dump(), "application/json", count});
}

// Gives the client a web page where it expects JSON, as a gateway in front of a server might.
void TestBackend::AnswerHtmlNext(int count, int status, std::string path) {
  impl_->Script({std::move(path), status, Impl::kHtmlPage, "text/html", count});
}

void TestBackend::AnswerNext(std::string path, int status, std::string jsonBody) {
  impl_->Script({std::move(path), status, std::move(jsonBody), "application/json", 1});
}

// Applies to requests that reach the delay check from now on; one that is already sleeping keeps
// its old delay.
void TestBackend::SetDelay(std::chrono::milliseconds delay) { impl_->delayMs = delay.count(); }

void TestBackend::Ban(const std::string& username, const std::string& reason) {
  std::lock_guard lock(impl_->mutex);
  impl_->SetBan(username, reason);
}

void TestBackend::Unban(const std::string& username) {
  std::lock_guard lock(impl_->mutex);
  impl_->SetBan(username, std::nullopt);
}

void TestBackend::SetStoredStats(const std::string& username, const StoredStats& stats) {
  std::lock_guard lock(impl_->mutex);
  impl_->WriteStats(username, stats);
}

// None means that no stats were ever stored for the name, which differs from stored zeros.
std::optional<StoredStats> TestBackend::Stats(const std::string& username) const {
  std::lock_guard lock(impl_->mutex);
  return impl_->ReadStats(username);
}

void TestBackend::AddPlayer(const std::string& username) {
  std::lock_guard lock(impl_->mutex);
  // OR IGNORE makes adding a known name harmless. Unlike registration, this neither trims,
  // lowercases nor limits the length.
  Statement insert(impl_->db, "INSERT OR IGNORE INTO users (username) VALUES (?)");
  insert.Bind(1, username).Run();
}

bool TestBackend::IsRegistered(const std::string& username) const {
  std::lock_guard lock(impl_->mutex);
  Statement find(impl_->db, "SELECT 1 FROM users WHERE username = ?");
  return find.Bind(1, username).Row();
}

void TestBackend::SetNamesLowercased(bool lowercased) {
  std::lock_guard lock(impl_->mutex);
  impl_->lowercaseNames = lowercased;
}

void TestBackend::SetMaxUsernameLength(int characters) {
  std::lock_guard lock(impl_->mutex);
  impl_->maxUsernameLength = characters;
}

void TestBackend::SetStatus(StatusSettings status) {
  std::lock_guard lock(impl_->mutex);
  impl_->status = std::move(status);
}

std::string TestBackend::WebhookUrl(std::string_view channel) const {
  return baseUrl() + "/webhooks/" + std::string(channel);
}

std::vector<RecordedRequest> TestBackend::WebhookPosts(std::string_view channel) const {
  return RequestsTo("POST", "/webhooks/" + std::string(channel));
}

// Returns a copy made under the lock, so the caller can look through it while new requests are
// being recorded.
std::vector<RecordedRequest> TestBackend::Requests() const {
  std::lock_guard lock(impl_->mutex);
  return impl_->requests;
}

// Method and path must match exactly and the query string is not part of the path. Matches keep
// the order in which they were recorded.
std::vector<RecordedRequest> TestBackend::RequestsTo(std::string_view method, std::string_view path) const {
  std::lock_guard lock(impl_->mutex);
  std::vector<RecordedRequest> matching;
  for (const RecordedRequest& r : impl_->requests) {
    if (r.method == method && r.path == path) matching.push_back(r);
  }
  return matching;
}

int TestBackend::CountOf(std::string_view method, std::string_view path) const {
  // RequestsTo takes the mutex, so it must not be held here.
  return static_cast<int>(RequestsTo(method, path).size());
}

void TestBackend::ClearRequests() {
  std::lock_guard lock(impl_->mutex);
  impl_->requests.clear();
}

}  // namespace test_backend
