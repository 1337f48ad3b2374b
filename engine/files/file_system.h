#pragma once
// The whole-file operations of engine/files behind an interface, for code that a test drives
// into failures (a short write, a refused rename) without breaking the disk. Real() does what
// the free functions do; a test derives and overrides the one operation it breaks.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace engine {

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // The machine's own files; safe to use from any thread.
  static FileSystem& Real();

  virtual std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error);
  // Flushed and synced before it returns, unless `sync` is off.
  virtual bool WriteAllText(const std::filesystem::path& path, const std::string& text, std::string* error,
                            bool sync = true);
  virtual bool Exists(const std::filesystem::path& path);
  virtual bool Delete(const std::filesystem::path& path, std::string* error);
  // A copy of the file's bytes, made by the system (no pass through the program); replaces `to`.
  virtual bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);
  // A second name for the same file; fails where the file system has none.
  virtual bool Link(const std::filesystem::path& existing, const std::filesystem::path& link, std::string* error);
  // An atomic rename that replaces `to`.
  virtual bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error);
  virtual bool SyncFolder(const std::filesystem::path& folder, std::string* error);
  virtual std::optional<std::uintmax_t> Size(const std::filesystem::path& path);
  virtual std::optional<std::string> LastWriteTimeText(const std::filesystem::path& path);
};

}  // namespace engine
