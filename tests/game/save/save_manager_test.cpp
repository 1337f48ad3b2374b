// The save manager on the built-in farm: the first start, the farm and the field across a
// restart, the backups standing in for damaged or missing main files, the shortcuts through the
// input layer, the exit, and the faults it guards against (vitals of a missing component, a
// scene that never loaded, a reset undone at exit, a half-placed field, the exit's plain write).

#include "game/save/save_manager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/files/files.h"
#include "engine/json/json_record.h"
#include "game/content/farm_scene.h"
#include "game/content/palm_templates.h"
#include "game/core/save_manager_prefs.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/player/player_stats.h"
#include "game/save/faulty_file_system.h"
#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;
using FarmSaveSystem::GameSaveData;
using FarmSaveSystem::SpawnedObjectsFileSaveData;
namespace Files = engine::Files;

// The helpers drive the manager from outside, by frames, quits and crashes, and the tests then
// compare the live scene, the files on disk and the cached text of one farm.
class SaveManagerTest : public FarmTest {
 protected:
  // The farm as the game starts it, with its load done and its field placed.
  void StartLoaded() {
    StartFarm();
    // The start alone does not load: the manager reads the files some frames later, and a fresh
    // field is placed over several frames. Tests that need the moment before the load call
    // StartFarm instead.
    RunFor(1.5);
  }
  void Restart() {
    RestartAfterQuit();
    StartLoaded();
  }
  // Ends the run as a crash would; the next start's lines are read afresh.
  void Crash() {
    // A quit would save once more and hide what the last auto-save held; a crash leaves the files
    // as they are.
    RestartAfterCrash();
    log().Clear();
  }
  // Looked up at each call, because a restart brings a new manager; a reference kept from before
  // would belong to the ended run.
  static SaveManager& Saves() { return *SaveManager::Instance(); }
  static RandomSpawnManager& Spawner() { return *RandomSpawnManager::Instance(); }
  // One auto-save, waited for: the game's timer runs it, the writer finishes it.
  void AutoSaveNow() {
    // Counts the lines already logged and waits for one more, so it can be called repeatedly. The
    // limit of one interval plus a second ends the loop if no auto-save comes. The line means that
    // an auto-save has run, not that its files were written: it appears after a refused move too.
    const int done = log().CountPart("[SaveManager] Auto-save completed at ");
    for (double t = 0; t < Saves().autoSaveInterval + 1 && log().CountPart("[SaveManager] Auto-save completed at ") == done;
         t += kFrame) {
      Step();
      // Waiting for the writer in the same frame makes sure that its work is done before the
      // helper returns.
      if (Saves().HasLoadedScene()) Saves().FinishWrites();
    }
    ASSERT_GT(log().CountPart("[SaveManager] Auto-save completed at "), done);
  }

  std::filesystem::path File(const std::string& name) const { return dataDir() / name; }
  bool Has(const std::string& name) const { return Files::Exists(File(name)); }
  GameSaveData Farm(const std::string& name = "sawit.json") const {
    GameSaveData data;
    EXPECT_TRUE(SaveFileStore::ValidateSaveData(Files::ReadAllText(File(name)).value_or(""), data)) << name;
    return data;
  }
  std::set<std::string> FieldIds(const std::string& name = "penghalang.json") const {
    SpawnedObjectsFileSaveData data;
    EXPECT_TRUE(SaveFileStore::ValidateSpawnedObjectsData(Files::ReadAllText(File(name)).value_or(""), data)) << name;
    std::set<std::string> ids;
    for (const auto& entry : data.spawnedObjectsData.spawnedObjects) ids.insert(entry.uniqueId);
    return ids;
  }
  // Taken from the same export format as the saved block, so the result can be compared with
  // FieldIds directly. As sets, both ignore order and repeated ids.
  static std::set<std::string> LiveIds() {
    std::set<std::string> ids;
    for (const auto& entry : Spawner().ExportSaveData().spawnedObjects) ids.insert(entry.uniqueId);
    return ids;
  }
  static std::size_t LooseBunches() { return FindObjectsOfType<FallenFruitSaveable>().size(); }
  static GameObject& BunchAt(const Vector3& at) { return *Instantiate(FallenFruitTemplate(), at); }

  // Ctrl and a key, pressed as a player presses them.
  void CtrlTap(KeyCode key, KeyCode ctrl = KeyCode::LeftControl) {
    // Ctrl goes down a frame before the key and comes up after it, so it is already held when the
    // key press arrives.
    Input().QueueKey(ctrl, true);
    Step();
    TapKey(key);
    Input().QueueKey(ctrl, false);
    Step();
  }
};

TEST_F(SaveManagerTest, AFirstStartFindsNoFilesAndTheFirstAutoSaveWritesBothMainFilesWithoutBackups) {
  StartLoaded();
  EXPECT_TRUE(log().Contains("[SaveManager] No save file found, starting new game."));
  EXPECT_TRUE(log().Contains("[SaveManager] No saved player stats found, the defaults stay."));
  EXPECT_TRUE(log().Contains("[RandomSpawnManager] No save file found, spawning fresh objects (FIRST TIME ONLY)..."));
  // That is 29.5 seconds after the start with still no file: loading and placing the field write
  // nothing by themselves, and the timer makes the first save.
  RunFor(28);
  EXPECT_FALSE(Has("sawit.json"));
  AutoSaveNow();
  EXPECT_TRUE(Has("sawit.json"));
  EXPECT_TRUE(Has("penghalang.json"));
  for (const char* backup : {"sawit_backup.json", "sawit_backup2.json", "penghalang_backup.json"}) {
    EXPECT_FALSE(Has(backup)) << backup;
  }
  EXPECT_TRUE(log().ContainsPart("[SaveManager] Auto-save completed at "));
  EXPECT_TRUE(SaveManagerPrefs::HasSavedPlayerStats());
  EXPECT_EQ(FieldIds(), LiveIds());
  EXPECT_EQ(LiveIds().size(), 54u) << "the field's fifty and the four placed by hand";
  ASSERT_TRUE(Saves().cachedFarmText());
  // The cache has to match the file to the character, since the exit may write it back as the
  // farm.
  EXPECT_EQ(*Saves().cachedFarmText(), *Files::ReadAllText(File("sawit.json")));
}

TEST_F(SaveManagerTest, TheFarmAndTheFieldComeBackAfterARestart) {
  StartLoaded();
  PalmTreeGrowth& seedling = PlantOn("Plot_1");
  PalmTreeGrowth& watered = PlantOn("Plot_5");
  watered.Siram();
  BunchAt({20, 0.3f, -20});
  BunchAt({21, 0.3f, -20});
  ChooseMode(3);
  const std::set<std::string> field = LiveIds();
  AutoSaveNow();  // the restart resumes from this save
  const float seedlingSeconds = seedling.GetSeedlingElapsedTime();
  ASSERT_GT(seedlingSeconds, 20);
  ASSERT_TRUE(seedling.IsInSeedlingPhase());
  const GameSaveData saved = Farm();
  Crash();

  StartLoaded();
  EXPECT_TRUE(log().Contains("[SaveManager] Save file detected, auto-loading game..."));
  EXPECT_TRUE(log().Contains("[SaveManager] Restored plot: Plot_1 with tree"));
  EXPECT_TRUE(log().Contains("[SaveManager] Restored plot: Plot_5 with tree"));
  EXPECT_TRUE(Plot("Plot_1").HasTree());
  EXPECT_TRUE(Plot("Plot_5").HasTree());
  EXPECT_FALSE(Plot("Plot_2").HasTree());
  PalmTreeGrowth& back = *Plot("Plot_1").GetSpawnedTree()->GetComponent<PalmTreeGrowth>();
  EXPECT_TRUE(back.IsInSeedlingPhase());
  // At least, not equal: the palm keeps growing in the frames after its load. One that began at
  // zero could have only about 1.5 seconds by now, far below the 20 required above.
  EXPECT_GE(back.GetSeedlingElapsedTime(), seedlingSeconds) << "resumed from the save, not from zero";
  EXPECT_TRUE(Plot("Plot_5").GetSpawnedTree()->GetComponent<PalmTreeGrowth>()->IsSudahDisiram());
  EXPECT_EQ(LooseBunches(), saved.fallenFruits.size());
  EXPECT_EQ(LooseBunches(), 2u);
  EXPECT_EQ(Modes().CurrentMode(), PlayerModeManager::PlayerMode::Runcing);
  EXPECT_EQ(LiveIds(), field);
  EXPECT_FALSE(log().ContainsPart("Starting new game spawn"));
}

TEST_F(SaveManagerTest, MissingMainFilesWithBackupsLoadFromTheBackupsInsteadOfAFreshFarm) {
  StartLoaded();
  PlantOn("Plot_2");
  AutoSaveNow();
  AutoSaveNow();  // the backups now hold the farm too
  const std::set<std::string> field = LiveIds();
  Crash();
  Files::Delete(File("sawit.json"));
  Files::Delete(File("penghalang.json"));
  const std::string backup = *Files::ReadAllText(File("sawit_backup.json"));

  StartLoaded();
  EXPECT_TRUE(log().Contains("[SaveManager] Save file detected, auto-loading game..."));
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[SaveManager] Sawit/Trees: ⚠️ Main file corrupt/missing, loaded from BACKUP!"));
  EXPECT_TRUE(log().Has(LogLevel::Warning,
                        "[SaveManager] Penghalang/SpawnedObjects: ⚠️ Main file corrupt/missing, loaded from BACKUP!"));
  EXPECT_TRUE(Plot("Plot_2").HasTree());
  EXPECT_EQ(LiveIds(), field);
  EXPECT_FALSE(log().ContainsPart("Starting new game spawn"));
  EXPECT_EQ(*Files::ReadAllText(File("sawit_backup.json")), backup) << "the backups were not rotated over";
  EXPECT_TRUE(Has("sawit.json")) << "healed";
}

TEST_F(SaveManagerTest, AnUnusableFarmFileStillLetsTheFieldLoadFromItsOwnFile) {
  StartLoaded();
  AutoSaveNow();
  const std::set<std::string> field = LiveIds();
  Crash();
  // The backups are in the list so that no farm text of any age is left. The text written next is
  // long enough but fails as a record, which gives a warning where a folder without files gives
  // the plain new-game line.
  for (const char* name : {"sawit.json", "sawit_backup.json", "sawit_backup2.json"}) Files::Delete(File(name));
  Files::WriteAllText(File("sawit.json"), "{ this is not a farm");

  StartLoaded();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[SaveManager] No valid save file found (main + backups). Starting new game."));
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ Spawned objects loaded successfully!"));
  EXPECT_EQ(LiveIds(), field);
  EXPECT_FALSE(log().ContainsPart("Starting new game spawn"));
}

TEST_F(SaveManagerTest, ASceneWithoutTheVitalsComponentKeepsTheStoredVitals) {
  StartLoaded();
  PlayerStats* vitals = FindObjectOfType<PlayerStats>();
  vitals->LoadFromSave(42, 17);
  Saves().SavePlayerStats();
  Destroy(vitals);
  Step();
  // With no component there is nothing to read, and the save must leave the stored 42 and 17 alone
  // rather than write zeros or defaults over them.
  Saves().SavePlayerStats();
  float stamina = 0, hunger = 0, power = 0;
  int level = 0;
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);
  EXPECT_FLOAT_EQ(stamina, 42);
  EXPECT_FLOAT_EQ(hunger, 17);
}

TEST_F(SaveManagerTest, ASceneThatNeverReceivedTheFarmNeverWritesOverIt) {
  StartLoaded();
  PlantOn("Plot_3");
  RestartAfterQuit();
  const std::string stored = *Files::ReadAllText(File("sawit.json"));
  float stamina = 0, hunger = 0, power = 0;
  int level = 0;
  SaveManagerPrefs::LoadPlayerStats(stamina, hunger, level, power);

  // Quit before the load: nothing of this scene is written, not even its fresh vitals.
  StartFarm();
  FindObjectOfType<PlayerStats>()->LoadFromSave(3, 3);
  EXPECT_FALSE(Saves().HasLoadedScene());
  EXPECT_FALSE(Saves().SaveGame());
  RestartAfterQuit();
  EXPECT_EQ(*Files::ReadAllText(File("sawit.json")), stored);
  float staminaAfter = 0, hungerAfter = 0;
  SaveManagerPrefs::LoadPlayerStats(staminaAfter, hungerAfter, level, power);
  EXPECT_FLOAT_EQ(staminaAfter, stamina);
  EXPECT_FLOAT_EQ(hungerAfter, hunger);

  // A scene loaded later gets the stored farm before anything of it is saved.
  StartLoaded();
  // The tree is removed from the live scene but not from the file. Its return after the scene
  // change therefore shows that the farm came from the stored text and that nothing saved the bare
  // plot in between.
  Plot("Plot_3").RemoveTree();
  rt().LoadScene(kFarmScene);
  // One frame brings the new scene but not yet its load, so SaveGame has to refuse again even
  // though the same manager had loaded a scene before.
  Step();
  EXPECT_FALSE(Saves().HasLoadedScene());
  EXPECT_FALSE(Saves().SaveGame());
  RunFor(1);
  EXPECT_TRUE(Saves().HasLoadedScene());
  EXPECT_TRUE(Plot("Plot_3").HasTree());
  EXPECT_EQ(FindObjectsOfType<SaveManager>().size(), 1u) << "the manager outlived the scene";
}

TEST_F(SaveManagerTest, AResetThenAQuitKeepsTheResetFarm) {
  StartLoaded();
  Destroy(GameObject::Find("Tree_Demo"));  // only planted palms: after the reset the scene holds none
  PlantOn("Plot_4");
  AutoSaveNow();
  ASSERT_TRUE(Saves().cachedFarmText());
  // The exit falls back to the cached texts when the scene holds no palm. If the reset kept the
  // cache, the quit would undo it: the file would get Plot_4 back from the last auto-save.
  CtrlTap(KeyCode::R);
  EXPECT_FALSE(Saves().cachedFarmText());
  Restart();
  EXPECT_FALSE(Plot("Plot_4").HasTree()) << "the texts of the last auto-save were not written back";
  // The reset deleted the main file, so a valid file without plots can only come from the save at
  // exit.
  EXPECT_TRUE(Farm().plots.empty());
}

TEST_F(SaveManagerTest, AFieldStillBeingPlacedIsNeverWritten) {
  StartLoaded();
  AutoSaveNow();
  const std::string before = *Files::ReadAllText(File("penghalang.json"));
  // Placement has begun but no frame has run since, so an export now would give a partial field.
  // The save is skipped and the complete field on disk stays.
  Spawner().SpawnNewGame();  // over frames
  ASSERT_TRUE(Spawner().IsSpawning());
  Saves().SaveSpawnedObjects();
  Saves().FinishWrites();
  EXPECT_EQ(*Files::ReadAllText(File("penghalang.json")), before);
  EXPECT_TRUE(log().Contains("[SaveManager] RandomSpawnManager is still placing obstacles; the obstacle file is saved later."));
  RunFor(1);
  Saves().SaveSpawnedObjects();
  Saves().FinishWrites();
  EXPECT_EQ(FieldIds(), LiveIds());
}

TEST_F(SaveManagerTest, AtExitWithTheFarmGoneTheCachedTextsGoThroughTheCheckedWrite) {
  testing_support::FaultyFileSystem files;
  StartLoaded();
  // The manager gets a pointer, so files has to stay alive for as long as the manager writes
  // through it.
  Saves().fileSystem = &files;
  AutoSaveNow();
  const std::string cached = *Saves().cachedFarmText();
  // With the palms gone from the scene, the manager treats the farm as destroyed. An ordinary save
  // now would store a farm without its palms, so the cached text is used.
  for (PalmTreeSaveable* palm : FindObjectsOfType<PalmTreeSaveable>()) Destroy(&palm->gameObject());
  Step();
  files.operations.clear();
  rt().Quit();
  EXPECT_TRUE(log().Contains("[SaveManager] Scene objects destroyed, using cached save data."));
  const std::vector<std::string>& ops = files.operations;
  const auto has = [&](const std::string& op) { return std::find(ops.begin(), ops.end(), op) != ops.end(); };
  EXPECT_TRUE(has("write sawit.json.tmp"));
  EXPECT_TRUE(has("move sawit.json.tmp sawit.json"));
  EXPECT_TRUE(has("move sawit_backup.json.tmp sawit_backup.json")) << "rotated first";
  EXPECT_TRUE(has("move penghalang.json.tmp penghalang.json"));
  EXPECT_FALSE(has("write sawit.json")) << "never straight over the main file";
  EXPECT_EQ(*Files::ReadAllText(File("sawit.json")), cached);
}

TEST_F(SaveManagerTest, AtExitAFarmInTheSceneIsSavedInFullAndWithoutACacheToo) {
  StartLoaded();
  PlantOn("Plot_6");
  RestartAfterQuit();  // no auto-save yet: no cached text, a full save
  EXPECT_TRUE(log().Contains("[SaveManager] Application quitting, saving..."));
  EXPECT_EQ(Farm().plots.size(), 1u);
  // A second farm save during the quit would have rotated the first into a backup, so its absence
  // also shows that the exit saves the farm once.
  EXPECT_FALSE(Has("sawit_backup.json"));
}

TEST_F(SaveManagerTest, OnePalmRecordPerIdTheOneStandingOnItsPlot) {
  StartLoaded();
  PlantOn("Plot_7");
  // A palm that left its plot (knocked over, on its way out) with the same save id.
  GameObject* leaving = Instantiate(*rt().FindTemplate(kPalmTreeTemplate), {30, 0, -30});
  leaving->GetComponent<PalmTreeSaveable>()->SetTreeId("tree_Plot_7");
  leaving->GetComponent<PalmTreeGrowth>()->StartGrowing();
  Step();
  const GameSaveData data = Saves().CollectGameData();
  int count = 0;
  for (const auto& palm : data.palmTrees) {
    if (palm.treeId != "tree_Plot_7") continue;
    ++count;
    // Both palms carry the same id, so the position tells which record was kept: the leaving palm
    // stands at x = 30, away from the plot.
    EXPECT_NEAR(palm.position.x, Plot("Plot_7").transform().position().x, 0.01f);
  }
  EXPECT_EQ(count, 1);
}

TEST_F(SaveManagerTest, ApplyingKeepsAPlotsOwnTreeIgnoresUnknownIdsAndReplacesTheLooseBunches) {
  StartLoaded();
  PalmTreeGrowth& own = PlantOn("Plot_8");
  BunchAt({20, 0.3f, -20});
  BunchAt({22, 0.3f, -20});
  BunchAt({24, 0.3f, -20});
  Step();
  GameSaveData data;
  // Plot_8 already has its tree, Plot_99 does not exist, and tree_nowhere below matches no palm.
  // The first must keep its tree, and the others must be passed over without stopping the rest.
  data.plots = {{"Plot_8", true, "tree_Plot_8"}, {"Plot_99", true, "tree_Plot_99"}};
  FarmSaveSystem::PalmTreeSaveData unknown;
  unknown.treeId = "tree_nowhere";
  data.palmTrees = {unknown};
  FarmSaveSystem::FallenFruitSaveData bunch;
  bunch.position = Vector3{18, 0.3f, -18};
  bunch.scale = Vector3{1, 1, 1};
  data.fallenFruits = {bunch};
  Saves().ApplyGameData(data);
  Step();
  EXPECT_EQ(Plot("Plot_8").GetSpawnedTree(), &own.gameObject());
  EXPECT_FALSE(log().ContainsPart("Restored plot: Plot_8"));
  EXPECT_EQ(LooseBunches(), 1u);
  EXPECT_TRUE(log().Contains("[SaveManager] Spawned 1 fallen fruits"));
  // The numbers count records in the data, not matches: 2 plots although Plot_99 is unknown, and 1
  // tree although no palm bears that id.
  EXPECT_TRUE(log().Contains("[SaveManager] Applied data to 1 trees, 2 plots, 1 fallen fruits"));

  Saves().fallenFruitPrefab = Template{};
  Saves().ApplyGameData(data);
  EXPECT_TRUE(
      log().Has(LogLevel::Warning, "[SaveManager] Cannot spawn 1 fallen fruits - fallenFruitPrefab is not assigned!"));
}

TEST_F(SaveManagerTest, CtrlRResetsThroughTheKeyboardAndKeepsTheBackups) {
  StartLoaded();
  PlantOn("Plot_9");
  AutoSaveNow();
  AutoSaveNow();
  const std::set<std::string> field = LiveIds();
  Spawner().tickCount = [] { return 99; };  // the next field's seed
  CtrlTap(KeyCode::R, KeyCode::RightControl);
  EXPECT_TRUE(log().Contains("[SaveManager] Shortcut CTRL+R detected: Resetting All Progress..."));
  // The plot's palm is gone with its plot's reset; the demo palm is reset where it stands.
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ All progress reset! Deleted save file, reset 12 plots and 1 trees."));
  EXPECT_TRUE(log().Contains("[SaveManager] Reset RandomSpawnManager spawned objects."));
  EXPECT_FALSE(Has("sawit.json"));
  EXPECT_FALSE(Has("penghalang.json"));
  EXPECT_TRUE(Has("sawit_backup.json"));
  EXPECT_FALSE(Plot("Plot_9").HasTree());
  EXPECT_EQ(Modes().CurrentMode(), PlayerModeManager::PlayerMode::Chop);
  EXPECT_FALSE(SaveManagerPrefs::HasSavedPlayerStats());
  RunFor(1);
  std::set<std::string> fresh = LiveIds();
  // The four placed by hand keep their ids across a reset and would count as old ones. Without
  // them, 54 ids become the field's 50.
  for (const char* placed : {"Batu_1", "Batu_2", "PohonLiar_1", "PohonLiar_2"}) fresh.erase(placed);
  for (const std::string& id : fresh) EXPECT_EQ(field.count(id), 0u) << id << ": a new seed";
  EXPECT_EQ(fresh.size(), 50u);

  // Pressed alone, R does nothing.
  log().Clear();
  TapKey(KeyCode::R);
  EXPECT_FALSE(log().ContainsPart("CTRL+R"));
}

TEST_F(SaveManagerTest, CtrlLRestoresTheNewerBackupAndFallsBackToTheOlderOne) {
  StartLoaded();
  // Traced by plots: this save writes a farm without any. The second passes that to backup 1 and
  // writes Plot_10. The third passes the bare farm to backup 2 and Plot_10 to backup 1, then
  // writes Plot_10 with Plot_11.
  AutoSaveNow();  // backup 2 in the end: no plot
  PlantOn("Plot_10");
  AutoSaveNow();
  PlantOn("Plot_11");
  AutoSaveNow();  // backup 1: Plot_10 only
  Plot("Plot_10").RemoveTree();
  Plot("Plot_11").RemoveTree();
  CtrlTap(KeyCode::L);
  EXPECT_TRUE(log().Contains("[SaveManager] Shortcut CTRL+L detected: Loading Last Progress from backup..."));
  EXPECT_TRUE(log().Contains("[SaveManager] 🔄 LoadLastProgress called - attempting recovery from backup..."));
  EXPECT_TRUE(log().Contains("[SaveManager] 🔄 Attempting to restore from Backup 1 (newer)..."));
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ Sawit/Trees restored from Backup 1 (newer)"));
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ Penghalang/SpawnedObjects restored from Backup 1 (newer)"));
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ Successfully restored from Backup 1 (newer)!"));
  EXPECT_TRUE(Plot("Plot_10").HasTree());
  EXPECT_FALSE(Plot("Plot_11").HasTree());
  EXPECT_EQ(Farm().plots, Farm("sawit_backup.json").plots) << "the restored text is the main file now";

  // A damaged farm backup 1 beside a good obstacle backup 1: still a success, no backup 2.
  log().Clear();
  // The farm and the obstacles are restored apart from each other, and one good file is enough for
  // success. Backup 2 gets its turn when both fail at backup 1.
  Files::WriteAllText(File("sawit_backup.json"), "{ damaged");
  EXPECT_TRUE(Saves().LoadLastProgress());
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[SaveManager] ⚠️ Sawit backup is invalid/corrupt"));
  EXPECT_FALSE(log().Contains("[SaveManager] Backup 1 failed, trying Backup 2..."));

  // Nothing usable in backup 1: backup 2 is tried.
  log().Clear();
  Files::Delete(File("penghalang_backup.json"));
  // The farm's backup 1 is still damaged and the obstacles' one is now gone, so nothing is left
  // there. Backup 2 holds the farm without plots; applying it leaves Plot_10 standing.
  EXPECT_TRUE(Saves().LoadLastProgress());
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[SaveManager] Penghalang Backup 1 (newer) not found"));
  EXPECT_TRUE(log().Has(LogLevel::Error,
                        "[SaveManager] ❌ Failed to restore from Backup 1 (newer) - no valid backups found"));
  EXPECT_TRUE(log().Contains("[SaveManager] Backup 1 failed, trying Backup 2..."));
  EXPECT_TRUE(log().Contains("[SaveManager] ✅ Successfully restored from Backup 2 (older)!"));
  EXPECT_TRUE(Plot("Plot_10").HasTree()) << "a restore removes no tree the backup lacks";
}

TEST_F(SaveManagerTest, CtrlBLogsTheBackupReportAlsoWithoutDebugLines) {
  StartLoaded();
  AutoSaveNow();
  AutoSaveNow();
  Saves().showDebug = false;
  CtrlTap(KeyCode::B);
  bool found = false;
  for (const std::string& line : log().Lines()) {
    // The whole report is one log entry with line breaks in it. Calling rfind with position 0
    // tests for a prefix and does not search the rest of the entry.
    if (line.rfind("=== BACKUP STATUS ===\n✅ Sawit Backup 1: ", 0) != 0) continue;
    found = true;
    EXPECT_NE(line.find("❌ Sawit Backup 2: Not available\n✅ Penghalang Backup 1: "), std::string::npos) << line;
  }
  EXPECT_TRUE(found);
  EXPECT_FALSE(log().ContainsPart("Shortcut CTRL+B")) << "there is no such line";
}

TEST_F(SaveManagerTest, WithoutAnAutoSaveIntervalTheFilesAreWrittenOnlyAtExit) {
  StartFarm();
  // Set right after the start, before the first auto-save can come due. Zero turns the timer off;
  // it does not mean a save in each frame.
  Saves().autoSaveInterval = 0;
  RunFor(61);
  // Waits for writes that may still run in the background, so that the missing file proves no save
  // was started.
  Saves().FinishWrites();
  EXPECT_FALSE(Has("sawit.json"));
  RestartAfterQuit();
  EXPECT_TRUE(Has("sawit.json"));
  EXPECT_TRUE(Has("penghalang.json"));
}

TEST_F(SaveManagerTest, AFailedBackgroundWriteIsReportedAndLeavesTheLastSave) {
  testing_support::FaultyFileSystem files;
  StartLoaded();
  AutoSaveNow();
  const std::string saved = *Files::ReadAllText(File("sawit.json"));
  Saves().fileSystem = &files;
  files.refuseMovesOnto = "sawit.json";
  PlantOn("Plot_12");
  AutoSaveNow();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[SaveManager] SafeWriteToFile failed for game save!"));
  EXPECT_EQ(*Files::ReadAllText(File("sawit.json")), saved);
  // The cache must not run ahead of the disk: the text with Plot_12 was refused, so it may not
  // count as the last save.
  EXPECT_EQ(*Saves().cachedFarmText(), saved) << "the cache holds what the main file holds";
  files.refuseMovesOnto.clear();
  // A failed write does not block later ones; the next auto-save collects the farm anew and stores
  // Plot_12.
  AutoSaveNow();
  EXPECT_EQ(Farm().plots.size(), 1u);
}

}  // namespace

namespace {

TEST_F(SaveManagerTest, TheDefaultLevelIsWrittenAsItIsAndReadWithoutBeingApplied) {
  StartLoaded();
  EXPECT_FALSE(Saves().LoadDefaultLevel());
  EXPECT_TRUE(log().Contains("[SaveManager] No default level found."));
  PlantOn("Plot_2");
  ASSERT_TRUE(Saves().SaveAsDefaultLevel());
  EXPECT_TRUE(log().Contains("[SaveManager] Default level saved to: " + File("default_level.json").string()));
  EXPECT_FALSE(Has("default_level_backup.json"));
  // With the tree gone, a load that applied the level would plant it again, and the last check
  // would notice.
  Plot("Plot_2").RemoveTree();
  const auto level = Saves().LoadDefaultLevel();
  ASSERT_TRUE(level);
  EXPECT_EQ(level->saveDate, "DEFAULT");
  ASSERT_EQ(level->plots.size(), 1u);
  EXPECT_EQ(level->plots[0].plotId, "Plot_2");
  EXPECT_FALSE(Plot("Plot_2").HasTree()) << "read, not applied";
}

}  // namespace
