#pragma once
// Whole-file access in the persistent data folder. Nothing throws: failures return false or
// an empty result and say why in `error` when asked.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine::Files {

std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error = nullptr);
// Writes the whole text; with `sync`, flushes it to the disk before returning (without, it stands
// in the system's cache: safe from a crash of the game, not from a power cut).
bool WriteAllText(const std::filesystem::path& path, const std::string& text, std::string* error = nullptr,
                  bool sync = true);
bool Exists(const std::filesystem::path& path);
bool Delete(const std::filesystem::path& path, std::string* error = nullptr);
bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite,
          std::string* error = nullptr);
// A second name for the same file (a hard link); fails where the file system has none.
bool Link(const std::filesystem::path& existing, const std::filesystem::path& link, std::string* error = nullptr);
// Renames in one step, replacing `to` when it exists: a reader sees the old file or the new one,
// never a mix, also when the process dies in between.
bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error = nullptr);
// Flushes a folder's entries to the disk, so that a rename in it survives a power loss.
bool SyncFolder(const std::filesystem::path& folder, std::string* error = nullptr);
std::optional<std::uintmax_t> Size(const std::filesystem::path& path);
// Local time of the last write as "yyyy-MM-dd HH:mm:ss".
std::optional<std::string> LastWriteTimeText(const std::filesystem::path& path);

}  // namespace engine::Files
