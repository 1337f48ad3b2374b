#pragma once
// The real files with faults on request and a record of every operation, for the save files'
// tests: a write that loses its last byte, a rename or delete that is refused, a size that
// cannot be read.

#include <filesystem>
#include <string>
#include <vector>

#include "engine/files/file_system.h"

namespace testing_support {

class FaultyFileSystem : public engine::FileSystem {
 public:
  bool shortWrites = false;    // every write stores all but the last byte
  std::string refuseMovesOnto;  // a rename onto this file name fails; "*": every rename
  bool refuseDeletes = false;  // every delete fails
  bool hideSizes = false;      // no size can be read
  bool refuseLinks = false;    // as on a file system without hard links
  // "write NAME", "read NAME", "copy FROM TO", "link FROM TO", "move FROM TO", "delete NAME", "sync"
  std::vector<std::string> operations;

  std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error) override {
    operations.push_back("read " + path.filename().string());
    return FileSystem::ReadAllText(path, error);
  }
  bool WriteAllText(const std::filesystem::path& path, const std::string& text, std::string* error,
                    bool sync) override {
    operations.push_back("write " + path.filename().string());
    if (shortWrites && !text.empty()) {
      return FileSystem::WriteAllText(path, text.substr(0, text.size() - 1), error, sync);
    }
    return FileSystem::WriteAllText(path, text, error, sync);
  }
  bool Delete(const std::filesystem::path& path, std::string* error) override {
    operations.push_back("delete " + path.filename().string());
    if (refuseDeletes) {
      if (error) *error = "cannot delete " + path.string() + ": Permission denied";
      return false;
    }
    return FileSystem::Delete(path, error);
  }
  bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) override {
    operations.push_back("copy " + from.filename().string() + " " + to.filename().string());
    return FileSystem::Copy(from, to, error);
  }
  bool Link(const std::filesystem::path& existing, const std::filesystem::path& link, std::string* error) override {
    operations.push_back("link " + existing.filename().string() + " " + link.filename().string());
    if (refuseLinks) {
      if (error) *error = "cannot link: Operation not permitted";
      return false;
    }
    return FileSystem::Link(existing, link, error);
  }
  bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) override {
    operations.push_back("move " + from.filename().string() + " " + to.filename().string());
    if (refuseMovesOnto == "*" || refuseMovesOnto == to.filename().string()) {
      if (error) *error = "cannot move " + from.string() + ": Read-only file system";
      return false;
    }
    return FileSystem::Move(from, to, error);
  }
  bool SyncFolder(const std::filesystem::path& folder, std::string* error) override {
    operations.push_back("sync");
    return FileSystem::SyncFolder(folder, error);
  }
  std::optional<std::uintmax_t> Size(const std::filesystem::path& path) override {
    if (hideSizes) return std::nullopt;
    return FileSystem::Size(path);
  }
};

}  // namespace testing_support
