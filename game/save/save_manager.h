#pragma once
// Keeps the farm and the obstacle field across runs. It collects the farm (the tool mode, every
// palm with its growth state, every plot that holds a tree, every loose bunch) and the spawner's
// live obstacles into their records and writes them through the save-file store: half a second
// after the scene starts it loads them, it saves every `autoSaveInterval` seconds of game time
// and at exit, stores the vitals with each save, and offers a reset (Ctrl+R), a restore from the
// backups (Ctrl+L) and the backup report (Ctrl+B). One instance survives scene changes.
//
// Auto-saves collect on the main thread and leave the disk work (text, rotation, verified write)
// to a background writer, so that no frame waits for the disk; everything that reads or deletes
// the files first lets the writer finish. A scene saves only after it received the stored farm,
// so a scene that never loaded it cannot write over it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/files/file_system.h"
#include "engine/files/file_worker.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"
#include "game/save/save_file_store.h"

namespace palmgrove {

class SaveManager : public Behaviour {
 public:
  // Whether the start-up load handed an obstacle record to the spawner. The spawner scatters a
  // fresh field only once the answer is NoObstacles.
  enum class ObstacleLoad { Pending, Loaded, NoObstacles };

  std::string sawit = "sawit";
  std::string penghalang = "penghalang";
  std::string fileExtension = ".json";
  bool showDebug = true;
  Template fallenFruitPrefab;    // a loose bunch: recreates the saved ones; a harvest falls back to it
  float autoSaveInterval = 30;   // seconds of game time; 0 or less: no auto-save
  bool autoSaveOnDestruction = true;  // an obstacle tracker saves the obstacle file on destruction
  float autoLoadDelay = 0.5f;    // seconds of game time after the scene's first frame
  bool writeInBackground = true;  // auto-saves write on the background writer
  engine::FileSystem* fileSystem = &engine::FileSystem::Real();  // a test may break some operations

  // The registered manager, else the first in the scene; null without one.
  static SaveManager* Instance();

  // The first manager registers and survives scene changes; a later copy removes its object.
  void Awake() override;
  void Start() override;
  void Update() override;
  void OnApplicationQuit() override;
  void OnDestroy() override;

  // --- the file side (save_file_store.h) ---------------------------------------------------
  // The store on this manager's names and folder; its lines go to `log`, else to the engine's log.
  SaveFileStore Files(SaveLogSink log = {}) const;
  std::filesystem::path SaveFilePath() const { return Files().SaveFilePath(); }
  std::filesystem::path SpawnedObjectsSaveFilePath() const { return Files().SpawnedObjectsSaveFilePath(); }
  bool SafeWriteToFile(const std::filesystem::path& target, const std::string& text) const {
    return Files().SafeWriteToFile(target, text);
  }
  std::string GetBackupInfo();
  bool HasSaveFile() const { return Files().HasSaveFile(); }
  bool HasSpawnedObjectsSaveFile() const { return Files().HasSpawnedObjectsSaveFile(); }
  bool HasBackupAvailable() const { return Files().HasBackupAvailable(); }
  void DeleteSave();
  void DeleteSpawnedObjectsSave();

  // --- saving --------------------------------------------------------------------------------
  FarmSaveSystem::GameSaveData CollectGameData();
  bool SaveGame();
  void SaveSpawnedObjects();
  // Both files, the vitals and the cached texts, done before it returns.
  void AutoSave();

  // --- loading -------------------------------------------------------------------------------
  std::optional<FarmSaveSystem::GameSaveData> LoadGame();
  std::optional<FarmSaveSystem::SpawnedObjectsFileSaveData> LoadSpawnedObjects();
  void ApplyGameData(const FarmSaveSystem::GameSaveData& data);
  ObstacleLoad obstacleLoad() const { return obstacleLoad_; }
  // The scene has received the stored farm (or found none): from now on it is saved.
  bool HasLoadedScene() const;

  // --- the vitals ----------------------------------------------------------------------------
  void SavePlayerStats();
  void LoadPlayerStats();
  void DeletePlayerStatsSave();

  // --- the shortcuts -------------------------------------------------------------------------
  void ResetAllProgress();
  bool LoadLastProgress();
  bool LoadFromBackup(bool useBackup2);

  // --- the default level (for tools; nothing in the game calls them) --------------------------
  bool SaveAsDefaultLevel();
  std::optional<FarmSaveSystem::GameSaveData> LoadDefaultLevel();

  // Waits for the background writer and posts what it reported.
  void FinishWrites();
  const std::optional<std::string>& cachedFarmText() const { return cachedFarmText_; }
  const std::optional<std::string>& cachedObstacleText() const { return cachedObstacleText_; }

 private:
  struct Collected {
    FarmSaveSystem::GameSaveData data;
    int trees = 0;
    int plots = 0;
  };
  Collected Collect();
  Routine AutoLoad();
  void RunAutoLoad();
  // What a save writes, made on the main thread; written on either thread.
  std::optional<FarmSaveSystem::GameSaveData> PrepareGameSave(Collected collected);
  std::optional<FarmSaveSystem::SpawnedObjectsFileSaveData> PrepareObstacleSave();
  void FinishGameSave(bool written);
  void FinishObstacleSave(bool written, std::size_t count);
  bool SaveGameFrom(Collected collected);
  void AutoSaveFrom(Collected collected);
  void AutoSaveInBackground();
  void WriteCachedTextsOnQuit();
  // A backup's text; a missing one is logged by its `name` ("Sawit"), an unreadable one by its
  // `kind` ("sawit").
  std::optional<std::string> ReadBackup(const std::filesystem::path& path, const std::string& label, const char* name,
                                        const char* kind) const;
  void RestoreFarmFromBackup(const std::filesystem::path& path, const std::string& label, bool& restored);
  void RestoreObstaclesFromBackup(const std::filesystem::path& path, const std::string& label, bool& restored);
  void HandleShortcuts();
  void Info(const std::string& text) const;

  float autoSaveTimer_ = 0;
  std::optional<std::string> cachedFarmText_;
  std::optional<std::string> cachedObstacleText_;
  ObstacleLoad obstacleLoad_ = ObstacleLoad::Pending;
  std::optional<std::uint64_t> loadedSceneBuild_;  // which scene build received the stored farm
  bool autoLoadRunning_ = false;
  std::unique_ptr<engine::FileWorker> writer_ = std::make_unique<engine::FileWorker>();
  static inline Ref<SaveManager> instance_;
};

}  // namespace palmgrove
