/*
 * Holds a folder for one process through flock on an open descriptor. Acquire opens the lock file,
 * tries the lock without waiting and keeps the descriptor in fd_; Release closes it, which gives
 * the lock up. The process id written inside only serves the message for a refused process: the
 * lock itself decides who holds the folder.
 */
#include "engine/files/data_dir_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace engine {

namespace {
// The lock file holds the process id of its holder, for the message of the one refused.
std::string HolderOf(int fd) {
  char buffer[32] = {};
  const ssize_t n = ::pread(fd, buffer, sizeof buffer - 1, 0);
  std::string text(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
  // Text with anything but digits gives an empty string, and the message then names no process;
  // "4711\n" gives "4711".
  return text.find_first_not_of("0123456789") == std::string::npos ? text : std::string();
}

void WriteHolder(int fd) {
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
  }
}
}  // namespace

DataDirLock::~DataDirLock() { Release(); }

void DataDirLock::Release() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

DataDirLock::Result DataDirLock::Acquire(const std::filesystem::path& dir, std::string& message) {
  // Gives up a lock held so far, even when the new attempt then fails.
  Release();
  const std::filesystem::path file = dir / kFileName;
  bool writable = true;
  int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
    // flock needs no write access: a lock file left in a folder made read-only still locks it.
    writable = false;
    fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    message = "the data folder '" + dir.string() + "' cannot be locked (" + std::strerror(errno) + ")";
    return Result::Unlockable;
  }
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    // Saved now, since the calls below may change errno.
    const int error = errno;
    if (error == EWOULDBLOCK) {
      const std::string holder = HolderOf(fd);
      message = "another palmgrove" + (holder.empty() ? std::string() : " (process " + holder + ")") +
                " is already running on the data folder '" + dir.string() + "'; close it first";
      ::close(fd);
      return Result::HeldByAnother;
    }
    message = "the data folder '" + dir.string() + "' cannot be locked (" + std::strerror(error) + ")";
    ::close(fd);
    return Result::Unlockable;
  }
  // Written only under the lock, so a refused process does not overwrite the holder's id.
  if (writable) WriteHolder(fd);
  fd_ = fd;
  return Result::Locked;
}

}  // namespace engine
