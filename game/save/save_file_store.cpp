/*
 * Keeps each save as a main file with two backup generations, for the farm and for the spawned
 * objects. SafeWriteToFile writes a temporary file, reads it back and renames it over the target;
 * CreateBackup moves the generations along. Writing does not rotate by itself, so CreateBackup has
 * to run before the write for the previous save to be kept. Reading tries main, backup 1 and
 * backup 2 in turn until one passes validation, and writes a backup that was used back to the main
 * file.
 */
#include "game/save/save_file_store.h"

#include <utility>

#include "engine/json/json_record.h"
#include "engine/json/json_text_reader.h"
#include "engine/text/format.h"

namespace palmgrove {

using FarmSaveSystem::GameSaveData;
using FarmSaveSystem::SpawnedObjectsFileSaveData;
using engine::LogLevel;

namespace {

// Characters, not bytes: a UTF-8 continuation byte does not start one.
std::size_t CharacterCount(const std::string& text) {
  std::size_t count = 0;
  for (const char c : text) {
    // Continuation bytes have the form 10xxxxxx, so the mask leaves 0x80 for them. A two-byte
    // letter such as é therefore counts once.
    if ((static_cast<unsigned char>(c) & 0xC0u) != 0x80u) ++count;
  }
  return count;
}

}  // namespace

// The file system is kept as a pointer and not owned, so it must outlive the store.
SaveFileStore::SaveFileStore(std::filesystem::path folder, SaveFileNames names, bool showDebug,
                             engine::FileSystem& files, SaveLogSink log)
    : folder_(std::move(folder)), names_(std::move(names)), showDebug_(showDebug), files_(&files), log_(std::move(log)) {
  // An empty sink is replaced by the engine's log, so Info, Warning and Error can call log_
  // without a test.
  if (!log_) log_ = [](LogLevel level, const std::string& text) { engine::Log::Write(level, text); };
}

std::filesystem::path SaveFileStore::SaveFilePath() const { return InFolder(names_.sawit + names_.fileExtension); }
std::filesystem::path SaveFileStore::SaveFileBackupPath() const {
  return InFolder(names_.sawit + "_backup" + names_.fileExtension);
}
std::filesystem::path SaveFileStore::SaveFileBackup2Path() const {
  return InFolder(names_.sawit + "_backup2" + names_.fileExtension);
}
std::filesystem::path SaveFileStore::SpawnedObjectsSaveFilePath() const {
  return InFolder(names_.penghalang + names_.fileExtension);
}
std::filesystem::path SaveFileStore::SpawnedObjectsBackupPath() const {
  return InFolder(names_.penghalang + "_backup" + names_.fileExtension);
}
std::filesystem::path SaveFileStore::SpawnedObjectsBackup2Path() const {
  return InFolder(names_.penghalang + "_backup2" + names_.fileExtension);
}
std::filesystem::path SaveFileStore::DefaultDataPath() const { return InFolder("default_level" + names_.fileExtension); }
std::filesystem::path SaveFileStore::PlayerStatsLegacyFilePath() const { return InFolder("player_stats.json"); }
// The suffix goes after the whole name, so each target has its own temporary file. It lies in the
// target's folder, which lets the final rename stay within one file system.
std::filesystem::path SaveFileStore::TempPathOf(const std::filesystem::path& target) {
  std::filesystem::path temp = target;
  temp += ".tmp";
  return temp;
}

void SaveFileStore::Info(const std::string& text) const { log_(LogLevel::Info, text); }
void SaveFileStore::Warning(const std::string& text) const { log_(LogLevel::Warning, text); }
void SaveFileStore::Error(const std::string& text) const { log_(LogLevel::Error, text); }

bool SaveFileStore::KeepAs(const std::filesystem::path& from, const std::filesystem::path& to,
                           std::string& error) const {
  // A second name for the main file's bytes: nothing ever writes a save file in place (every
  // write goes to a temporary file renamed over the old one), so the backup keeps this text
  // when the main file is replaced. Where the file system has no links, a copy; either waits in
  // the system's cache, and only the main file pays for the disk.
  const std::filesystem::path temp = TempPathOf(to);
  // Clears a temporary file left by an interrupted run, since a link cannot be made over an
  // existing name. The result is ignored: if the name is still in the way, the steps below report
  // it.
  files_->Delete(temp, nullptr);
  // A failed link is no error yet, so its message is dropped; only the copy's failure reaches the
  // caller.
  if (!files_->Link(from, temp, nullptr) && !files_->Copy(from, temp, &error)) return false;
  return files_->Move(temp, to, &error);
}

// False has two meanings, told apart by error: empty means that the file was read and is too
// short, filled means that it could not be read. CreateBackup relies on this.
bool SaveFileStore::HoldsASave(const std::filesystem::path& path, std::string& error) const {
  // Four bytes make at most one character: a file of 40 bytes or more is long enough unread.
  constexpr std::uintmax_t kSurelyLongEnough = kLeastSaveLength * 4;
  // An unknown size is not a failure; the file is then read and its characters are counted.
  if (const auto size = files_->Size(path); size && *size >= kSurelyLongEnough) return true;
  const auto text = files_->ReadAllText(path, &error);
  return text && IsLongEnough(*text);
}

// Returns true once the new text stands under the target's name. On false the target has not been
// replaced.
bool SaveFileStore::SafeWriteToFile(const std::filesystem::path& target, const std::string& text,
                                    bool syncFolder) const {
  const std::filesystem::path temp = TempPathOf(target);
  std::string error;
  if (files_->WriteAllText(temp, text, &error)) {
    const auto readBack = files_->ReadAllText(temp, &error);
    if (readBack) {
      // The whole text must have arrived; the target stays untouched otherwise, and so does the
      // temporary file, which the next write replaces.
      if (readBack->empty() || *readBack != text) {
        Error("[SaveManager] Verification failed for temp file: " + temp.string());
        return false;
      }
      // One rename replaces the main file: a crash leaves the old text or the new, never neither.
      if (files_->Move(temp, target, &error)) {
        std::string syncError;
        // The rename is recorded in the folder, so the folder is synced for it to last through a
        // power loss. A failure only warns, because the new file is already in place.
        if (syncFolder && !files_->SyncFolder(folder_, &syncError)) {
          Warning("[SaveManager] Folder sync failed: " + syncError);
        }
        return true;
      }
    }
  }
  // Reached when the write, the read-back or the rename failed; error then holds that step's
  // message.
  Error("[SaveManager] SafeWriteToFile failed: " + error);
  files_->Delete(temp, nullptr);
  return false;
}

// With texts A in main, B in backup 1 and C in backup 2, the result is A, A, B and C is gone. The
// next write replaces A in main only, which leaves the new text, A and B.
void SaveFileStore::CreateBackup(const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
                                 const std::filesystem::path& backup2Path) const {
  if (!files_->Exists(mainPath)) return;
  std::string error;
  // A main file that is too short must not enter the rotation, or it would push a good generation
  // out.
  if (!HoldsASave(mainPath, error)) {
    if (!error.empty()) {
      Error("[SaveManager] Failed to create backup: " + error);
    } else if (showDebug_) {
      Warning("[SaveManager] Skipping backup - main file appears empty or invalid: " + mainPath.string());
    }
    return;
  }
  // Each generation is replaced in one step, so a crash mid-rotation leaves whole files: backup 1
  // becomes backup 2 by a rename, the main file becomes backup 1 under a second name.
  if (files_->Exists(backupPath)) {
    // A backup 1 that is too short is not moved, so backup 2 keeps its older text; KeepAs then
    // replaces backup 1.
    if (HoldsASave(backupPath, error) && !files_->Move(backupPath, backup2Path, &error)) {
      Error("[SaveManager] Failed to create backup: " + error);
      return;
    }
    // Backup 1 could not be read, so nothing is known about its content; stopping here keeps it
    // from being overwritten.
    if (!error.empty()) {
      Error("[SaveManager] Failed to create backup: " + error);
      return;
    }
  }
  // If this fails, the main file is untouched and a backup 1 moved above lives on as backup 2.
  if (!KeepAs(mainPath, backupPath, error)) {
    Error("[SaveManager] Failed to create backup: " + error);
    return;
  }
  if (showDebug_) Info("[SaveManager] Backup created: " + backupPath.string());
}

bool SaveFileStore::IsLongEnough(const std::string& text) { return CharacterCount(text) >= kLeastSaveLength; }

bool SaveFileStore::ValidateSaveData(const std::string& text, GameSaveData& out) {
  if (!IsLongEnough(text)) return false;
  return engine::json::FromJsonTextFast(text, out);
}

bool SaveFileStore::ValidateSpawnedObjectsData(const std::string& text, SpawnedObjectsFileSaveData& out) {
  if (!IsLongEnough(text)) return false;
  // Parsed into a local first, so out changes only when the whole check has passed.
  SpawnedObjectsFileSaveData fresh;
  if (!engine::json::FromJsonTextFast(text, fresh)) return false;
  // A block of defaults may also stand for a missing one: only then is the text read key by key.
  if (fresh.spawnedObjectsData == FarmSaveSystem::SpawnedObjectsSaveData{}) {
    const auto j = engine::json::LookupJson::parse(text.begin(), text.end(), nullptr, false, true);
    const auto block = j.find("spawnedObjectsData");
    // An empty object written under the key is accepted as a real block of defaults; an absent key
    // or a null is refused.
    if (block == j.end() || !block->is_object()) return false;
  }
  out = std::move(fresh);
  return true;
}

// The callers' usable function also fills their output while it checks, so the text returned is
// the one that was parsed last. Nothing is returned when no generation can be read and used.
std::optional<std::string> SaveFileStore::ReadFileWithBackupFallback(
    const std::filesystem::path& mainPath, const std::filesystem::path& backupPath,
    const std::filesystem::path& backup2Path, const std::string& label,
    const std::function<bool(const std::string&)>& usable) const {
  const std::string prefix = "[SaveManager] " + label + ": ";
  std::string error;
  if (files_->Exists(mainPath)) {
    if (auto text = files_->ReadAllText(mainPath, &error)) {
      // A main file that was read but is not usable falls through to the backups, just like a
      // missing one.
      if (usable(*text)) {
        if (showDebug_) Info(prefix + "Loaded from main file");
        return text;
      }
    } else {
      Warning(prefix + "Main file read failed: " + error);
    }
  }
  // Holds references to the path parameters, which outlive the array.
  struct Generation {
    const std::filesystem::path& path;
    const char* loadedLine;
    const char* restoredLine;
    const char* failedLine;
  };
  const Generation generations[] = {
      {backupPath, "⚠️ Main file corrupt/missing, loaded from BACKUP!", "Backup restored to main file",
       "Backup read failed: "},
      {backup2Path, "⚠️ Main & backup corrupt, loaded from BACKUP2!", "Backup2 restored to main file",
       "Backup2 read failed: "},
  };
  for (const Generation& g : generations) {
    if (!files_->Exists(g.path)) continue;
    auto text = files_->ReadAllText(g.path, &error);
    if (!text) {
      Warning(prefix + g.failedLine + error);
      continue;
    }
    if (!usable(*text)) continue;
    Warning(prefix + g.loadedLine);
    // The text is returned whether or not this restore succeeds, so a failed write does not cost
    // the player the loaded save. The backup itself stays where it is.
    if (SafeWriteToFile(mainPath, *text)) Info(prefix + g.restoredLine);
    return text;
  }
  return std::nullopt;
}

std::optional<std::string> SaveFileStore::ReadSaveFile(GameSaveData& out) const {
  return ReadFileWithBackupFallback(SaveFilePath(), SaveFileBackupPath(), SaveFileBackup2Path(), kFarmLabel,
                                    [&out](const std::string& text) { return ValidateSaveData(text, out); });
}

std::optional<std::string> SaveFileStore::ReadSpawnedObjectsFile(SpawnedObjectsFileSaveData& out) const {
  return ReadFileWithBackupFallback(
      SpawnedObjectsSaveFilePath(), SpawnedObjectsBackupPath(), SpawnedObjectsBackup2Path(), kObstacleLabel,
      [&out](const std::string& text) { return ValidateSpawnedObjectsData(text, out); });
}

std::string SaveFileStore::BackupLine(const std::filesystem::path& path, const std::string& name) const {
  if (!files_->Exists(path)) return "❌ " + name + ": Not available\n";
  const auto time = files_->LastWriteTimeText(path);
  const auto size = files_->Size(path);
  // The file may vanish or become unreadable after the Exists test, so both answers are checked
  // before use.
  if (!time || !size) return "⚠️ " + name + ": Error reading info\n";
  return engine::Format("✅ {0}: {1} ({2} bytes)\n", name, *time, *size);
}

std::string SaveFileStore::GetBackupInfo() const {
  return "=== BACKUP STATUS ===\n" + BackupLine(SaveFileBackupPath(), "Sawit Backup 1") +
         BackupLine(SaveFileBackup2Path(), "Sawit Backup 2") +
         BackupLine(SpawnedObjectsBackupPath(), "Penghalang Backup 1") +
         BackupLine(SpawnedObjectsBackup2Path(), "Penghalang Backup 2");
}

bool SaveFileStore::HasSaveFile() const { return files_->Exists(SaveFilePath()); }
bool SaveFileStore::HasSpawnedObjectsSaveFile() const { return files_->Exists(SpawnedObjectsSaveFilePath()); }
// Looks at the farm backups alone; the main file does not count.
bool SaveFileStore::HasSaveFileBackup() const {
  return files_->Exists(SaveFileBackupPath()) || files_->Exists(SaveFileBackup2Path());
}
bool SaveFileStore::HasBackupAvailable() const {
  return HasSaveFileBackup() || files_->Exists(SpawnedObjectsBackupPath()) ||
         files_->Exists(SpawnedObjectsBackup2Path());
}

void SaveFileStore::DeleteMainFile(const std::filesystem::path& path, const char* deletedLine,
                                   const char* failedLine) const {
  // A file error is logged like every other one and never reaches the caller.
  if (!files_->Exists(path)) return;
  std::string error;
  if (!files_->Delete(path, &error)) {
    Error(failedLine + error);
    return;
  }
  if (showDebug_) Info(deletedLine);
}

// Removes the main file only. The backups stay, and ReadSaveFile will load a usable one and write
// it back as the main file.
void SaveFileStore::DeleteSave() const {
  DeleteMainFile(SaveFilePath(), "[SaveManager] Save file deleted.", "[SaveManager] Failed to delete save: ");
}

void SaveFileStore::DeleteSpawnedObjectsSave() const {
  DeleteMainFile(SpawnedObjectsSaveFilePath(), "[SaveManager] Spawned objects save file deleted.",
                 "[SaveManager] Failed to delete spawned objects save: ");
}

}  // namespace palmgrove
