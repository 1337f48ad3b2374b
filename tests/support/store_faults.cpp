/*
 * Puts faults into a SQLite file from outside its user, through separate connections or by writing
 * raw bytes. An OtherConnection keeps its transaction open until End or its destructor, while the
 * free functions open the file, act and close it. FileSizeLimit changes process-wide state and
 * restores it when destroyed.
 */
#include "support/store_faults.h"

#include <sys/resource.h>

#include <csignal>
#include <fstream>
#include <vector>

namespace testing_support {

namespace {
// Gives the first row's first column, "" for NULL, or SQLite's error message when no row comes.
// The text is copied before finalizing, which frees the column's memory.
std::string Single(sqlite3* db, const char* sql) {
  sqlite3_stmt* stmt = nullptr;
  std::string text;
  if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
    const auto* answer = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    text = answer ? answer : "";
  } else {
    text = sqlite3_errmsg(db);
  }
  sqlite3_finalize(stmt);
  return text;
}
}  // namespace

OtherConnection::OtherConnection(const std::filesystem::path& file) {
  sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
}

OtherConnection::~OtherConnection() {
  End();
  sqlite3_close(db_);
}

bool OtherConnection::Exec(const std::string& sql) {
  return sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool OtherConnection::LockExclusive() { return Exec("BEGIN EXCLUSIVE"); }

// BEGIN alone takes no lock; the SELECT takes the shared lock, which then lasts until the
// transaction ends.
bool OtherConnection::HoldReading() { return Exec("BEGIN") && Exec("SELECT COUNT(*) FROM prefs"); }

void OtherConnection::End() {
  // Autocommit is off only inside a transaction, so a repeated End, as from the destructor, does
  // nothing.
  if (db_ && !sqlite3_get_autocommit(db_)) Exec("COMMIT");
}

void TurnTableIntoView(const std::filesystem::path& file) {
  OtherConnection db(file);
  db.Exec("ALTER TABLE prefs RENAME TO prefs_rows");
  db.Exec("CREATE VIEW prefs AS SELECT * FROM prefs_rows");
}

void DamageKeyIndex(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  const long page = std::stol(Single(db, "SELECT rootpage FROM sqlite_master WHERE type = 'index'"));
  const long size = std::stol(Single(db, "PRAGMA page_size"));
  sqlite3_close(db);
  std::fstream f(file, std::ios::binary | std::ios::in | std::ios::out);
  // Pages count from 1: page 3 of 4096 bytes starts at byte 8192.
  f.seekp((page - 1) * size);
  const std::vector<char> garbage(static_cast<std::size_t>(size), '\x5a');
  f.write(garbage.data(), static_cast<std::streamsize>(garbage.size()));
  // The change counter (4 bytes at offset 24): a connection that sees it moved drops its cache.
  unsigned char counter[4];
  f.seekg(24);
  f.read(reinterpret_cast<char*>(counter), 4);
  // The counter is big-endian, so this is its lowest byte; 255 wraps to 0, still a changed value.
  counter[3] = static_cast<unsigned char>(counter[3] + 1);
  f.seekp(24);
  f.write(reinterpret_cast<const char*>(counter), 4);
}

int DamagedCopies(const std::filesystem::path& file) {
  int n = 0;
  const std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(file.parent_path())) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) ++n;
  }
  return n;
}

std::string IntegrityCheck(const std::filesystem::path& file) {
  sqlite3* db = nullptr;
  sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
  std::string answer = Single(db, "PRAGMA integrity_check");
  sqlite3_close(db);
  return answer;
}

FileSizeLimit::FileSizeLimit(unsigned long bytes) {
  // By default SIGXFSZ ends the process; ignored, it lets the oversized write fail with an error.
  // It must be ignored before the limit drops.
  previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  previousSoft_ = limit.rlim_cur;
  limit.rlim_cur = bytes;
  setrlimit(RLIMIT_FSIZE, &limit);
}

FileSizeLimit::~FileSizeLimit() {
  rlimit limit{};
  getrlimit(RLIMIT_FSIZE, &limit);
  // Only the soft limit was lowered, so it can be raised again without privileges.
  limit.rlim_cur = previousSoft_;
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, previousHandler_);
}

}  // namespace testing_support
