#pragma once
// The key-value preference store: int, float and string entries kept in memory and written to
// an SQLite file only by an explicit flush (Save), one transaction per flush. What was not
// flushed is lost if the process dies, as on the platform.
//
// A batch (PrefsBatch) defers the flushes asked for inside it to one transaction at its end, so
// that the writes of one change the player makes (the money and the goods of a purchase) reach
// the file together or not at all.
//
// When the file misbehaves nothing the player has is given up:
// - a file SQLite answers as corrupt or not a database, or that fails its integrity check, is
//   moved aside: at start the store begins with what could still be read, during a flush a fresh
//   file is written from the values in memory;
// - a file another program holds locked is waited for a few seconds at start and then left
//   alone (locked()); a flush that cannot get the lock waits only briefly and keeps its changes
//   for the next flush;
// - any other failure (a read-only file or folder, a full disk) keeps the changes in memory and
//   is told to the OnFlushFailed handlers.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/events/event.h"

struct sqlite3;

namespace engine {

enum class FlushResult {
  Stored,   // on disk, or nothing was waiting to be written
  Pending,  // kept for a later flush: the end of the open batch, or the file was busy
  Failed,   // the file cannot be written; the changes stay in memory
};

class PlayerPrefsStore {
 public:
  // How long SQLite waits for another program's lock: at start, at a flush on the frame loop
  // (short, so that a reader of the file never stalls the game) and at the last flush of a run.
  static constexpr int kOpenWaitMs = 3000;
  static constexpr int kFlushWaitMs = 50;
  static constexpr int kExitWaitMs = 3000;

  explicit PlayerPrefsStore(std::filesystem::path file);
  ~PlayerPrefsStore();
  PlayerPrefsStore(const PlayerPrefsStore&) = delete;
  PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // A read of another type than the entry holds gives the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();

  // Writes every change since the last flush in one transaction; inside a batch, at its end.
  FlushResult Save();
  // Runs `then` once the changes made so far are on disk: at once when they are, at the end of
  // the open batch when its flush stores them, never when that fails. A caller says "saved"
  // through it, so that it says so only when it is true.
  void WhenStored(std::function<void()> then);
  // The last flush of a run: it may wait longer for another program's lock.
  FlushResult SaveAtExit();

  // Batches nest; the outermost end flushes once when a flush was asked for inside.
  void BeginBatch() { ++batchDepth_; }
  FlushResult EndBatch();

  // The file was held locked by another program at start: nothing was read and nothing is
  // ever written to it in this run.
  bool locked() const { return locked_; }
  // The last flush failed for another reason than a busy file (until a flush succeeds).
  bool failing() const { return failing_; }
  bool hasUnsavedChanges() const { return clearAll_ || !dirty_.empty(); }
  const std::string& lastError() const { return lastError_; }
  // Raised with the reason whenever a flush fails.
  Event<std::string>& OnFlushFailed() { return onFlushFailed_; }

  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return entries_.size(); }
  // Transactions committed to the file since the store was opened.
  int commitCount() const { return commits_; }

  // Acts as if the process died after `commits` more commits: later flushes write nothing.
  void DieAfterCommitsForTesting(int commits) { commitsBeforeDeath_ = commits; }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  bool OpenDatabase(bool atStart);
  void CloseDatabase();
  int Load();
  int IntegrityCheck();
  FlushResult Flush();
  int WriteTransaction(sqlite3* db, bool everything);
  FlushResult Fail(const std::string& why);
  bool RebuildFromMemory(const std::string& why);
  std::filesystem::path MoveAsideName() const;
  bool MoveAsideDamagedFile(const std::string& why);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> entries_;
  std::map<std::string, std::optional<Value>, std::less<>> dirty_;  // nullopt = deleted
  bool clearAll_ = false;
  int batchDepth_ = 0;
  bool flushAsked_ = false;
  std::vector<std::function<void()>> whenStored_;
  bool locked_ = false;
  bool neverWrite_ = false;  // the file exists but was never read: writing would replace it
  bool failing_ = false;
  std::string lastError_;
  Event<std::string> onFlushFailed_;
  int commits_ = 0;
  std::optional<int> commitsBeforeDeath_;
};

// Defers the flushes of the live runtime's store to one transaction: at Commit() or at the end
// of the scope, whichever comes first.
class PrefsBatch {
 public:
  PrefsBatch();
  explicit PrefsBatch(PlayerPrefsStore& store);
  ~PrefsBatch() { Commit(); }
  PrefsBatch(const PrefsBatch&) = delete;
  PrefsBatch& operator=(const PrefsBatch&) = delete;

  // Ends the batch; the result of its flush (Pending while an outer batch is still open).
  FlushResult Commit();

 private:
  PlayerPrefsStore& store_;
  std::optional<FlushResult> result_;
};

// The live runtime's store, as game code reaches it.
namespace PlayerPrefs {
void SetInt(std::string_view key, std::int32_t value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
FlushResult Save();
void WhenStored(std::function<void()> then);
}  // namespace PlayerPrefs

}  // namespace engine
