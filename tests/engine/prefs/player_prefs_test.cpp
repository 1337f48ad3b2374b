#include "engine/prefs/player_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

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

TEST_F(PlayerPrefsTest, ACleanQuitFlushesAndDeleteAllClearsTheFile) {
  PlayerPrefs::SetInt("a", 1);
  RestartAfterQuit();
  EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
  PlayerPrefs::DeleteAll();
  PlayerPrefs::SetInt("b", 2);
  PlayerPrefs::Save();
  RestartAfterCrash();
  EXPECT_FALSE(PlayerPrefs::HasKey("a"));
  EXPECT_EQ(PlayerPrefs::GetInt("b"), 2);
}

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

}  // namespace
