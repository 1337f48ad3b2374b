/*
 * Checks that saved values live through crashes, quits and damage to the SQLite file behind them.
 * The first tests use the static PlayerPrefs calls of a running runtime, which is restarted as
 * after a crash or a clean quit to see what reached the file. The later ones open PlayerPrefsStore
 * directly on a file in a temporary folder, harm or lock that file with helpers, and read the
 * result of Save: Stored, Pending or Failed. Reopening the store separates what is on disk from
 * what was held only in memory.
 */
#include "engine/prefs/player_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <thread>

#include "support/store_faults.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class PlayerPrefsTest : public testing_support::RuntimeTest {};

TEST_F(PlayerPrefsTest, EntriesKeepTheirTypeAndAReadOfAnotherTypeGivesTheDefault) {
  PlayerPrefs::SetInt("i", 7);
  PlayerPrefs::SetFloat("f", 1.5f);
  PlayerPrefs::SetString("s", "teks");
  EXPECT_EQ(PlayerPrefs::GetInt("i"), 7);
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 1.5f);
  EXPECT_EQ(PlayerPrefs::GetString("s"), "teks");
  EXPECT_EQ(PlayerPrefs::GetInt("s", -1), -1);
  EXPECT_EQ(PlayerPrefs::GetString("i", "d"), "d");
  EXPECT_TRUE(PlayerPrefs::HasKey("f"));
  PlayerPrefs::DeleteKey("f");
  EXPECT_FALSE(PlayerPrefs::HasKey("f"));
}

// A deletion is an unsaved change like a write: "text" is deleted after the last Save, so the
// crash brings it back, while "lost" never reaches the file.
TEST_F(PlayerPrefsTest, OnlyFlushedWritesSurviveACrash) {
  PlayerPrefs::SetInt("kept", 1);
  PlayerPrefs::SetString("text", "ada");
  PlayerPrefs::Save();
  PlayerPrefs::SetInt("lost", 2);
  PlayerPrefs::DeleteKey("text");
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("kept"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("lost"));
  EXPECT_EQ(PlayerPrefs::GetString("text"), "ada");
}

// 2.5 is stored first, so the test can tell a refused write from one that clears the entry: "f"
// keeps its old value, and "fresh" is never created.
TEST_F(PlayerPrefsTest, ANonFiniteFloatIsRefusedAndTheStoreKeepsFlushing) {
  PlayerPrefs::SetFloat("f", 2.5f);
  PlayerPrefs::Save();
  for (const float bad : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()}) {
    PlayerPrefs::SetFloat("f", bad);
    PlayerPrefs::SetFloat("fresh", bad);
  }
  PlayerPrefs::SetInt("after", 3);
  PlayerPrefs::Save();
  RestartAfterCrash();
  EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("f"), 2.5f);
  EXPECT_FALSE(PlayerPrefs::HasKey("fresh"));
  EXPECT_EQ(PlayerPrefs::GetInt("after"), 3) << "the flush after a refused value still reaches the file";
}

TEST_F(PlayerPrefsTest, ACleanQuitFlushesAndDeleteAllClearsTheFile) {
  PlayerPrefs::SetInt("a", 1);
  RestartAfterQuit();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  // The clearing and the new key go out with the same Save; the crash after it means the final
  // reads can only come from the file.
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::Save();
  RestartAfterCrash();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

// Reads the file over a connection of its own, past whatever the store holds in memory, and
// expects one row per key.
TEST_F(PlayerPrefsTest, AFlushIsOneTransactionInTheStoreFile) {
  for (int i = 0; i < 50; ++i) PlayerPrefs::SetInt("k" + std::to_string(i), i);
  PlayerPrefs::Save();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dataDir() / "prefs.sqlite").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM prefs", -1, &stmt, nullptr);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(stmt, 0), 50);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
}

TEST_F(PlayerPrefsTest, ADamagedStoreIsReportedAndMovedAsideNotEmptiedOver) {
  PlayerPrefs::SetInt("a", 1);
  PlayerPrefs::Save();
  RestartAfterCrash();  // close the file
  {
    std::ofstream garbage(dataDir() / "prefs.sqlite", std::ios::binary | std::ios::trunc);
    garbage << "this is not a database, but somebody's money was here";
  }
  RestartAfterCrash();
  EXPECT_TRUE(log().ContainsPart("is damaged"));
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  int aside = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dataDir())) {
    if (entry.path().filename().string().find("prefs.sqlite.damaged-") == 0) ++aside;
  }
  EXPECT_EQ(aside, 1);
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::Save();
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

// The store on its real SQLite file, with the faults another program, a damaged disk or a full
// one bring.
namespace store_file {

using testing_support::DamagedCopies;
using testing_support::DamageKeyIndex;
using testing_support::FileSizeLimit;
using testing_support::IntegrityCheck;
using testing_support::OtherConnection;
using testing_support::TempDir;
using testing_support::TurnTableIntoView;

// Works on stores directly, without the runtime. Destroying a store and opening another on the
// same path stands for ending and starting the program.
class StoreFileTest : public ::testing::Test {
 protected:
  std::unique_ptr<PlayerPrefsStore> Open() { return std::make_unique<PlayerPrefsStore>(file); }
  // Fills the file and closes it again: the store is destroyed on return, so what follows starts
  // from the disk alone.
  void Stored(const std::map<std::string, int>& values) {
    auto store = Open();
    for (const auto& [key, value] : values) store->SetInt(key, value);
    ASSERT_EQ(store->Save(), FlushResult::Stored);
  }
  // A failed flush keeps everything in memory, tells its handlers, says nothing was saved and
  // moves nothing aside.
  void ExpectFailedButKept(PlayerPrefsStore& store) {
    int told = 0;
    store.OnFlushFailed().Add([&](const std::string&) { ++told; });
    store.SetInt("uang_pemain", 42);
    EXPECT_EQ(store.Save(), FlushResult::Failed);
    bool saidSaved = false;
    store.WhenStored([&] { saidSaved = true; });
    EXPECT_FALSE(saidSaved);
    EXPECT_EQ(told, 1);
    EXPECT_TRUE(store.failing());
    EXPECT_TRUE(store.hasUnsavedChanges());
    EXPECT_EQ(store.GetInt("uang_pemain"), 42);
    EXPECT_TRUE(log.ContainsPart("failed"));
  }

  // dir comes before file because members are initialised in declaration order and file is built
  // from its path.
  TempDir dir;
  std::filesystem::path file = dir.path() / "prefs.sqlite";
  LogCapture log;
};

TEST_F(StoreFileTest, ABatchTurnsTheFlushesInsideItIntoOneCommitAtItsEnd) {
  Stored({{"uang_pemain", 100000}});
  auto store = Open();
  // Counted after opening, so that any commits made by Open stay out; two Saves and two batch
  // commits must then add exactly one.
  const int commits = store->commitCount();
  bool saidSaved = false;
  {
    PrefsBatch batch(*store);
    store->SetInt("uang_pemain", 95000);
    EXPECT_EQ(store->Save(), FlushResult::Pending);
    {
      PrefsBatch inner(*store);
      store->SetInt("bibit", 1);
      store->Save();
      // An inner commit writes nothing while the outer batch is open, hence Pending.
      EXPECT_EQ(inner.Commit(), FlushResult::Pending);
    }
    store->WhenStored([&] { saidSaved = true; });
    EXPECT_FALSE(saidSaved);
    // Nothing of it is in the file yet.
    EXPECT_EQ(PlayerPrefsStore(file).GetInt("uang_pemain"), 100000);
    EXPECT_FALSE(PlayerPrefsStore(file).HasKey("bibit"));
    // The outermost commit does the writing and runs the waiting callback. The batch's destructor
    // right after must not commit again, as the count below shows.
    EXPECT_EQ(batch.Commit(), FlushResult::Stored);
  }
  EXPECT_TRUE(saidSaved);
  EXPECT_EQ(store->commitCount(), commits + 1);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("uang_pemain"), 95000);
  EXPECT_EQ(reopened->GetInt("bibit"), 1);
}

TEST_F(StoreFileTest, ACrashBeforeTheBatchEndsKeepsNoneOfIt) {
  Stored({{"uang_pemain", 100000}});
  auto store = Open();
  // Begun without a PrefsBatch, so that nothing ends the batch before the store goes; the store's
  // destructor must not flush the held changes either.
  store->BeginBatch();
  store->SetInt("uang_pemain", 95000);
  store->Save();
  store->SetInt("bibit", 1);
  store->Save();
  store.reset();  // the process dies before the batch ends
  auto reopened = Open();
  EXPECT_EQ(reopened->GetInt("uang_pemain"), 100000);
  EXPECT_FALSE(reopened->HasKey("bibit"));
}

TEST_F(StoreFileTest, AStoreLockedAtStartIsLeftAsItIsNeverMovedAside) {
  Stored({{"uang_pemain", 123}});
  OtherConnection other(file);
  ASSERT_TRUE(other.LockExclusive());
  auto store = Open();  // waits a few seconds for the lock
  EXPECT_TRUE(store->locked());
  EXPECT_TRUE(log.ContainsPart("is locked by another program"));
  EXPECT_FALSE(log.ContainsPart("damaged"));
  // Writing now would put a fresh game over the player's file, also once the lock is gone.
  store->SetInt("uang_pemain", 100000);
  EXPECT_EQ(store->Save(), FlushResult::Failed);
  // Freeing the lock does not lift the refusal: this store could not read the file and holds only
  // its own 100000. A fresh Open sees 123 again.
  other.End();
  EXPECT_EQ(store->Save(), FlushResult::Failed);
  store.reset();
  EXPECT_EQ(DamagedCopies(file), 0);
  EXPECT_EQ(Open()->GetInt("uang_pemain"), 123);
}

TEST_F(StoreFileTest, ALockReleasedWithinTheWaitIsWaitedFor) {
  Stored({{"uang_pemain", 123}});
  OtherConnection other(file);
  ASSERT_TRUE(other.LockExclusive());
  // Open blocks this thread while it waits, so the lock has to be let go from another one. The
  // join is needed because destroying a joinable thread ends the process.
  std::thread release([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    other.End();
  });
  auto store = Open();
  release.join();
  EXPECT_FALSE(store->locked());
  EXPECT_EQ(store->GetInt("uang_pemain"), 123);
  store->SetInt("uang_pemain", 124);
  EXPECT_EQ(store->Save(), FlushResult::Stored);
}

TEST_F(StoreFileTest, AReaderMakesAFlushWaitOnlyBrieflyAndTheNextFlushWritesWhatItHeld) {
  Stored({{"uang_pemain", 1}});
  auto store = Open();
  OtherConnection reader(file);
  ASSERT_TRUE(reader.HoldReading());
  store->SetInt("uang_pemain", 2);
  const auto start = std::chrono::steady_clock::now();
  // A reader's hold counts as a passing delay: Pending, not Failed, so the store is not marked
  // failing and the change waits in memory for the next Save.
  EXPECT_EQ(store->Save(), FlushResult::Pending);
  // Far below the two seconds that stalled every save on the frame loop.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1000));
  EXPECT_FALSE(store->failing());
  EXPECT_TRUE(store->hasUnsavedChanges());
  EXPECT_TRUE(log.ContainsPart("is busy"));
  reader.End();
  EXPECT_EQ(store->Save(), FlushResult::Stored);
  store.reset();
  EXPECT_EQ(Open()->GetInt("uang_pemain"), 2);
}

TEST_F(StoreFileTest, AnIndexDamagedMidRunIsRebuiltFromTheValuesInMemory) {
  auto store = Open();
  for (int i = 0; i < 300; ++i) store->SetInt("k" + std::to_string(i), i);
  ASSERT_EQ(store->Save(), FlushResult::Stored);
  DamageKeyIndex(file);
  ASSERT_NE(IntegrityCheck(file), "ok");
  store->SetInt("k5", 55);
  // This flush changes one key, yet the new file must hold all 300, since the damaged one is moved
  // aside and memory is the source.
  EXPECT_EQ(store->Save(), FlushResult::Stored);
  EXPECT_TRUE(log.ContainsPart("rebuilt from the values in memory"));
  EXPECT_EQ(DamagedCopies(file), 1);
  EXPECT_EQ(IntegrityCheck(file), "ok");
  // The rebuilt file goes on taking flushes.
  store->SetInt("k6", 66);
  EXPECT_EQ(store->Save(), FlushResult::Stored);
  store.reset();
  auto reopened = Open();
  EXPECT_EQ(reopened->size(), 300u);
  EXPECT_EQ(reopened->GetInt("k5"), 55);
  EXPECT_EQ(reopened->GetInt("k6"), 66);
  EXPECT_EQ(reopened->GetInt("k299"), 299);
}

TEST_F(StoreFileTest, AnIndexDamagedWhileTheGameWasAwayFailsTheCheckAndKeepsEveryEntry) {
  std::map<std::string, int> values;
  for (int i = 0; i < 300; ++i) values["k" + std::to_string(i)] = i;
  Stored(values);
  DamageKeyIndex(file);
  // No earlier store is alive here, so the entries have to be read out of the damaged file itself.
  // By the time Open returns, the damaged copy is aside and the file is sound.
  auto store = Open();
  EXPECT_EQ(store->size(), 300u);
  EXPECT_EQ(store->GetInt("k123"), 123);
  EXPECT_EQ(DamagedCopies(file), 1);
  EXPECT_EQ(IntegrityCheck(file), "ok");
}

TEST_F(StoreFileTest, ATableTurnedIntoAViewFailsEveryFlushAndKeepsTheValues) {
  Stored({{"uang_pemain", 7}});
  // SQLite still answers reads from a view but refuses plain writes to it. That is a failure, not
  // damage, so no copy is moved aside.
  TurnTableIntoView(file);
  auto store = Open();
  EXPECT_EQ(store->GetInt("uang_pemain"), 7);
  ExpectFailedButKept(*store);
  EXPECT_EQ(DamagedCopies(file), 0);
}

TEST_F(StoreFileTest, ADataFolderThatIsAFileFailsEveryFlushAndKeepsTheValues) {
  const auto notAFolder = dir.path() / "data";
  std::ofstream(notAFolder) << "a file where the data folder should be";
  // The parent of this path is a plain file, so no database can be created there; the store must
  // still work in memory.
  PlayerPrefsStore store(notAFolder / "prefs.sqlite");
  ExpectFailedButKept(store);
}

TEST_F(StoreFileTest, AFullDiskFailsTheFlushAndTheNextFlushWithRoomWritesEverything) {
  Stored({{"uang_pemain", 7}});
  auto store = Open();
  {
    // The limit ends with this scope, after which the next Save writes 42 without the value being
    // set again.
    const FileSizeLimit full(0);
    ExpectFailedButKept(*store);
  }
  EXPECT_EQ(store->Save(), FlushResult::Stored);
  EXPECT_FALSE(store->failing());
  store.reset();
  EXPECT_EQ(Open()->GetInt("uang_pemain"), 42);
  EXPECT_EQ(DamagedCopies(file), 0);
}

}  // namespace store_file

}  // namespace
