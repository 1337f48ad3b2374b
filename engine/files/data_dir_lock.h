#pragma once
// An exclusive lock on the data folder, held while the object lives: a lock file in the folder
// locked with flock, so that a second game on the same folder cannot write over the first one's
// stores. The lock goes with the process, also when it is killed.

#include <filesystem>
#include <string>

namespace engine {

class DataDirLock {
 public:
  static constexpr const char* kFileName = "palmgrove.lock";

  enum class Result {
    Locked,         // this process holds the folder
    HeldByAnother,  // another process holds it
    Unlockable,     // no lock file can be made or opened (a read-only folder, not a folder)
  };

  DataDirLock() = default;
  ~DataDirLock();
  DataDirLock(const DataDirLock&) = delete;
  DataDirLock& operator=(const DataDirLock&) = delete;

  // Takes the lock without waiting; `message` says why when the result is not Locked.
  Result Acquire(const std::filesystem::path& dir, std::string& message);
  void Release();

 private:
  int fd_ = -1;
};

}  // namespace engine
