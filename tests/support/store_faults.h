#pragma once
// What can go wrong with the preference store's SQLite file, done to the real file: another
// program's lock, a reader that stays, a damaged page, a table turned into a view, a disk that
// takes no more bytes.

#include <sqlite3.h>

#include <filesystem>
#include <string>

namespace testing_support {

// A second connection to the file, as another program would hold it.
class OtherConnection {
 public:
  explicit OtherConnection(const std::filesystem::path& file);
  ~OtherConnection();
  OtherConnection(const OtherConnection&) = delete;
  OtherConnection& operator=(const OtherConnection&) = delete;

  // The exclusive lock of a writer in the middle of its commit: nobody else reads or writes.
  bool LockExclusive();
  // An open read transaction: others may read, but no writer can commit.
  bool HoldReading();
  void End();  // ends the transaction and with it the lock
  bool Exec(const std::string& sql);

 private:
  sqlite3* db_ = nullptr;
};

// Replaces the store's table by a view of the same rows: reading works, no write does.
void TurnTableIntoView(const std::filesystem::path& file);
// Overwrites the first page of the key index with garbage and moves the file's change counter,
// so that any connection reads the damaged page afresh.
void DamageKeyIndex(const std::filesystem::path& file);
// The number of "NAME.damaged-..." files beside `file`.
int DamagedCopies(const std::filesystem::path& file);
// SQLite's own full check of a file.
std::string IntegrityCheck(const std::filesystem::path& file);

// While alive, no file of this process may grow past `bytes` (as on a full disk: writes fail).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(unsigned long bytes);
  ~FileSizeLimit();
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  unsigned long previousSoft_ = 0;
  void (*previousHandler_)(int) = nullptr;
};

}  // namespace testing_support
