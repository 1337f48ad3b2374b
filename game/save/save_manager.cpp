/*
 * Gathers the farm, the obstacle field and the player's vitals from the scene, writes the first
 * two as JSON through SaveFileStore and the vitals through SaveManagerPrefs, and applies stored
 * records back to a scene. A save collects, passes a Prepare step that may refuse, writes through
 * SaveWork and ends in a Finish step; the writing may happen on the writer's thread. The scene
 * build number noted by a load decides whether this scene may replace the stored farm. Loads,
 * direct saves, restores and deletions of the save files first call FinishWrites, so no queued
 * write lands after them. Texts cached by auto-saves serve an exit that finds no palms or planted
 * plots.
 */
#include "game/save/save_manager.h"

#include <unordered_map>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/json/json_text_reader.h"
#include "engine/json/json_text_writer.h"
#include "engine/log/log.h"
#include "engine/text/clock.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/single_instance.h"
#include "game/economy/money_manager.h"
#include "game/obstacles/random_spawn_manager.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/plot_behavior.h"
#include "game/plantation/temp_palm_tree_marker.h"
#include "game/player/player_mode_manager.h"
#include "game/player/player_stats.h"
#include "game/player/player_strength_stats.h"

namespace palmgrove {

using FarmSaveSystem::GameSaveData;
using FarmSaveSystem::PalmTreeSaveData;
using FarmSaveSystem::PlotSaveData;
using FarmSaveSystem::SpawnedObjectsFileSaveData;
using engine::LogEntry;
using engine::LogLevel;

namespace {

std::string LocalTimeText(std::string_view pattern) { return engine::FormatLocalTime(engine::WallClock::UnixNow(), pattern); }

std::string VectorText(const Vector3& v) { return Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }

// The flags come from the exported record but the remaining time from the live growth component,
// which counts as 0 when absent. The seedling flag is tested first, so a record with both the
// seedling and growing flags set reads as a seedling. Used for log lines, not for the file.
std::string SavedTreeStatus(const PalmTreeSaveable& tree, const PalmTreeSaveData& data) {
  const PalmTreeGrowth* growth = tree.growthScript.get();
  if (data.isInSeedlingPhase) {
    return Format("Seedling ({0:F0}s remaining)", growth ? growth->GetRemainingSeedlingTime() : 0.0f);
  }
  if (data.growthComplete) return "Complete";
  if (data.isGrowing) return Format("Growing - {0:F1} min remaining", growth ? growth->GetRemainingTimeMinutes() : 0.0f);
  return "Not started";
}

// Works from the record alone, with the same order of tests as SavedTreeStatus, and shows the
// stored trunk progress instead of a remaining time.
std::string LoadedTreeStatus(const PalmTreeSaveData& data) {
  if (data.isInSeedlingPhase) return "Seedling";
  if (data.growthComplete) return "Complete";
  if (data.isGrowing) return Format("Growing ({0:P0})", data.trunkProgress);
  return "Not started";
}

// Lines the background writer reports, posted on the main thread in the order they were made.
struct HeldLines {
  // Filled on the writer's thread and read by Post on the main thread without a lock, which holds
  // as long as Post runs after the work has ended.
  std::vector<LogEntry> lines;
  // The sink keeps a raw pointer to this object, so the HeldLines must outlive every store that
  // carries the sink. The callers ensure it by capturing the shared pointer in the completion.
  SaveLogSink Sink() {
    return [this](LogLevel level, const std::string& text) { lines.push_back(LogEntry{level, text}); };
  }
  // Does not clear the list, so a second call would write the same lines again.
  void Post() const {
    for (const LogEntry& line : lines) engine::Log::Write(line.level, line.text);
  }
};

// Serialises and writes one save file through the store: rotation, then the verified write.
bool WriteSaveText(const SaveFileStore& store, const std::string& text, const std::filesystem::path& main,
                   const std::filesystem::path& backup, const std::filesystem::path& backup2, const char* invalidLine,
                   const char* failedLine, bool syncFolder = true) {
  // Checked before the rotation: a text such as "{}", 2 characters against the least length of 10,
  // returns here and leaves the main file and both backup generations untouched.
  if (!SaveFileStore::IsLongEnough(text)) {
    store.Report(LogLevel::Error, invalidLine);
    return false;
  }
  // With C in the main file, B in backup 1 and A in backup 2, saving D ends with D, C and B. The
  // rotation has to come first, because after the write the previous main text would be gone.
  store.CreateBackup(main, backup, backup2);
  if (!store.SafeWriteToFile(main, text, syncFolder)) {
    store.Report(LogLevel::Error, failedLine);
    return false;
  }
  return true;
}

// Passing false for `syncFolder` is right only when another write in the same folder follows at
// once; the exit path relies on the default of true.
bool WriteGameText(const SaveFileStore& store, const std::string& text, bool syncFolder = true) {
  return WriteSaveText(store, text, store.SaveFilePath(), store.SaveFileBackupPath(), store.SaveFileBackup2Path(),
                       "[SaveManager] SaveGame aborted - generated JSON is invalid!",
                       "[SaveManager] SafeWriteToFile failed for game save!", syncFolder);
}

// Takes no `syncFolder` argument, so the folder is synced here, which is what a preceding farm
// write without its own sync depends on.
bool WriteObstacleText(const SaveFileStore& store, const std::string& text) {
  return WriteSaveText(store, text, store.SpawnedObjectsSaveFilePath(), store.SpawnedObjectsBackupPath(),
                       store.SpawnedObjectsBackup2Path(),
                       "[SaveManager] SaveSpawnedObjects aborted - generated JSON is invalid!",
                       "[SaveManager] SafeWriteToFile failed for spawned objects!");
}

// What one save writes and what the main files hold after it, done on either thread: the text
// of a file that was written is its cache; a file that was not keeps, and caches, what it held.
struct SaveWork {
  // Empty when the farm was not asked for or PrepareGameSave refused it; WriteFarm then does
  // nothing and `farmWritten` stays false.
  std::optional<GameSaveData> farm;
  std::optional<SpawnedObjectsFileSaveData> obstacles;
  // Set by whichever thread writes, then passed to the Finish steps, which do nothing for a false
  // value.
  bool farmWritten = false;
  bool obstaclesWritten = false;
  std::optional<std::string> farmText;
  std::optional<std::string> obstacleText;

  // When both records are present this must run before WriteObstacles, whose folder sync completes
  // the farm's rename as well. It uses just the record and the store, so it can run away from the
  // main thread.
  void WriteFarm(const SaveFileStore& store) {
    if (!farm) return;
    std::string text = engine::json::ToPrettyJsonText(*farm);
    // With the obstacle file written next in the same folder, its folder sync covers this rename.
    farmWritten = WriteGameText(store, text, !obstacles);
    // The verified write has shown that the main file holds exactly this text, so it is kept for
    // the cache without reading the file again.
    if (farmWritten) farmText = std::move(text);
  }
  void WriteObstacles(const SaveFileStore& store) {
    if (!obstacles) return;
    std::string text = engine::json::ToPrettyJsonText(*obstacles);
    obstaclesWritten = WriteObstacleText(store, text);
    if (obstaclesWritten) obstacleText = std::move(text);
  }
  // The main files' texts where this save did not write them.
  void ReadTheRest(const SaveFileStore& store) {
    // A refused or failed write leaves its text empty, and the main file's present content is
    // taken instead. The cache then matches the disk rather than a save that did not happen.
    if (!farmText) ReadMain(store, store.SaveFilePath(), farmText);
    if (!obstacleText) ReadMain(store, store.SpawnedObjectsSaveFilePath(), obstacleText);
  }
  // A missing file is no error and leaves `into` as it was; a file that exists but cannot be read
  // is reported. The content is not validated here.
  static void ReadMain(const SaveFileStore& store, const std::filesystem::path& path, std::optional<std::string>& into) {
    if (!store.files().Exists(path)) return;
    std::string error;
    if (auto text = store.files().ReadAllText(path, &error)) {
      into = std::move(text);
    } else {
      store.Report(LogLevel::Error, "[SaveManager] Failed to cache save data: " + error);
    }
  }
};

}  // namespace

// --- lifecycle ---------------------------------------------------------------------------------

SaveManager* SaveManager::Instance() {
  // The scene is searched when no instance is registered yet, so a caller running before this
  // object's Awake can still find it. The result is null when the scene has no SaveManager.
  if (!instance_) instance_ = FindObjectOfType<SaveManager>();
  return instance_.get();
}

// The accepted instance survives scene changes. Its members therefore outlive the scene they were
// loaded into, which is why HasLoadedScene compares build numbers instead of keeping a plain flag.
void SaveManager::Awake() {
  if (RegisterSingleInstance(instance_, *this)) DontDestroyOnLoad(&gameObject());
}

// Until the delayed load has run, HasLoadedScene is false and the Prepare steps refuse to save, so
// a fresh scene cannot replace the stored farm during the delay.
void SaveManager::Start() { StartCoroutine(AutoLoad()); }

void SaveManager::OnDestroy() {
  // Completions of background saves capture `this`, so the writer is emptied while the object
  // still exists.
  FinishWrites();
  UnregisterSingleInstance(instance_, *this);
}

// The text is built by the caller before `showDebug` is looked at. That is why loops over many
// objects test the flag themselves before formatting.
void SaveManager::Info(const std::string& text) const {
  if (showDebug) Log::Info(text);
}

// Builds a new store on each call, so a changed folder or file name counts from the next call on.
// Background saves pass the sink of a HeldLines; the other callers leave it empty.
SaveFileStore SaveManager::Files(SaveLogSink log) const {
  return SaveFileStore(Runtime::Current().dataDir(), SaveFileNames{sawit, penghalang, fileExtension}, showDebug,
                       *fileSystem, std::move(log));
}

// Called before the save files are touched directly. Otherwise an older queued save could finish
// after a newer direct write and replace it.
void SaveManager::FinishWrites() {
  if (writer_) writer_->Finish();
}

bool SaveManager::HasLoadedScene() const {
  // If the load noted build 3 and the runtime now reports 4, this is false until a load or a
  // restore notes 4. It is also false before the first load, when nothing has been noted.
  return loadedSceneBuild_ && *loadedSceneBuild_ == Runtime::Current().sceneBuilds();
}

void SaveManager::Update() {
  // Comes before the timer check, so a finished save is dealt with before the next one is
  // considered.
  writer_->Deliver();
  // A scene built after the one that received the farm gets the stored farm too.
  if (loadedSceneBuild_ && !HasLoadedScene() && !autoLoadRunning_) StartCoroutine(AutoLoad());

  // An interval of zero or less turns periodic saving off; the shortcuts below still work.
  if (autoSaveInterval > 0) {
    // The time keeps adding up while the writer is busy, so an overdue save starts on the first
    // frame that finds it idle.
    autoSaveTimer_ += Time::deltaTime();
    // While the writer is still busy with the last save, the next one waits for it.
    if (autoSaveTimer_ >= autoSaveInterval && writer_->idle()) {
      if (writeInBackground) {
        AutoSaveInBackground();
      } else {
        AutoSave();
      }
      // Set to zero rather than reduced by the interval: with an interval of 60 and a timer at 130
      // after a long write, one save follows, not two in a row. The timer restarts even if the
      // Prepare steps refused.
      autoSaveTimer_ = 0;
    }
  }
  HandleShortcuts();
}

void SaveManager::HandleShortcuts() {
  if (!Input::GetKey(KeyCode::LeftControl) && !Input::GetKey(KeyCode::RightControl)) return;
  if (Input::GetKeyDown(KeyCode::R)) {
    Info("[SaveManager] Shortcut CTRL+R detected: Resetting All Progress...");
    ResetAllProgress();
  }
  if (Input::GetKeyDown(KeyCode::L)) {
    Info("[SaveManager] Shortcut CTRL+L detected: Loading Last Progress from backup...");
    LoadLastProgress();
  }
  // Goes straight to the log instead of through Info, so the report asked for appears even with
  // `showDebug` off.
  if (Input::GetKeyDown(KeyCode::B)) Log::Info(GetBackupInfo());
}

// --- the file side -----------------------------------------------------------------------------

std::string SaveManager::GetBackupInfo() {
  // Waiting first makes the report describe the files as they stand after the last save, not in
  // the middle of a rotation.
  FinishWrites();
  return Files().GetBackupInfo();
}

void SaveManager::DeleteSave() {
  // A save still queued would otherwise write the file again after its deletion.
  FinishWrites();
  Files().DeleteSave();
}

void SaveManager::DeleteSpawnedObjectsSave() {
  // SaveSpawnedObjects queues this file on its own, so the wait is needed here as well as for the
  // farm file.
  FinishWrites();
  Files().DeleteSpawnedObjectsSave();
}

// --- collecting and saving ---------------------------------------------------------------------

SaveManager::Collected SaveManager::Collect() {
  Collected collected;
  GameSaveData& data = collected.data;
  if (const PlayerModeManager* modes = PlayerModeManager::Instance()) {
    data.playerMode = modes->ExportCurrentMode();
    Info(Format("[SaveManager] Saved player mode: {0}", PlayerModeManager::ModeName(modes->CurrentMode())));
  }

  // One record per id: a palm that has left its plot (knocked over, on its way out) gives way
  // to the one standing there now.
  std::unordered_map<std::string, std::size_t> indexOfId;
  // Runs parallel to `data.palmTrees`: owners[i] is the palm behind record i. Both must change
  // together, or the status lines below would describe the wrong palm.
  std::vector<const PalmTreeSaveable*> owners;
  for (const PalmTreeSaveable* tree : FindObjectsOfType<PalmTreeSaveable>()) {
    if (IsTemporaryTree(tree->gameObject())) continue;  // shown for a while, never kept
    // Counts palms in the scene, not records. Of three palms, one without an id and two sharing
    // one, `trees` becomes 3 while one record is kept. The exit uses this count to see whether
    // scene objects still exist.
    ++collected.trees;
    PalmTreeSaveData record = tree->ExportSaveData();
    // ApplyGameData matches palms by id, so a record without one could not be given back to its
    // palm.
    if (record.treeId.empty()) continue;
    // The size before the push is the index the new record will get. For the ids a, b, a the third
    // emplace inserts nothing, `fresh` is false and the iterator gives index 0, the place of the
    // first a.
    const auto [it, fresh] = indexOfId.emplace(record.treeId, data.palmTrees.size());
    if (!fresh) {
      const Transform* parent = tree->transform().parent();
      const PlotBehavior* plot = parent ? parent->gameObject().GetComponent<PlotBehavior>() : nullptr;
      // A later duplicate wins only if its direct parent is a plot that names this very object as
      // its tree. In other cases the record found first stays.
      if (!plot || plot->GetSpawnedTree() != &tree->gameObject()) continue;
      // Replacing in place keeps the indices held in `indexOfId` valid.
      data.palmTrees[it->second] = std::move(record);
      owners[it->second] = tree;
      continue;
    }
    data.palmTrees.push_back(std::move(record));
    owners.push_back(tree);
  }
  // Logged after the loop because a record may be replaced while it runs; here just the kept ones
  // appear.
  if (showDebug) {
    for (std::size_t i = 0; i < data.palmTrees.size(); ++i) {
      Info("[SaveManager] Saved tree: " + data.palmTrees[i].treeId + " | " + SavedTreeStatus(*owners[i], data.palmTrees[i]));
    }
  }

  for (const PlotBehavior* plot : FindObjectsOfType<PlotBehavior>()) {
    // Empty plots get no record, so a load leaves them as it finds them.
    if (!plot->HasTree()) continue;
    ++collected.plots;
    PlotSaveData record;
    record.plotId = plot->plotId;
    record.hasTree = true;
    // A plot can report a tree without having a spawned object or a saveable component. Its record
    // is still stored with an empty treeId, which a load accepts because it restores plots by
    // `plotId`.
    if (const GameObject* tree = plot->GetSpawnedTree()) {
      if (const auto* saveable = tree->GetComponent<PalmTreeSaveable>()) record.treeId = saveable->GetTreeId();
    }
    if (showDebug) Info("[SaveManager] Saved plot: " + record.plotId + " | TreeId: " + record.treeId);
    data.plots.push_back(std::move(record));
  }

  for (const FallenFruitSaveable* bunch : FindObjectsOfType<FallenFruitSaveable>()) {
    data.fallenFruits.push_back(bunch->ExportSaveData());
    if (showDebug) Info(Format("[SaveManager] Saved fallen fruit at: {0}", VectorText(data.fallenFruits.back().position)));
  }
  Info(Format("[SaveManager] Collected data from {0} trees, {1} plots, {2} fallen fruits", collected.trees,
              collected.plots, data.fallenFruits.size()));
  return collected;
}

// Drops the object counts. The save date and timestamp are not filled in here; PrepareGameSave
// stamps them for a normal save.
GameSaveData SaveManager::CollectGameData() { return Collect().data; }

std::optional<GameSaveData> SaveManager::PrepareGameSave(Collected collected) {
  // Without this check a scene still in its starting state would be written over the stored farm.
  // The empty result makes SaveWork skip the file.
  if (!HasLoadedScene()) {
    Log::Warning("[SaveManager] This scene has not received the stored farm yet; the farm file is not saved.");
    return std::nullopt;
  }
  GameSaveData data = std::move(collected.data);
  data.saveDate = LocalTimeText("yyyy-MM-dd HH:mm:ss");
  data.saveTimestamp = engine::WallClock::UnixNow();
  return data;
}

// Each refusal returns an empty result, which leaves the stored obstacle file and its backups as
// they are.
std::optional<SpawnedObjectsFileSaveData> SaveManager::PrepareObstacleSave() {
  RandomSpawnManager* spawner = RandomSpawnManager::Instance();
  if (!spawner) {
    if (showDebug) Log::Warning("[SaveManager] RandomSpawnManager not found. Cannot save spawned objects.");
    return std::nullopt;
  }
  if (!HasLoadedScene()) {
    Log::Warning("[SaveManager] This scene has not received the stored field yet; the obstacle file is not saved.");
    return std::nullopt;
  }
  // A field still being placed or loaded is never written: the file would hold part of it.
  if (spawner->IsSpawning() || !spawner->hasInitialized) {
    Info("[SaveManager] RandomSpawnManager is still placing obstacles; the obstacle file is saved later.");
    return std::nullopt;
  }
  SpawnedObjectsFileSaveData data;
  // Here `saveTimestamp` is a formatted local time, while the farm record's field of the same name
  // takes the Unix time and its text goes to `saveDate`.
  data.saveTimestamp = LocalTimeText("yyyy-MM-dd HH:mm:ss");
  data.spawnedObjectsData = spawner->ExportSaveData();
  return data;
}

void SaveManager::FinishGameSave(bool written) {
  // The money sync is queued just for a farm that reached the disk; a failed write has already
  // been reported through the store.
  if (!written) return;
  if (MoneyManager* money = MoneyManager::Instance()) money->QueueSyncMoneyToServer();
  Info("[SaveManager] ✅ Game saved successfully to: " + SaveFilePath().string());
}

void SaveManager::FinishObstacleSave(bool written, std::size_t count) {
  if (!written) return;
  Info("[SaveManager] ✅ Spawned objects saved successfully!");
  Info("  - File: " + SpawnedObjectsSaveFilePath().string());
  Info(Format("  - Total objects: {0}", count));
}

// Writes on the calling thread. As `work.obstacles` stays empty, WriteFarm syncs the folder
// itself. The cached texts are not touched.
bool SaveManager::SaveGameFrom(Collected collected) {
  FinishWrites();
  SaveWork work;
  work.farm = PrepareGameSave(std::move(collected));
  if (!work.farm) return false;
  work.WriteFarm(Files());
  FinishGameSave(work.farmWritten);
  return work.farmWritten;
}

bool SaveManager::SaveGame() { return SaveGameFrom(Collect()); }

void SaveManager::SaveSpawnedObjects() {
  // Shared because the background work and its completion both use it after this function has
  // returned.
  auto work = std::make_shared<SaveWork>();
  work->obstacles = PrepareObstacleSave();
  if (!work->obstacles) return;
  const std::size_t count = work->obstacles->spawnedObjectsData.spawnedObjects.size();
  if (!writeInBackground) {
    FinishWrites();
    work->WriteObstacles(Files());
    FinishObstacleSave(work->obstaclesWritten, count);
    return;
  }
  // A destruction may come every second: the file is written behind the frame.
  auto held = std::make_shared<HeldLines>();
  // Built on the main thread because Files reads the runtime and this manager's fields. The work
  // gets a copy and does not capture `this`; the completion, which does, keeps `held` alive for
  // the sink.
  const SaveFileStore store = Files(held->Sink());
  writer_->Submit([store, work] { work->WriteObstacles(store); },
                  [this, held, work, count] {
                    held->Post();
                    FinishObstacleSave(work->obstaclesWritten, count);
                  });
}

void SaveManager::AutoSaveFrom(Collected collected) {
  FinishWrites();
  SaveWork work;
  const SaveFileStore store = Files();
  work.farm = PrepareGameSave(std::move(collected));
  // Both records are prepared before the first write because WriteFarm looks at `obstacles` to
  // decide whether the folder sync can be left to the next write.
  work.obstacles = PrepareObstacleSave();
  work.WriteFarm(store);
  FinishGameSave(work.farmWritten);
  work.WriteObstacles(store);
  FinishObstacleSave(work.obstaclesWritten,
                     work.obstacles ? work.obstacles->spawnedObjectsData.spawnedObjects.size() : 0);
  SavePlayerStats();
  // Both caches are replaced together, even by an empty text: if the obstacle file does not exist,
  // its old cache is dropped too. In a scene that has not received the farm, the earlier caches
  // stay.
  if (HasLoadedScene()) {
    work.ReadTheRest(store);
    cachedFarmText_ = std::move(work.farmText);
    cachedObstacleText_ = std::move(work.obstacleText);
  }
  Info(Format("[SaveManager] Auto-save completed at {0}", LocalTimeText("HH:mm:ss")));
}

void SaveManager::AutoSave() { AutoSaveFrom(Collect()); }

void SaveManager::AutoSaveInBackground() {
  // Collected here, in this frame; written behind it.
  auto work = std::make_shared<SaveWork>();
  work->farm = PrepareGameSave(Collect());
  work->obstacles = PrepareObstacleSave();
  SavePlayerStats();
  // The vitals are already stored by now, since they do not go through the file writer.
  if (!work->farm && !work->obstacles) return;
  const std::size_t count = work->obstacles ? work->obstacles->spawnedObjectsData.spawnedObjects.size() : 0;
  auto held = std::make_shared<HeldLines>();
  const SaveFileStore store = Files(held->Sink());
  writer_->Submit(
      [store, work] {
        work->WriteFarm(store);
        work->WriteObstacles(store);
        work->ReadTheRest(store);
      },
      [this, held, work, count] {
        // Posted first so that the writer's own messages stand before the success lines of the
        // Finish steps.
        held->Post();
        FinishGameSave(work->farmWritten);
        FinishObstacleSave(work->obstaclesWritten, count);
        // A reset in the meantime dropped the old farm: its texts are not cached again.
        if (!HasLoadedScene()) return;
        // Unlike in AutoSaveFrom, an empty text here leaves the earlier cache in place.
        if (work->farmText) cachedFarmText_ = std::move(work->farmText);
        if (work->obstacleText) cachedObstacleText_ = std::move(work->obstacleText);
        Info(Format("[SaveManager] Auto-save completed at {0}", LocalTimeText("HH:mm:ss")));
      });
}

// --- loading -----------------------------------------------------------------------------------

Routine SaveManager::AutoLoad() {
  // Raised before the wait, because Update would otherwise start another load on each frame of the
  // delay after a scene change.
  autoLoadRunning_ = true;
  co_await WaitForSeconds{autoLoadDelay};
  RunAutoLoad();
  // Lowered after RunAutoLoad has noted the scene build, so Update's test no longer asks for a
  // load of this scene.
  autoLoadRunning_ = false;
}

void SaveManager::RunAutoLoad() {
  FinishWrites();
  // Pending means the obstacle file has not been settled for this scene. LoadSpawnedObjects moves
  // it to Loaded or NoObstacles, and the steps below use what remains to decide whether to try the
  // file themselves.
  obstacleLoad_ = ObstacleLoad::Pending;
  // Noted whether or not a farm is found, because a new game must be allowed to save too. Nothing
  // below suspends, so no Update runs between this line and the end of the load.
  loadedSceneBuild_ = Runtime::Current().sceneBuilds();
  const SaveFileStore store = Files();
  // A missing main file is not "no farm" while a backup of it exists.
  bool farmLoaded = false;
  if (store.HasSaveFile() || store.HasSaveFileBackup()) {
    Info("[SaveManager] Save file detected, auto-loading game...");
    farmLoaded = LoadGame().has_value();
  } else {
    Info("[SaveManager] No save file found, starting new game.");
  }
  // Without a usable farm file the obstacle file still holds the cleared land.
  if (!farmLoaded && obstacleLoad_ == ObstacleLoad::Pending) LoadSpawnedObjects();
  // Still Pending when a valid record was read but no RandomSpawnManager was there to take it, so
  // the state is settled either way once the auto-load ends.
  if (obstacleLoad_ == ObstacleLoad::Pending) obstacleLoad_ = ObstacleLoad::NoObstacles;
  LoadPlayerStats();
}

std::optional<GameSaveData> SaveManager::LoadGame() {
  FinishWrites();
  GameSaveData data;
  // Fails when none of the main file and its two backups is usable; a usable backup has by then
  // been written back over the main file.
  if (!Files().ReadSaveFile(data)) {
    if (showDebug) Log::Warning("[SaveManager] No valid save file found (main + backups). Starting new game.");
    if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) spawner->InitializeSpawn();
    return std::nullopt;
  }
  ApplyGameData(data);
  // The result is not examined: the farm counts as loaded even when there is no usable obstacle
  // file.
  LoadSpawnedObjects();
  if (MoneyManager* money = MoneyManager::Instance()) money->LoadMoneyFromServer();
  Info("[SaveManager] ✅ Game loaded successfully from: " + SaveFilePath().string());
  return data;
}

std::optional<SpawnedObjectsFileSaveData> SaveManager::LoadSpawnedObjects() {
  FinishWrites();
  SpawnedObjectsFileSaveData data;
  if (!Files().ReadSpawnedObjectsFile(data)) {
    if (showDebug) Log::Warning("[SaveManager] No valid spawned objects file found (main + backups). Starting fresh.");
    // The test keeps a state that is already settled, so a later call that finds no file does not
    // turn Loaded into NoObstacles.
    if (obstacleLoad_ == ObstacleLoad::Pending) obstacleLoad_ = ObstacleLoad::NoObstacles;
    return std::nullopt;
  }
  RandomSpawnManager* spawner = RandomSpawnManager::Instance();
  if (!spawner) {
    Log::Warning("[SaveManager] RandomSpawnManager not found! Cannot load spawned objects.");
    // A returned record means the file was read, not that obstacles were placed; `obstacleLoad_`
    // stays unchanged on this path.
    return data;
  }
  Info("[SaveManager] Loading spawned objects...");
  spawner->LoadFromSaveData(&data.spawnedObjectsData);
  obstacleLoad_ = ObstacleLoad::Loaded;
  Info("[SaveManager] ✅ Spawned objects loaded successfully!");
  Info("  - File: " + SpawnedObjectsSaveFilePath().string());
  Info(Format("  - Total objects: {0}", data.spawnedObjectsData.spawnedObjects.size()));
  Info("  - Timestamp: " + data.saveTimestamp);
  return data;
}

void SaveManager::ApplyGameData(const GameSaveData& data) {
  if (PlayerModeManager* modes = PlayerModeManager::Instance()) {
    modes->ImportMode(data.playerMode);
    Info(Format("[SaveManager] Loaded player mode: {0}", PlayerModeManager::ModeName(modes->CurrentMode())));
  }

  const std::vector<PlotBehavior*> plots = FindObjectsOfType<PlotBehavior>();
  for (const PlotSaveData& saved : data.plots) {
    if (!saved.hasTree) continue;
    // The first plot with the stored id is taken and the search ends there, even if it already has
    // a tree. Such a plot is not planted again, so applying the same record twice adds no second
    // tree.
    for (PlotBehavior* plot : plots) {
      if (plot->plotId != saved.plotId) continue;
      if (!plot->HasTree()) {
        plot->RestoreTree();
        Info("[SaveManager] Restored plot: " + saved.plotId + " with tree");
      }
      break;
    }
  }

  // Searched after the plots, so that the trees just restored on them are found.
  std::unordered_map<std::string, PalmTreeSaveable*> trees;
  for (PalmTreeSaveable* tree : FindObjectsOfType<PalmTreeSaveable>()) trees.emplace(tree->GetTreeId(), tree);
  for (const PalmTreeSaveData& saved : data.palmTrees) {
    const auto it = trees.find(saved.treeId);
    // A stored palm with no counterpart in the scene is skipped. New palms come from RestoreTree
    // above, not from this loop.
    if (it == trees.end()) continue;
    PalmTreeSaveable& tree = *it->second;
    // Stopped before the import, since stopping afterwards would also end any growth the import
    // had started.
    if (PalmTreeGrowth* growth = tree.growthScript.get()) growth->StopGrowing();
    tree.ImportSaveData(saved);
    Info("[SaveManager] Loaded tree: " + saved.treeId + " | Status: " + LoadedTreeStatus(saved));
  }

  // The bunches in the scene go before the stored ones are spawned, so loading twice does not
  // double them. This happens even when no prefab is assigned.
  for (FallenFruitSaveable* bunch : FindObjectsOfType<FallenFruitSaveable>()) Destroy(&bunch->gameObject());
  if (fallenFruitPrefab) {
    for (const auto& saved : data.fallenFruits) {
      FallenFruitSaveable::ImportSaveData(saved, fallenFruitPrefab);
      Info(Format("[SaveManager] Spawned fallen fruit at: {0}", VectorText(saved.position)));
    }
    Info(Format("[SaveManager] Spawned {0} fallen fruits", data.fallenFruits.size()));
  } else if (!data.fallenFruits.empty()) {
    Log::Warning(Format("[SaveManager] Cannot spawn {0} fallen fruits - fallenFruitPrefab is not assigned!",
                        data.fallenFruits.size()));
  }
  // These are the sizes of the record, not the matches: with 5 stored palms of which 3 were found,
  // the line says 5.
  Info(Format("[SaveManager] Applied data to {0} trees, {1} plots, {2} fallen fruits", data.palmTrees.size(),
              data.plots.size(), data.fallenFruits.size()));
}

// --- the vitals ----------------------------------------------------------------------------------

void SaveManager::SavePlayerStats() {
  const PlayerStats* vitals = FindObjectOfType<PlayerStats>();
  const PlayerStrengthStats* strength = FindObjectOfType<PlayerStrengthStats>();
  if (!vitals && !strength) return;
  // A scene that never received the stored vitals would store its fresh ones over them.
  if (!HasLoadedScene()) return;
  // What a scene lacks keeps its stored value: a missing vitals component stores no zeros.
  float stamina = 0;
  float hungerThirst = 0;
  int level = 1;
  float power = 1;
  // The stored values are the starting point and the components present overwrite their own part.
  // With 40, 60, 3 and 2.5 stored and a scene holding just vitals of 80 and 70, the result is 80,
  // 70, 3 and 2.5.
  if (SaveManagerPrefs::HasSavedPlayerStats()) SaveManagerPrefs::LoadPlayerStats(stamina, hungerThirst, level, power);
  if (vitals) {
    stamina = vitals->GetCurrentStamina();
    hungerThirst = vitals->GetCurrentHungerThirst();
  }
  if (strength) {
    level = strength->StrengthLevel();
    power = strength->Power();
  }
  SaveManagerPrefs::SavePlayerStats(stamina, hungerThirst, level, power);
  Info(Format("[SaveManager] Player stats saved: Stamina={0:F1}, Lapar/Haus={1:F1}", stamina, hungerThirst));
}

void SaveManager::LoadPlayerStats() {
  // Without this return the zeros declared below would be handed to the vitals as if they had been
  // saved.
  if (!SaveManagerPrefs::HasSavedPlayerStats()) {
    Info("[SaveManager] No saved player stats found, the defaults stay.");
    return;
  }
  float stamina = 0;
  float hungerThirst = 0;
  int level = 1;
  float power = 1;
  SaveManagerPrefs::LoadPlayerStats(stamina, hungerThirst, level, power);
  if (PlayerStats* vitals = FindObjectOfType<PlayerStats>()) {
    vitals->LoadFromSave(stamina, hungerThirst);
    Info(Format("[SaveManager] Player stats loaded: Stamina={0:F1}, Lapar/Haus={1:F1}", stamina, hungerThirst));
  }
  if (PlayerStrengthStats* strength = FindObjectOfType<PlayerStrengthStats>()) {
    strength->LoadFromSave(level, power);
    Info(Format("[SaveManager] Strength loaded: Level={0}, Power={1:F1}", level, power));
  }
}

void SaveManager::DeletePlayerStatsSave() {
  SaveManagerPrefs::ResetPlayerStats();
  Info("[SaveManager] Player stats save deleted.");
  const SaveFileStore store = Files();
  const std::filesystem::path legacy = store.PlayerStatsLegacyFilePath();
  std::string error;
  // The old file is optional, so its absence is no error; a line is logged when it exists and
  // cannot be deleted.
  if (store.files().Exists(legacy) && !store.files().Delete(legacy, &error)) {
    Log::Error("[SaveManager] Failed to delete player stats save: " + error);
  }
}

// --- exit ----------------------------------------------------------------------------------------

void SaveManager::OnApplicationQuit() {
  FinishWrites();
  Info("[SaveManager] Application quitting, saving...");
  // Needed here because the cached path below does not store the vitals; AutoSaveFrom stores them
  // once more on the other path.
  SavePlayerStats();
  if (!HasLoadedScene()) return;  // nothing of this scene may replace the stored farm
  Collected collected = Collect();
  // With 0 plots, 0 trees and a cached text, the scene is taken as already torn down and the cache
  // is written. With 0, 0 and no cache, what was collected is saved. Past this branch
  // `cachedFarmText_` therefore holds a value.
  if (collected.plots > 0 || collected.trees > 0 || !cachedFarmText_) {
    AutoSaveFrom(std::move(collected));
    return;
  }
  Info("[SaveManager] Scene objects destroyed, using cached save data.");
  WriteCachedTextsOnQuit();
}

void SaveManager::WriteCachedTextsOnQuit() {
  // The cached texts go through the same checked write as every save, never straight over the
  // main file, so a crash during the exit cannot leave a half-written one.
  const SaveFileStore store = Files();
  // Read without a check because OnApplicationQuit comes here only with a cached farm text. A
  // failure is logged and the obstacle file is still tried.
  if (!WriteGameText(store, *cachedFarmText_)) {
    Log::Error("[SaveManager] Failed to write cached save on quit: the farm file was not replaced");
  }
  // This text may be missing even when the farm's is present; the obstacle file then stays as it
  // is.
  if (cachedObstacleText_ && !WriteObstacleText(store, *cachedObstacleText_)) {
    Log::Error("[SaveManager] Failed to write cached save on quit: the obstacle file was not replaced");
  }
}

// --- reset and restore ---------------------------------------------------------------------------

void SaveManager::ResetAllProgress() {
  FinishWrites();
  DeleteSave();
  DeleteSpawnedObjectsSave();
  DeletePlayerStatsSave();
  // The texts of the last auto-save belong to the farm just reset: an exit must not bring it back.
  cachedFarmText_.reset();
  cachedObstacleText_.reset();

  // Counts the plots found, planted or not. The palm count below is taken after the plots were
  // emptied, so the two numbers need not agree.
  int plotCount = 0;
  for (PlotBehavior* plot : FindObjectsOfType<PlotBehavior>()) {
    ++plotCount;
    if (plot->HasTree()) plot->RemoveTree();
  }
  if (PlayerModeManager* modes = PlayerModeManager::Instance()) modes->ResetMode();
  int treeCount = 0;
  for (PalmTreeGrowth* growth : FindObjectsOfType<PalmTreeGrowth>()) {
    ++treeCount;
    growth->ResetTree();
  }
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) {
    spawner->ResetAllSpawnedObjects();
    Info("[SaveManager] Reset RandomSpawnManager spawned objects.");
  }
  Info(Format("[SaveManager] ✅ All progress reset! Deleted save file, reset {0} plots and {1} trees.", plotCount,
              treeCount));
}

bool SaveManager::LoadLastProgress() {
  Log::Info("[SaveManager] 🔄 LoadLastProgress called - attempting recovery from backup...");
  // True as soon as either the farm or the obstacles came back, so backup 2 is tried when backup 1
  // yielded neither.
  if (LoadFromBackup(false)) return true;
  Log::Info("[SaveManager] Backup 1 failed, trying Backup 2...");
  return LoadFromBackup(true);
}

std::optional<std::string> SaveManager::ReadBackup(const std::filesystem::path& path, const std::string& label,
                                                   const char* name, const char* kind) const {
  const SaveFileStore store = Files();
  // A missing backup gives a warning and an unreadable one an error, and both return an empty
  // result. The text is not validated here; each caller checks it against its own record type.
  if (!store.files().Exists(path)) {
    Log::Warning("[SaveManager] " + std::string(name) + " " + label + " not found");
    return std::nullopt;
  }
  std::string error;
  auto text = store.files().ReadAllText(path, &error);
  if (!text) Log::Error(std::string("[SaveManager] Failed to restore ") + kind + " from backup: " + error);
  return text;
}

void SaveManager::RestoreFarmFromBackup(const std::filesystem::path& path, const std::string& label, bool& restored) {
  const auto text = ReadBackup(path, label, "Sawit", "sawit");
  GameSaveData data;
  if (!text) return;
  if (!SaveFileStore::ValidateSaveData(*text, data)) {
    Log::Warning("[SaveManager] ⚠️ Sawit backup is invalid/corrupt");
    return;
  }
  // Written after the validation, so a corrupt backup cannot replace the main file. CreateBackup
  // is not called: restoring must not rotate the generations, or the text being restored from
  // could be pushed out.
  Files().SafeWriteToFile(SaveFilePath(), *text);
  ApplyGameData(data);
  Log::Info("[SaveManager] ✅ Sawit/Trees restored from " + label);
  restored = true;
}

void SaveManager::RestoreObstaclesFromBackup(const std::filesystem::path& path, const std::string& label,
                                             bool& restored) {
  const auto text = ReadBackup(path, label, "Penghalang", "penghalang");
  SpawnedObjectsFileSaveData data;
  if (!text) return;
  if (!SaveFileStore::ValidateSpawnedObjectsData(*text, data)) {
    Log::Warning("[SaveManager] ⚠️ Penghalang backup is invalid/corrupt");
    return;
  }
  Files().SafeWriteToFile(SpawnedObjectsSaveFilePath(), *text);
  // Without a RandomSpawnManager the restore still counts, since the file has been handled and a
  // later load can place the obstacles.
  if (RandomSpawnManager* spawner = RandomSpawnManager::Instance()) spawner->LoadFromSaveData(&data.spawnedObjectsData);
  Log::Info("[SaveManager] ✅ Penghalang/SpawnedObjects restored from " + label);
  restored = true;
}

bool SaveManager::LoadFromBackup(bool useBackup2) {
  FinishWrites();
  const std::string label = useBackup2 ? "Backup 2 (older)" : "Backup 1 (newer)";
  Log::Info("[SaveManager] 🔄 Attempting to restore from " + label + "...");
  const SaveFileStore store = Files();
  // The helpers set their flag to true on success and otherwise leave it alone, so both must start
  // as false.
  bool farmRestored = false;
  bool obstaclesRestored = false;
  RestoreFarmFromBackup(useBackup2 ? store.SaveFileBackup2Path() : store.SaveFileBackupPath(), label, farmRestored);
  RestoreObstaclesFromBackup(useBackup2 ? store.SpawnedObjectsBackup2Path() : store.SpawnedObjectsBackupPath(), label,
                             obstaclesRestored);
  if (farmRestored || obstaclesRestored) {
    // A restored farm is this scene's farm from now on.
    loadedSceneBuild_ = Runtime::Current().sceneBuilds();
    Log::Info("[SaveManager] ✅ Successfully restored from " + label + "!");
    return true;
  }
  Log::Error("[SaveManager] ❌ Failed to restore from " + label + " - no valid backups found");
  return false;
}

// --- the default level -----------------------------------------------------------------------------

bool SaveManager::SaveAsDefaultLevel() {
  GameSaveData data = CollectGameData();
  // Takes the place of a date. PrepareGameSave is bypassed, so neither the check for a loaded
  // scene nor the time stamp applies to this record.
  data.saveDate = "DEFAULT";
  const std::filesystem::path path = Files().DefaultDataPath();
  std::string error;
  // Written directly through the file system, without the temporary file and the backup rotation
  // used for the player's saves.
  if (!fileSystem->WriteAllText(path, engine::json::ToPrettyJsonText(data), &error)) {
    Log::Error("[SaveManager] Failed to save default level: " + error);
    return false;
  }
  Info("[SaveManager] Default level saved to: " + path.string());
  return true;
}

std::optional<GameSaveData> SaveManager::LoadDefaultLevel() {
  const std::filesystem::path path = Files().DefaultDataPath();
  if (!fileSystem->Exists(path)) {
    Info("[SaveManager] No default level found.");
    return std::nullopt;
  }
  std::string error;
  const auto text = fileSystem->ReadAllText(path, &error);
  GameSaveData data;
  if (!text) {
    Log::Error("[SaveManager] Failed to load default level: " + error);
    return std::nullopt;
  }
  // The parse is the check here; ValidateSaveData is not used for this file. The record is handed
  // back without being applied to the scene.
  if (!engine::json::FromJsonTextFast(*text, data)) {
    Log::Error("[SaveManager] Failed to load default level: the file is not a farm record");
    return std::nullopt;
  }
  return data;
}

}  // namespace palmgrove
