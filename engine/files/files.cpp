/*
 * Reads, writes and syncs through POSIX descriptors, and does the rest through std::filesystem
 * calls that report through an error_code. Functions that take an error string fill it only when
 * the caller passed one. For a replacement that survives a power loss, a caller writes and syncs a
 * new file, moves it over the old one, then syncs the folder.
 */
#include "engine/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "engine/text/clock.h"

namespace engine::Files {

namespace {
void SetError(std::string* error, const std::string& text) {
  if (error) *error = text;
}
}  // namespace

std::optional<std::string> ReadAllText(const std::filesystem::path& path, std::string* error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open " + path.string() + ": " + std::strerror(errno));
    return std::nullopt;
  }
  // Read straight into the text, sized as the file is; one that grows meanwhile is read to its end.
  struct stat info {};
  // A reported size of 0, as /proc files give, starts with an empty buffer that the loop grows.
  std::string text(::fstat(fd, &info) == 0 && info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0, '\0');
  std::size_t filled = 0;
  for (;;) {
    // Also runs when the file has exactly the size fstat gave: 100 bytes read into 100 leave no
    // room, so the buffer grows to 65636 and the next read returns 0, the end. Without the growth,
    // read would be asked for 0 bytes and return 0 even if more had been appended.
    if (filled == text.size()) text.resize(text.size() + (1 << 16));
    const ssize_t got = ::read(fd, text.data() + filled, text.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot read " + path.string() + ": " + std::strerror(errno));
      ::close(fd);
      return std::nullopt;
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  ::close(fd);
  text.resize(filled);
  return text;
}

bool WriteAllText(const std::filesystem::path& path, const std::string& text, std::string* error, bool sync) {
  // O_TRUNC empties an existing file at once, so a failure further down leaves it empty or partly
  // written.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    SetError(error, "cannot open " + path.string() + " for writing: " + std::strerror(errno));
    return false;
  }
  const char* data = text.data();
  std::size_t left = text.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, data, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      SetError(error, "cannot write " + path.string() + ": " + std::strerror(errno));
      ::close(fd);
      return false;
    }
    // write may take fewer bytes than asked: of 10, a result of 4 leaves 6 to send from data + 4.
    data += n;
    left -= static_cast<std::size_t>(n);
  }
  if (sync && ::fsync(fd) != 0) {
    SetError(error, "cannot flush " + path.string() + ": " + std::strerror(errno));
    ::close(fd);
    return false;
  }
  // Some file systems report a failed write only at close, so its result counts too.
  if (::close(fd) != 0) {
    SetError(error, "cannot close " + path.string() + ": " + std::strerror(errno));
    return false;
  }
  return true;
}

bool Exists(const std::filesystem::path& path) {
  std::error_code ec;
  // A folder, a missing file and a failed lookup all give false.
  return std::filesystem::is_regular_file(path, ec);
}

bool Delete(const std::filesystem::path& path, std::string* error) {
  std::error_code ec;
  // Removing a path that doesn't exist sets no error, so it counts as success.
  std::filesystem::remove(path, ec);
  if (ec) SetError(error, "cannot delete " + path.string() + ": " + ec.message());
  return !ec;
}

bool Copy(const std::filesystem::path& from, const std::filesystem::path& to, bool overwrite, std::string* error) {
  std::error_code ec;
  const auto options =
      overwrite ? std::filesystem::copy_options::overwrite_existing : std::filesystem::copy_options::none;
  std::filesystem::copy_file(from, to, options, ec);
  if (ec) SetError(error, "cannot copy " + from.string() + " to " + to.string() + ": " + ec.message());
  return !ec;
}

bool Link(const std::filesystem::path& existing, const std::filesystem::path& link, std::string* error) {
  std::error_code ec;
  // Unlike Move, this fails when link already exists.
  std::filesystem::create_hard_link(existing, link, ec);
  if (ec) SetError(error, "cannot link " + link.string() + " to " + existing.string() + ": " + ec.message());
  return !ec;
}

bool Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  std::error_code ec;
  // rename works only within one file system; across two it fails rather than copying.
  std::filesystem::rename(from, to, ec);
  if (ec) SetError(error, "cannot move " + from.string() + " to " + to.string() + ": " + ec.message());
  return !ec;
}

bool SyncFolder(const std::filesystem::path& folder, std::string* error) {
  // A folder can't be opened for writing; a read-only descriptor is enough for fsync.
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, "cannot open folder " + folder.string() + ": " + std::strerror(errno));
    return false;
  }
  const bool synced = ::fsync(fd) == 0;
  if (!synced) SetError(error, "cannot flush folder " + folder.string() + ": " + std::strerror(errno));
  ::close(fd);
  return synced;
}

std::optional<std::uintmax_t> Size(const std::filesystem::path& path) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(path, ec);
  if (ec) return std::nullopt;
  return size;
}

std::optional<std::string> LastWriteTimeText(const std::filesystem::path& path) {
  std::error_code ec;
  const auto ftime = std::filesystem::last_write_time(path, ec);
  if (ec) return std::nullopt;
  // file_time and system_clock differ by a fixed offset; measure it once against "now".
  const auto sys = std::chrono::time_point_cast<std::chrono::system_clock::duration>(
      ftime - std::filesystem::file_time_type::clock::now() + std::chrono::system_clock::now());
  return FormatLocalTime(std::chrono::system_clock::to_time_t(sys), "yyyy-MM-dd HH:mm:ss");
}

}  // namespace engine::Files
