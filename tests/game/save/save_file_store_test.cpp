/*
 * Runs a save file store on a temporary folder, through a file system that can be told to fail,
 * and checks how farm and obstacle files are written, rotated into backups, read back and healed.
 * A typical test puts texts into the folder, asks for a store, and then looks at the files, the
 * captured log or the recorded operations. The marks inside the texts tell which save a file
 * holds, so a rotation can be followed. Stores are built afresh on demand; what lasts between
 * calls is the folder, the fault switches and the log.
 */
#include "game/save/save_file_store.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "engine/files/files.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "support/test_runtime.h"
#include "game/save/faulty_file_system.h"

using namespace palmgrove;
using namespace palmgrove::FarmSaveSystem;
using engine::LogLevel;
namespace Files = engine::Files;

namespace {

// A farm text whose save date tells which save wrote it.
std::string FarmText(const std::string& mark) {
  // Some tests compare a whole file with a second call for the same mark, so the text has to
  // depend on the mark alone; a clock value or a random id would break them.
  GameSaveData data;
  data.saveDate = mark;
  return engine::json::ToJsonText(data, true);
}

std::string ObstacleText(const std::string& mark) {
  SpawnedObjectsFileSaveData data;
  data.saveTimestamp = mark;
  data.spawnedObjectsData.hasSpawned = true;
  data.spawnedObjectsData.spawnedObjects.push_back({"rock_5_0", "Batu", true, Vector3{1, 2, 3}});
  return engine::json::ToJsonText(data, true);
}

// Googletest builds a new fixture for each test, so folder, switches and log start fresh there.
// Loops inside one test get no such reset and have to delete files and clear the log themselves.
class SaveFileStoreTest : public ::testing::Test {
 protected:
  // The empty names argument keeps the store's default names, sawit.json and penghalang.json. The
  // store works on files_ itself, so switches set there act on its calls and its operations can be
  // read back.
  SaveFileStore Store(bool showDebug = true) { return SaveFileStore(dir_.path(), {}, showDebug, files_); }
  std::filesystem::path Path(const std::string& name) const { return dir_.path() / name; }
  void Put(const std::string& name, const std::string& text) { ASSERT_TRUE(Files::WriteAllText(Path(name), text)); }
  std::string Get(const std::string& name) const { return Files::ReadAllText(Path(name)).value_or("<missing>"); }
  bool Has(const std::string& name) const { return Files::Exists(Path(name)); }
  // Uses the store's own validation, so a mark comes back only for a text the store would accept.
  // A missing file ends as unusable too: its marker text is no JSON and, with 9 characters, below
  // the minimum of ten.
  std::string MarkOf(const std::string& name) const {
    GameSaveData data;
    return SaveFileStore::ValidateSaveData(Get(name), data) ? data.saveDate : "<unusable>";
  }
  // One save of the farm file as the manager makes it: rotate, then the verified write.
  bool SaveFarm(const std::string& mark) {
    const SaveFileStore store = Store();
    // A failed rotation shows in the log and in the files, not in the result, which is that of the
    // write alone.
    store.CreateBackup(store.SaveFilePath(), store.SaveFileBackupPath(), store.SaveFileBackup2Path());
    return store.SafeWriteToFile(store.SaveFilePath(), FarmText(mark));
  }
  std::optional<std::string> ReadFarm() {
    GameSaveData data;
    return Store().ReadSaveFile(data);
  }

  testing_support::TempDir dir_;
  testing_support::FaultyFileSystem files_;
  engine::LogCapture log_;
};

TEST_F(SaveFileStoreTest, PathsFollowTheBaseNamesAndTheExtension) {
  const SaveFileStore store(dir_.path(), SaveFileNames{"ladang", "batu", ".txt"}, true);
  EXPECT_EQ(store.SaveFilePath(), Path("ladang.txt"));
  EXPECT_EQ(store.SaveFileBackupPath(), Path("ladang_backup.txt"));
  EXPECT_EQ(store.SaveFileBackup2Path(), Path("ladang_backup2.txt"));
  EXPECT_EQ(store.SpawnedObjectsSaveFilePath(), Path("batu.txt"));
  EXPECT_EQ(store.SpawnedObjectsBackupPath(), Path("batu_backup.txt"));
  EXPECT_EQ(store.SpawnedObjectsBackup2Path(), Path("batu_backup2.txt"));
  EXPECT_EQ(store.DefaultDataPath(), Path("default_level.txt"));
  // The default level follows the extension passed in, while this name keeps .json even for a
  // store that uses .txt.
  EXPECT_EQ(store.PlayerStatsLegacyFilePath(), Path("player_stats.json"));
  EXPECT_EQ(SaveFileStore::TempPathOf(Path("sawit.json")), Path("sawit.json.tmp"));
}

// The new text is written beside the main file and read back before the move, so a bad text is
// found while the old save is still in place.
TEST_F(SaveFileStoreTest, TheVerifiedWriteRenamesOverTheMainFileAndSyncsTheFolder) {
  Put("sawit.json", FarmText("old"));
  files_.operations.clear();
  ASSERT_TRUE(Store().SafeWriteToFile(Path("sawit.json"), FarmText("new")));
  EXPECT_EQ(MarkOf("sawit.json"), "new");
  EXPECT_FALSE(Has("sawit.json.tmp"));
  // The main file is never deleted first: one rename replaces it, then the folder is synced.
  EXPECT_EQ(files_.operations, (std::vector<std::string>{"write sawit.json.tmp", "read sawit.json.tmp",
                                                         "move sawit.json.tmp sawit.json", "sync"}));
}

TEST_F(SaveFileStoreTest, AShortWriteFailsVerificationAndLeavesTheMainFileAndTheTemporaryFile) {
  Put("sawit.json", FarmText("old"));
  // The write itself raises no error here; reading the temporary file back gives the short text
  // away, as the logged message shows. The move is then left out.
  files_.shortWrites = true;
  EXPECT_FALSE(Store().SafeWriteToFile(Path("sawit.json"), FarmText("new")));
  EXPECT_TRUE(log_.Has(LogLevel::Error, "[SaveManager] Verification failed for temp file: " +
                                            Path("sawit.json.tmp").string()));
  EXPECT_EQ(MarkOf("sawit.json"), "old");
  EXPECT_TRUE(Has("sawit.json.tmp"));

  // The next write replaces the leftover temporary file.
  files_.shortWrites = false;
  EXPECT_TRUE(Store().SafeWriteToFile(Path("sawit.json"), FarmText("next")));
  EXPECT_EQ(MarkOf("sawit.json"), "next");
  EXPECT_FALSE(Has("sawit.json.tmp"));
}

TEST_F(SaveFileStoreTest, AFailingRenameKeepsTheMainFileAndRemovesTheTemporaryFile) {
  Put("sawit.json", FarmText("old"));
  files_.refuseMovesOnto = "*";
  // This failure comes after the verification, and the cleanup differs: the temporary file is
  // removed here, while a failed verification leaves it.
  EXPECT_FALSE(Store().SafeWriteToFile(Path("sawit.json"), FarmText("new")));
  EXPECT_TRUE(log_.ContainsPart("[SaveManager] SafeWriteToFile failed: cannot move"));
  EXPECT_EQ(MarkOf("sawit.json"), "old");
  EXPECT_FALSE(Has("sawit.json.tmp"));
}

TEST_F(SaveFileStoreTest, TheFirstSaveRotatesNothingAndTheThirdHoldsThreeGenerations) {
  // Backups can be made with or without hard links, and both ways must end in the same files. A
  // link shares its content with the main file until the rename puts a new file under the main
  // name; writing in place would change the backup as well.
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "with hard links" : "on a file system without links");
    for (const char* name : {"sawit.json", "sawit_backup.json", "sawit_backup2.json"}) Files::Delete(Path(name));
    files_.refuseLinks = !links;
    ASSERT_TRUE(SaveFarm("1"));
    EXPECT_EQ(MarkOf("sawit.json"), "1");
    EXPECT_FALSE(Has("sawit_backup.json"));
    EXPECT_FALSE(Has("sawit_backup2.json"));
    EXPECT_FALSE(Store().HasBackupAvailable());

    ASSERT_TRUE(SaveFarm("2"));
    // Save 2 puts 1 into backup 1 and then writes 2. Save 3 passes 1 on to backup 2, puts 2 into
    // backup 1 and writes 3. The older backup has to be filled first, or 2 would replace 1 for
    // good.
    ASSERT_TRUE(SaveFarm("3"));
    EXPECT_EQ(MarkOf("sawit.json"), "3");
    EXPECT_EQ(MarkOf("sawit_backup.json"), "2");
    EXPECT_EQ(MarkOf("sawit_backup2.json"), "1");
    EXPECT_TRUE(log_.Contains("[SaveManager] Backup created: " + Path("sawit_backup.json").string()));
    EXPECT_TRUE(Store().HasBackupAvailable());
    for (const char* temp : {"sawit.json.tmp", "sawit_backup.json.tmp", "sawit_backup2.json.tmp"}) {
      EXPECT_FALSE(Has(temp)) << temp;
    }
  }
}

TEST_F(SaveFileStoreTest, AFailedWriteLeavesThePreviousMainFileAlreadyRotatedIntoBackup1) {
  ASSERT_TRUE(SaveFarm("1"));
  files_.refuseMovesOnto = "sawit.json";
  EXPECT_FALSE(SaveFarm("2"));
  // Rotation leaves the main file in place instead of moving it away, so after the failed write
  // both names hold save 1 and the farm is still there to load.
  EXPECT_EQ(MarkOf("sawit.json"), "1");
  EXPECT_EQ(MarkOf("sawit_backup.json"), "1");
  EXPECT_FALSE(Has("sawit.json.tmp"));

  // A refused backup copy is logged and the save still goes on.
  files_.refuseMovesOnto = "sawit_backup.json";
  EXPECT_TRUE(SaveFarm("3"));
  EXPECT_TRUE(log_.ContainsPart("[SaveManager] Failed to create backup: cannot move"));
  EXPECT_EQ(MarkOf("sawit.json"), "3");
}

TEST_F(SaveFileStoreTest, AShortMainFileIsNeitherRotatedNorRead) {
  Put("sawit_backup.json", FarmText("b1"));
  // One character below the minimum of ten. Rotating it would push unusable text over b1, the last
  // good save, so neither backup is touched.
  Put("sawit.json", "123456789");  // 9 characters
  const SaveFileStore store = Store();
  store.CreateBackup(store.SaveFilePath(), store.SaveFileBackupPath(), store.SaveFileBackup2Path());
  EXPECT_TRUE(log_.Has(LogLevel::Warning, "[SaveManager] Skipping backup - main file appears empty or invalid: " +
                                              Path("sawit.json").string()));
  EXPECT_EQ(MarkOf("sawit_backup.json"), "b1");
  EXPECT_FALSE(Has("sawit_backup2.json"));

  const auto text = ReadFarm();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, FarmText("b1"));
  EXPECT_EQ(MarkOf("sawit.json"), "b1");  // healed
}

TEST_F(SaveFileStoreTest, AGarbageMainFileIsPassedOverAndHealedFromTheFirstUsableBackup) {
  struct Case {
    std::optional<std::string> main, backup1;
    const char* expectedMark;
    const char* warning;
    const char* restored;
  };
  // The damaged main texts have ten characters or more, so parsing and not length decides: plain
  // words, an array where a record is needed, and a record cut off after 12 characters. In the
  // last two cases backup 1 fails as well, once by its content and once by its absence.
  const Case cases[] = {
      {"not json at all, sorry", FarmText("b1"), "b1", "⚠️ Main file corrupt/missing, loaded from BACKUP!",
       "Backup restored to main file"},
      {std::nullopt, FarmText("b1"), "b1", "⚠️ Main file corrupt/missing, loaded from BACKUP!",
       "Backup restored to main file"},
      {"[1, 2, 3, 4, 5, 6]", "garbage garbage", "b2", "⚠️ Main & backup corrupt, loaded from BACKUP2!",
       "Backup2 restored to main file"},
      {"{\"cut off\": ", std::nullopt, "b2", "⚠️ Main & backup corrupt, loaded from BACKUP2!",
       "Backup2 restored to main file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.main.value_or("(no main)"));
    for (const char* name : {"sawit.json", "sawit_backup.json"}) Files::Delete(Path(name));
    log_.Clear();
    if (c.main) Put("sawit.json", *c.main);
    if (c.backup1) Put("sawit_backup.json", *c.backup1);
    Put("sawit_backup2.json", FarmText("b2"));

    const auto text = ReadFarm();
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, FarmText(c.expectedMark));
    EXPECT_EQ(MarkOf("sawit.json"), c.expectedMark);
    EXPECT_TRUE(log_.Has(LogLevel::Warning, std::string("[SaveManager] Sawit/Trees: ") + c.warning));
    EXPECT_TRUE(log_.Contains(std::string("[SaveManager] Sawit/Trees: ") + c.restored));
    // Healing does not rotate: the backups are as they were.
    EXPECT_EQ(Get("sawit_backup.json"), c.backup1.value_or("<missing>"));
    EXPECT_EQ(MarkOf("sawit_backup2.json"), "b2");
  }
}

TEST_F(SaveFileStoreTest, AUsableMainFileIsReadWithoutTouchingTheBackups) {
  Put("sawit.json", FarmText("main"));
  Put("sawit_backup.json", "corrupt backup text");
  const auto text = ReadFarm();
  ASSERT_TRUE(text);
  EXPECT_EQ(*text, FarmText("main"));
  EXPECT_TRUE(log_.Contains("[SaveManager] Sawit/Trees: Loaded from main file"));
  EXPECT_EQ(Get("sawit_backup.json"), "corrupt backup text");
}

TEST_F(SaveFileStoreTest, NothingUsableReadsAsNoneAndLogsNothing) {
  EXPECT_FALSE(ReadFarm());
  Put("sawit.json", "");
  Put("sawit_backup.json", "short");
  Put("sawit_backup2.json", "{\"not\": \"closed\"");
  EXPECT_FALSE(ReadFarm());
  // Googletest evaluates the streamed part only when the check fails, so front() is not called on
  // an empty list.
  EXPECT_TRUE(log_.entries().empty()) << log_.Lines().front();
  EXPECT_EQ(Get("sawit.json"), "");  // nothing to heal it with
}

TEST_F(SaveFileStoreTest, TheObstacleFileFallsBackLikeTheFarmFileWithItsOwnLabel) {
  // This text and the next are long enough and would pass as farm records. For obstacles a missing
  // block and a null block count as unusable, so the search goes on to backup 2.
  Put("penghalang.json", R"({"saveTimestamp": "main", "integrityHash": ""})");  // no obstacle block
  Put("penghalang_backup.json", R"({"saveTimestamp": "b1", "spawnedObjectsData": null})");
  Put("penghalang_backup2.json", ObstacleText("b2"));
  SpawnedObjectsFileSaveData data;
  const auto text = Store().ReadSpawnedObjectsFile(data);
  ASSERT_TRUE(text);
  EXPECT_EQ(data.saveTimestamp, "b2");
  EXPECT_EQ(Get("penghalang.json"), ObstacleText("b2"));
  EXPECT_TRUE(log_.Has(LogLevel::Warning,
                       "[SaveManager] Penghalang/SpawnedObjects: ⚠️ Main & backup corrupt, loaded from BACKUP2!"));
  EXPECT_TRUE(log_.Contains("[SaveManager] Penghalang/SpawnedObjects: Backup2 restored to main file"));
}

TEST_F(SaveFileStoreTest, ValidationNeedsTenCharactersAParsableRecordAndForObstaclesTheirBlock) {
  struct Case {
    std::string text;
    bool farm;
    bool obstacles;
  };
  // Length is counted in characters, not bytes: the record with ä and ö has 9 characters in 11
  // bytes, and a byte count would let it pass. For obstacles, null counts as no block but {} as a
  // block with nothing in it. An obstacle text also passes as a farm, so validation alone does not
  // tell the two kinds apart.
  const Case cases[] = {
      {"", false, false},
      {"{        }", true, false},  // 10 characters: a farm record of defaults, no obstacle block
      {"{       }", false, false},  // 9 characters
      {"{\"a\":\"äöü\"}", true, false},  // 11 characters in 14 bytes
      {"{\"ä\":\"ö\"}", false, false},     // 9 characters in 11 bytes
      {"[1,2,3,4,5,6,7,8]", false, false},
      {"this is not JSON", false, false},
      {R"({"spawnedObjectsData": null, "saveTimestamp": "x"})", true, false},
      {R"({"spawnedObjectsData": {}, "saveTimestamp": "x"})", true, true},
      {ObstacleText("ok"), true, true},
      {FarmText("ok"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    GameSaveData farm;
    SpawnedObjectsFileSaveData obstacles;
    EXPECT_EQ(SaveFileStore::ValidateSaveData(c.text, farm), c.farm);
    EXPECT_EQ(SaveFileStore::ValidateSpawnedObjectsData(c.text, obstacles), c.obstacles);
  }
  SpawnedObjectsFileSaveData parsed;
  ASSERT_TRUE(SaveFileStore::ValidateSpawnedObjectsData(ObstacleText("ok"), parsed));
  EXPECT_EQ(parsed.spawnedObjectsData.spawnedObjects.at(0).uniqueId, "rock_5_0");
}

TEST_F(SaveFileStoreTest, TheBackupReportListsFourLinesInItsOrder) {
  EXPECT_EQ(Store().GetBackupInfo(),
            "=== BACKUP STATUS ===\n"
            "❌ Sawit Backup 1: Not available\n"
            "❌ Sawit Backup 2: Not available\n"
            "❌ Penghalang Backup 1: Not available\n"
            "❌ Penghalang Backup 2: Not available\n");

  // The report looks at presence, time and size, not at content: neither text would pass
  // validation, yet both are listed as available.
  Put("sawit_backup.json", "0123456789abc");
  Put("penghalang_backup2.json", "x");
  const std::string report = Store().GetBackupInfo();
  const std::regex expected(
      "=== BACKUP STATUS ===\n"
      "✅ Sawit Backup 1: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\(13 bytes\\)\n"
      "❌ Sawit Backup 2: Not available\n"
      "❌ Penghalang Backup 1: Not available\n"
      "✅ Penghalang Backup 2: \\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2} \\(1 bytes\\)\n");
  EXPECT_TRUE(std::regex_match(report, expected)) << report;

  files_.hideSizes = true;
  EXPECT_NE(Store().GetBackupInfo().find("⚠️ Sawit Backup 1: Error reading info\n"), std::string::npos);
}

TEST_F(SaveFileStoreTest, DeletesTouchOnlyTheMainFilesAndLogTheirErrors) {
  for (const char* name : {"sawit.json", "sawit_backup.json", "penghalang.json", "penghalang_backup2.json"}) {
    Put(name, FarmText(name));
  }
  files_.refuseDeletes = true;
  Store().DeleteSave();
  Store().DeleteSpawnedObjectsSave();
  EXPECT_TRUE(log_.ContainsPart("[SaveManager] Failed to delete save: cannot delete"));
  EXPECT_TRUE(log_.ContainsPart("[SaveManager] Failed to delete spawned objects save: cannot delete"));
  EXPECT_TRUE(Has("sawit.json"));

  files_.refuseDeletes = false;
  const SaveFileStore store = Store();
  // One store answers before and after the deletes, so its answers must follow the folder and not
  // a value kept since construction.
  EXPECT_TRUE(store.HasSaveFile());
  EXPECT_TRUE(store.HasSpawnedObjectsSaveFile());
  store.DeleteSave();
  store.DeleteSpawnedObjectsSave();
  EXPECT_FALSE(store.HasSaveFile());
  EXPECT_FALSE(store.HasSpawnedObjectsSaveFile());
  EXPECT_TRUE(log_.Contains("[SaveManager] Save file deleted."));
  EXPECT_TRUE(log_.Contains("[SaveManager] Spawned objects save file deleted."));
  EXPECT_TRUE(Has("sawit_backup.json"));
  EXPECT_TRUE(Has("penghalang_backup2.json"));
  EXPECT_TRUE(store.HasBackupAvailable());

  log_.Clear();
  Store(false).DeleteSave();  // nothing left to delete, nothing logged
  EXPECT_TRUE(log_.entries().empty());
}

}  // namespace
