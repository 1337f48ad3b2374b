#pragma once
// The file side of the save manager: where the farm file and the obstacle file live, the
// verified write through a temporary file, the rotation of two backup generations, the read
// that falls back to the backups and heals the main file, the validation of both record types
// and the backup report. A plain value holding its folder, names and where its lines go, so a
// copy can do the same work on the save writer's thread.

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/files/file_system.h"
#include "engine/log/log.h"
#include "game/core/save_records.h"

namespace palmgrove {

// Base names of the save files (the save manager's editor fields).
struct SaveFileNames {
  std::string sawit = "sawit";
  std::string penghalang = "penghalang";
  std::string fileExtension = ".json";
};

// Where the file side's lines go: the engine's log, or a list the main thread posts later.
using SaveLogSink = std::function<void(engine::LogLevel level, const std::string& text)>;

class SaveFileStore {
 public:
  // A text of fewer characters never counts as a save.
  static constexpr std::size_t kLeastSaveLength = 10;
  static constexpr const char* kFarmLabel = "Sawit/Trees";
  static constexpr const char* kObstacleLabel = "Penghalang/SpawnedObjects";

  SaveFileStore(std::filesystem::path folder, SaveFileNames names, bool showDebug,
                engine::FileSystem& files = engine::FileSystem::Real(), SaveLogSink log = {});

  std::filesystem::path SaveFilePath() const;
  std::filesystem::path SaveFileBackupPath() const;
  std::filesystem::path SaveFileBackup2Path() const;
  std::filesystem::path SpawnedObjectsSaveFilePath() const;
  std::filesystem::path SpawnedObjectsBackupPath() const;
  std::filesystem::path SpawnedObjectsBackup2Path() const;
  std::filesystem::path DefaultDataPath() const;
  std::filesystem::path PlayerStatsLegacyFilePath() const;
  static std::filesystem::path TempPathOf(const std::filesystem::path& target);

  // Writes `text` to the temporary file (flushed and synced), reads it back and compares, then
  // renames it over the target in one step and syncs the folder. True when the text now stands
  // in the target; on any failure the target keeps what it held. `syncFolder` off leaves the
  // folder's sync to a write that follows in the same folder (one sync covers both renames).
  bool SafeWriteToFile(const std::filesystem::path& target, const std::string& text, bool syncFolder = true) const;
  // Before a save: backup 1 moves to backup 2 and the main file to backup 1, each replacing its
  // file in one step. Nothing happens without a usable main file.
  void CreateBackup(const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
                    const std::filesystem::path& backup2Path) const;

  static bool IsLongEnough(const std::string& text);
  static bool ValidateSaveData(const std::string& text, FarmSaveSystem::GameSaveData& out);
  static bool ValidateSpawnedObjectsData(const std::string& text, FarmSaveSystem::SpawnedObjectsFileSaveData& out);

  // The first usable text of main, backup 1, backup 2; a backup used is written back over the
  // main file (without rotating). `usable` validates a text of this file's type.
  std::optional<std::string> ReadFileWithBackupFallback(const std::filesystem::path& mainPath,
                                                        const std::filesystem::path& backupPath,
                                                        const std::filesystem::path& backup2Path,
                                                        const std::string& label,
                                                        const std::function<bool(const std::string&)>& usable) const;
  // The farm file and the obstacle file with their validation; `out` receives the record.
  std::optional<std::string> ReadSaveFile(FarmSaveSystem::GameSaveData& out) const;
  std::optional<std::string> ReadSpawnedObjectsFile(FarmSaveSystem::SpawnedObjectsFileSaveData& out) const;

  std::string GetBackupInfo() const;
  bool HasSaveFile() const;
  bool HasSpawnedObjectsSaveFile() const;
  bool HasBackupAvailable() const;
  bool HasSaveFileBackup() const;  // either farm backup
  void DeleteSave() const;
  void DeleteSpawnedObjectsSave() const;

  // A line through this store's sink.
  void Report(engine::LogLevel level, const std::string& text) const { log_(level, text); }
  engine::FileSystem& files() const { return *files_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path InFolder(const std::string& fileName) const { return folder_ / fileName; }
  // Gives `from`'s text the name `to` through `to` + ".tmp": a hard link, else a copy.
  bool KeepAs(const std::filesystem::path& from, const std::filesystem::path& to, std::string& error) const;
  // Whether the file holds at least the least usable length; `error` says why it could not tell.
  bool HoldsASave(const std::filesystem::path& path, std::string& error) const;
  void DeleteMainFile(const std::filesystem::path& path, const char* deletedLine, const char* failedLine) const;
  std::string BackupLine(const std::filesystem::path& path, const std::string& name) const;
  void Info(const std::string& text) const;
  void Warning(const std::string& text) const;
  void Error(const std::string& text) const;

  std::filesystem::path folder_;
  SaveFileNames names_;
  bool showDebug_;
  engine::FileSystem* files_;
  SaveLogSink log_;
};

}  // namespace palmgrove
