/*
 * Keeps a game's preferences in a map in memory and mirrors them to a SQLite file. Opening loads
 * the rows into the map; after that reads touch only memory, while setters change memory and
 * record the change for a later flush. A flush writes the recorded changes in one transaction and
 * forgets them only once they are committed. Batches postpone flushing until the outermost one
 * ends. A damaged file is moved aside or rebuilt from memory, and a file that was locked or
 * unreadable at start is not written during the run. The free functions at the end forward to the
 * current runtime's store.
 */
#include "engine/prefs/player_prefs.h"

#include <sqlite3.h>

#include <cmath>
#include <system_error>
#include <utility>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/clock.h"

namespace engine {

namespace {
// Runs on each open, so it has to be harmless on a file that already has the table. The NOT NULL
// on value is what makes SQLite reject a NaN.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL)";
// These numbers are stored in the type column of existing files; renumbering them would make old
// rows load as the wrong type.
enum StoredType { kInt = 0, kFloat = 1, kString = 2 };

int Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

// Another connection holds the lock: worth waiting for, never a sign of damage.
bool IsBusy(int rc) {
  // The low byte is the primary code and the higher bits hold an extended one:
  // SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
  const int primary = rc & 0xff;
  return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}
// The only answers that mean the file itself is broken.
bool IsCorrupt(int rc) {
  const int primary = rc & 0xff;
  return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

// SQLite may fail to allocate a handle at all, and then only the code itself can be turned into
// text.
std::string ErrorText(sqlite3* db, int rc) { return db ? sqlite3_errmsg(db) : sqlite3_errstr(rc); }

bool Exists(const std::filesystem::path& path) {
  // The error_code overload does not throw; a path that cannot be checked counts as absent.
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}
}  // namespace

// A failed open does not throw: getters and setters still work on memory, and the flags set on the
// way decide what a later flush may do.
PlayerPrefsStore::PlayerPrefsStore(std::filesystem::path file) : file_(std::move(file)) { OpenDatabase(true); }

PlayerPrefsStore::~PlayerPrefsStore() { CloseDatabase(); }

void PlayerPrefsStore::CloseDatabase() {
  // A failed sqlite3_open_v2 usually still hands back a handle, so this also has to run after
  // errors. Resetting the pointer makes a second call harmless.
  if (db_) sqlite3_close(db_);
  db_ = nullptr;
}

// At start the file is read; later (a flush retrying a store that could not be opened) only a
// file that still does not exist is made, since an existing one was never read into memory.
bool PlayerPrefsStore::OpenDatabase(bool atStart) {
  const bool existed = Exists(file_);
  if (!atStart && existed) {
    neverWrite_ = true;
    lastError_ = "the file appeared after the start and was never read";
    return false;
  }
  int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) {
    // Set before the schema statement, the first one that may have to wait for another program's
    // lock.
    sqlite3_busy_timeout(db_, atStart ? kOpenWaitMs : kFlushWaitMs);
    rc = Exec(db_, kSchema);
    if (rc == SQLITE_OK && atStart) rc = Load();
  }
  if (IsCorrupt(rc)) {
    // What was read before the damage showed is dropped: half of a purchase is worse than none.
    entries_.clear();
    // The error text is copied into a string before the call, because moving the file closes the
    // handle that owns the message.
    if (!MoveAsideDamagedFile(ErrorText(db_, rc))) {
      neverWrite_ = true;
      return false;
    }
    // The path is free again after the move, so this second pass creates an empty file under the
    // same name.
    return OpenDatabase(atStart);
  }
  if (rc != SQLITE_OK) {
    lastError_ = ErrorText(db_, rc);
    CloseDatabase();
    if (IsBusy(rc)) {
      locked_ = true;
      Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is locked by another program (" +
                 lastError_ + "); it is left as it is and nothing is written to it");
    } else {
      // If no file existed, for example because its directory is missing, no stored data is at
      // risk, and a later flush may try to create it again. An existing file that failed to open
      // must not be overwritten.
      neverWrite_ = existed;
      Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' cannot be opened: " + lastError_);
    }
    return false;
  }
  if (atStart) {
    rc = IntegrityCheck();
    if (IsBusy(rc)) {
      locked_ = true;
      // The lock showed up only after loading, so the loaded values are dropped and the run begins
      // empty.
      entries_.clear();
      CloseDatabase();
      Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is locked by another program (" +
                 lastError_ + "); it is left as it is and nothing is written to it");
      return false;
    }
    // Every entry was read, but the file is damaged elsewhere (an index): keep them all in a
    // fresh file.
    if (rc != SQLITE_OK && !RebuildFromMemory(lastError_)) return false;
  }
  // The start may wait for a different time than a flush. The handle can be null here, since a
  // rebuild counts as successful even if reopening the new file failed.
  if (db_) sqlite3_busy_timeout(db_, kFlushWaitMs);
  return db_ != nullptr;
}

int PlayerPrefsStore::IntegrityCheck() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &stmt, nullptr);
  if (rc == SQLITE_OK) {
    rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
      // Only the first row matters: quick_check answers with a single "ok" or with rows that
      // describe problems.
      const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
      const std::string text = answer ? answer : "";
      if (text == "ok") {
        rc = SQLITE_OK;
      } else {
        lastError_ = "integrity check: " + text;
        rc = SQLITE_CORRUPT;
      }
    }
  }
  if (rc != SQLITE_OK && rc != SQLITE_CORRUPT) lastError_ = sqlite3_errmsg(db_);
  sqlite3_finalize(stmt);
  return rc;
}

std::filesystem::path PlayerPrefsStore::MoveAsideName() const {
  const std::string base =
      file_.string() + ".damaged-" + FormatLocalTime(static_cast<std::time_t>(UnixSecondsNow()), "yyyyMMdd-HHmmss");
  std::filesystem::path aside = base;
  // Two moves within the same second would collide, so the names tried are base, base-2, base-3
  // and so on until one is unused.
  for (int n = 2; Exists(aside); ++n) aside = base + "-" + std::to_string(n);
  return aside;
}

bool PlayerPrefsStore::MoveAsideDamagedFile(const std::string& why) {
  // Must come before the rename, or the open handle would go on referring to the renamed file.
  CloseDatabase();
  const std::filesystem::path aside = MoveAsideName();
  std::error_code ec;
  std::filesystem::rename(file_, aside, ec);
  if (ec) {
    lastError_ = "damaged (" + why + ") and could not be moved aside: " + ec.message();
    Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is " + lastError_);
    return false;
  }
  Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is damaged (" + why + "); moved to '" +
             aside.string() + "' and started empty");
  return true;
}

int PlayerPrefsStore::Load() {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const auto* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    if (!keyText) continue;
    // The byte count is used rather than the terminator, so a key with an embedded zero byte
    // survives. It is asked for after the text, as the conversion to text can change the length.
    const std::string key(keyText, static_cast<std::size_t>(sqlite3_column_bytes(stmt, 0)));
    switch (sqlite3_column_int(stmt, 1)) {
      case kInt:
        entries_[key] = static_cast<std::int32_t>(sqlite3_column_int64(stmt, 2));
        break;
      case kFloat:
        entries_[key] = static_cast<float>(sqlite3_column_double(stmt, 2));
        break;
      // Any type number other than 0 and 1 is read as text.
      default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
        entries_[key] = std::string(text ? text : "", static_cast<std::size_t>(sqlite3_column_bytes(stmt, 2)));
      }
    }
  }
  sqlite3_finalize(stmt);
  // SQLITE_DONE is the normal end of the rows; any other code means that reading stopped early,
  // and the caller decides between busy, damaged and unreadable.
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

void PlayerPrefsStore::SetInt(std::string_view key, std::int32_t value) {
  entries_[std::string(key)] = value;
  // Changes are kept per key, so setting 5 and then 7 before a flush writes one row, with 7.
  dirty_[std::string(key)] = Value(value);
}
void PlayerPrefsStore::SetFloat(std::string_view key, float value) {
  // SQLite keeps a NaN as NULL, which the value column refuses: one such value would fail every
  // later flush, and with it everything else the player changes.
  if (!std::isfinite(value)) {
    // Infinities are turned away along with NaN, and the key keeps its earlier value.
    Log::Warning("[PlayerPrefs] Nilai bukan angka untuk " + std::string(key) + " diabaikan.");
    return;
  }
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
  // Types are not converted: a key set with SetFloat to 3.0 yields the default here.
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
  // An empty optional marks a deletion and replaces any pending value for the key;
  // WriteTransaction turns it into a DELETE.
  dirty_[std::string(key)] = std::nullopt;
}

void PlayerPrefsStore::DeleteAll() {
  entries_.clear();
  // Pending changes are pointless once the whole table is to be emptied. Values set after this
  // call are recorded anew and written after the clearing, in the same transaction.
  dirty_.clear();
  clearAll_ = true;
}

FlushResult PlayerPrefsStore::Save() {
  if (batchDepth_ > 0) {
    // Only the wish is noted; the outermost EndBatch carries it out once, however often Save was
    // called.
    flushAsked_ = true;
    return FlushResult::Pending;
  }
  return Flush();
}

void PlayerPrefsStore::WhenStored(std::function<void()> then) {
  if (!then) return;
  if (batchDepth_ > 0) {
    whenStored_.push_back(std::move(then));
  } else if (!hasUnsavedChanges()) {
    then();
  }
}

FlushResult PlayerPrefsStore::SaveAtExit() {
  if (db_) sqlite3_busy_timeout(db_, kExitWaitMs);
  const FlushResult result = Save();
  // Checked again because the flush may have opened or closed the database.
  if (db_) sqlite3_busy_timeout(db_, kFlushWaitMs);
  return result;
}

FlushResult PlayerPrefsStore::EndBatch() {
  if (batchDepth_ == 0) return FlushResult::Stored;
  // With two nested batches the first call lowers the depth from 2 to 1 and reports Pending; the
  // second reaches 0 and does the work.
  if (--batchDepth_ > 0) return FlushResult::Pending;
  FlushResult result = FlushResult::Stored;
  if (std::exchange(flushAsked_, false)) {
    result = Flush();
  } else if (hasUnsavedChanges()) {
    result = FlushResult::Pending;
  }
  // The list is taken out before anything runs, so a callback may register new ones without
  // disturbing this loop. The callbacks run only if the result is Stored; otherwise they are
  // dropped uncalled.
  const auto waiting = std::exchange(whenStored_, {});
  if (result == FlushResult::Stored) {
    for (const auto& then : waiting) then();
  }
  return result;
}

FlushResult PlayerPrefsStore::Flush() {
  if (!hasUnsavedChanges()) return FlushResult::Stored;
  if (commitsBeforeDeath_ && *commitsBeforeDeath_ <= 0) return FlushResult::Stored;
  if (locked_) return Fail("it was locked by another program at start, so this run never writes it");
  if (neverWrite_) return Fail("it could not be read at start, so this run does not write over it");
  if (!db_ && !OpenDatabase(false)) return Fail(lastError_);
  int rc = WriteTransaction(db_, false);
  if (IsBusy(rc)) {
    Log::Warning("[PlayerPrefs] The preference store '" + file_.string() + "' is busy (" + lastError_ +
                 "); the changes are kept for the next flush");
    // Nothing is cleared, so the next flush repeats the same changes. A busy file is not reported
    // through Fail.
    return FlushResult::Pending;
  }
  // A rebuild writes the whole map, which already contains the pending changes and lacks the
  // deleted keys, so the bookkeeping below may be cleared just as after a normal commit.
  if (IsCorrupt(rc)) rc = RebuildFromMemory(lastError_) ? SQLITE_OK : rc;
  if (rc != SQLITE_OK) return Fail(lastError_);
  dirty_.clear();
  clearAll_ = false;
  failing_ = false;
  ++commits_;
  // With the counter at 1 this commit still goes through; from then on a flush returns before it
  // writes.
  if (commitsBeforeDeath_) --*commitsBeforeDeath_;
  return FlushResult::Stored;
}

FlushResult PlayerPrefsStore::Fail(const std::string& why) {
  lastError_ = why;
  failing_ = true;
  Log::Error("[PlayerPrefs] Flushing the preference store '" + file_.string() + "' failed: " + why +
             "; the changes are kept in memory");
  onFlushFailed_.Invoke(why);
  return FlushResult::Failed;
}

// One transaction: the changes since the last flush, or (`everything`) the whole store.
int PlayerPrefsStore::WriteTransaction(sqlite3* db, bool everything) {
  // Takes the write lock at once, so a busy file shows up before any row has been touched.
  int rc = Exec(db, "BEGIN IMMEDIATE");
  sqlite3_stmt* upsert = nullptr;
  sqlite3_stmt* remove = nullptr;
  if (rc == SQLITE_OK) {
    rc = sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?, ?, ?)", -1, &upsert,
                            nullptr);
  }
  if (rc == SQLITE_OK) rc = sqlite3_prepare_v2(db, "DELETE FROM prefs WHERE key = ?", -1, &remove, nullptr);
  // Has to precede the writes below, or it would erase the values they put in.
  if (rc == SQLITE_OK && (everything || clearAll_)) rc = Exec(db, "DELETE FROM prefs");
  auto write = [&](const std::string& key, const Value* value) {
    sqlite3_stmt* stmt = value ? upsert : remove;
    // A statement that has been stepped must be reset before it can be bound and run again for the
    // next key.
    sqlite3_reset(stmt);
    sqlite3_bind_text(stmt, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (value) {
      if (const auto* i = std::get_if<std::int32_t>(value)) {
        sqlite3_bind_int(stmt, 2, kInt);
        sqlite3_bind_int64(stmt, 3, *i);
      } else if (const auto* f = std::get_if<float>(value)) {
        sqlite3_bind_int(stmt, 2, kFloat);
        // Widening a float to double is exact, so the cast in Load gives back the same value.
        sqlite3_bind_double(stmt, 3, static_cast<double>(*f));
      } else {
        const auto& s = std::get<std::string>(*value);
        sqlite3_bind_int(stmt, 2, kString);
        sqlite3_bind_text(stmt, 3, s.data(), static_cast<int>(s.size()), SQLITE_TRANSIENT);
      }
    }
    const int step = sqlite3_step(stmt);
    return step == SQLITE_DONE ? SQLITE_OK : step;
  };
  if (everything) {
    for (auto it = entries_.begin(); rc == SQLITE_OK && it != entries_.end(); ++it) rc = write(it->first, &it->second);
  } else {
    for (auto it = dirty_.begin(); rc == SQLITE_OK && it != dirty_.end(); ++it) {
      rc = write(it->first, it->second ? &*it->second : nullptr);
    }
  }
  // Finalizing a null statement does nothing, so this also covers a failed prepare.
  sqlite3_finalize(upsert);
  sqlite3_finalize(remove);
  if (rc == SQLITE_OK) rc = Exec(db, "COMMIT");
  if (rc != SQLITE_OK) {
    // Read before the rollback, which would replace the message.
    lastError_ = sqlite3_errmsg(db);
    // Autocommit is already on if BEGIN failed or SQLite rolled back by itself; a rollback is
    // needed only while the transaction is still open.
    if (!sqlite3_get_autocommit(db)) Exec(db, "ROLLBACK");
  }
  return rc;
}

// Writes every value in memory to a fresh file beside the damaged one, keeps the damaged one
// under its aside name and puts the fresh one in its place in one rename, so that a crash at
// any point leaves a whole file under the store's name.
bool PlayerPrefsStore::RebuildFromMemory(const std::string& why) {
  CloseDatabase();
  const std::filesystem::path fresh = file_.string() + ".rebuild";
  std::error_code ec;
  // Removes what an interrupted earlier rebuild may have left, so that the new file starts empty.
  std::filesystem::remove(fresh, ec);
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(fresh.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc == SQLITE_OK) rc = Exec(db, kSchema);
  if (rc == SQLITE_OK) {
    rc = WriteTransaction(db, true);
  } else {
    lastError_ = ErrorText(db, rc);
  }
  sqlite3_close(db);
  const std::filesystem::path aside = MoveAsideName();
  if (rc == SQLITE_OK) {
    // A link gives the damaged file its second name without taking away the first, so the store's
    // path is not vacant before the rename. Copying is the fallback where links are not possible.
    std::filesystem::create_hard_link(file_, aside, ec);
    if (ec) std::filesystem::copy_file(file_, aside, ec);
    if (ec) Log::Warning("[PlayerPrefs] The damaged preference store could not be kept as '" + aside.string() + "'");
    std::filesystem::rename(fresh, file_, ec);
    if (ec) lastError_ = ec.message();
  }
  // When the writing succeeded, ec holds the outcome of the rename; failing to keep the damaged
  // copy only logs a warning.
  if (rc != SQLITE_OK || ec) {
    std::filesystem::remove(fresh, ec);
    lastError_ = "damaged (" + why + ") and could not be rebuilt: " + lastError_;
    Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is " + lastError_);
    return false;
  }
  Log::Error("[PlayerPrefs] The preference store '" + file_.string() + "' is damaged (" + why + "); moved to '" +
             aside.string() + "' and rebuilt from the values in memory");
  // Opened without the create flag, since the renamed file must already be there.
  rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc != SQLITE_OK) {
    lastError_ = ErrorText(db_, rc);
    CloseDatabase();
  } else {
    sqlite3_busy_timeout(db_, kFlushWaitMs);
  }
  // The values are on disk by now, so a failed reopen still counts as success and merely leaves
  // db_ null.
  return true;
}

PrefsBatch::PrefsBatch() : PrefsBatch(Runtime::Current().prefs()) {}

PrefsBatch::PrefsBatch(PlayerPrefsStore& store) : store_(store) { store_.BeginBatch(); }

FlushResult PrefsBatch::Commit() {
  // The first result is remembered, so a repeated Commit returns it and does not end an enclosing
  // batch by mistake.
  if (!result_) result_ = store_.EndBatch();
  return *result_;
}

namespace PlayerPrefs {
namespace {
// Looked up on each call rather than cached, so the functions below follow whichever runtime is
// current.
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
FlushResult Save() { return Store().Save(); }
void WhenStored(std::function<void()> then) { Store().WhenStored(std::move(then)); }
}  // namespace PlayerPrefs

}  // namespace engine
