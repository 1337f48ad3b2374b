#include "engine/prefs/player_prefs.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/clock.h"

namespace engine {

namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)";
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }
}  // namespace

PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path file) : file_(std::move(file)) {
  if (OpenDatabase()) Load();
}

PlayerPrefsStore::~PlayerPrefsStore() {
  if (db_) sqlite3_close(db_);
}

bool PlayerPrefsStore::OpenDatabase() {
  if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    const std::string why = db_ ? sqlite3_errmsg(db_) : "out of memory";
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
    Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' cannot be opened: " + why);
    return false;
  }
  sqlite3_busy_timeout(db_, 2000);
  if (!Exec(db_, kSchema)) {
    MoveAsideDamagedFile(sqlite3_errmsg(db_));
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK ||
        !Exec(db_, kSchema)) {
      Log::Error("[PlayerPrefs] A new preference store could not be made at '" + file_.string() + "'");
      if (db_) sqlite3_close(db_);
      db_ = nullptr;
      return false;
    }
  }
  return true;
}

void PlayerPrefsStore::MoveAsideDamagedFile(const std::string& why) {
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
  const std::filesystem::path aside =
      file_.string() + ".damaged-" + FormatLocalTime(static_cast<std::time_t>(UnixSecondsNow()), "yyyyMMdd-HHmmss");
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is damaged (" + why +
               ") and could not be moved aside: " + ec.message());
  } else {
    Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is damaged (" + why + "); moved to '" +
               aside.string() + "' and started empty");
  }
}

void PlayerPrefsStore::Load() {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr) != SQLITE_OK) {
    MoveAsideDamagedFile(sqlite3_errmsg(db_));
    OpenDatabase();
    return;
  }
  int rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!keyText) continue;
    const std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt:
        entries_[key] = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 2));
        break;
      case kFloat:
        entries_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        entries_[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
      }
    }
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    entries_.clear();
    MoveAsideDamagedFile(sqlite3_errmsg(db_));
    OpenDatabase();
  }
}

void PlayerPrefsStore::SetInt(std::string_view key, std::int32_t value) {
  entries_[std::string(key)] = value;
  dirty_[std::string(key)] = Value(value);
}
void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
  entries_[std::string(key)] = value;
  dirty_[std::string(key)] = Value(value);
}
void PlayerPrefsStore::SetString(std::string_view key, std::string_view value) {
  entries_[std::string(key)] = std::string(value);
  dirty_[std::string(key)] = Value(std::string(value));
}

std::int32_t PlayerPrefsStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (const auto* v = std::get_if<std::int32_t>(&it->second)) return *v;
  return defaultValue;
}
float PlayerPrefsStore::GetFloat(std::string_view key, float defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (const auto* v = std::get_if<float>(&it->second)) return *v;
  return defaultValue;
}
std::string PlayerPrefsStore::GetString(std::string_view key, std::string_view defaultValue) const {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return std::string(defaultValue);
  if (const auto* v = std::get_if<std::string>(&it->second)) return *v;
  return std::string(defaultValue);
}
bool PlayerPrefsStore::HasKey(std::string_view key) const { return entries_.find(key) != entries_.end(); }

void PlayerPrefsStore::DeleteKey(std::string_view key) {
  const auto it = entries_.find(key);
  if (it == entries_.end()) return;
  entries_.erase(it);
  dirty_[std::string(key)] = std::nullopt;
}

void PlayerPrefsStore::DeleteAll() {
  entries_.clear();
  dirty_.clear();
  clearAll_ = true;
}

bool PlayerPrefsStore::Save() {
  if (!clearAll_ && dirty_.empty()) return true;
  if (!db_ && !OpenDatabase()) return false;
  bool ok = Exec(db_, "BEGIN IMMEDIATE");
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  ok = ok && sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1, &upsert,
                                nullptr) == SQLITE_OK;
  ok = ok && sqlite3_prepare_v2(db_, "DELETE FROM prefs WHERE key = ?", -1, &remove, nullptr) == SQLITE_OK;
  if (ok && clearAll_) ok = Exec(db_, "DELETE FROM prefs");
  for (const auto& [key, value] : dirty_) {
    if (!ok) break;
    sqlite3_stmt* stmt = value ? upsert : remove;
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(&*value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int64(stmt, 3, *i);
      } else if (const auto* f = std::get_if<float>(&*value)) {
        sqlite3_bind_int(stmt, 2, kFloat);
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        const auto& s = std::get<std::string>(*value);
        sqlite3_bind_int(stmt, 2, kString);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    ok = sqlite3_step(stmt) == SQLITE_DONE;
  }
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  if (ok) ok = Exec(db_, "COMMIT");
  if (!ok) {
    Log::Error(std::string("[PlayerPrefs] Flushing the preference store failed: ") + sqlite3_errmsg(db_));
    Exec(db_, "ROLLBACK");
    return false;
  }
  dirty_.clear();
  clearAll_ = false;
  return true;
}

namespace PlayerPrefs {
namespace {
PlayerPrefsStore& Store() { return Runtime::Current().prefs(); }
}  // namespace
void SetInt(std::string_view key, std::int32_t value) { Store().SetInt(key, value); }
void SetFloat(std::string_view key, float value) { Store().SetFloat(key, value); }
void SetString(std::string_view key, std::string_view value) { Store().SetString(key, value); }
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue) { return Store().GetInt(key, defaultValue); }
float GetFloat(std::string_view key, float defaultValue) { return Store().GetFloat(key, defaultValue); }
std::string GetString(std::string_view key, std::string_view defaultValue) {
  return Store().GetString(key, defaultValue);
}
bool HasKey(std::string_view key) { return Store().HasKey(key); }
void DeleteKey(std::string_view key) { Store().DeleteKey(key); }
void DeleteAll() { Store().DeleteAll(); }
void Save() { Store().Save(); }
}  // namespace PlayerPrefs

}  // namespace engine
