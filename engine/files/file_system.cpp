/*
 * Forwards each virtual operation to the free function of the same name in Files, adding no state
 * or checks of its own. Real() hands out one shared instance, and a derived class can replace
 * single operations while the rest still reach the disk.
 */
#include "engine/files/file_system.h"

#include "engine/files/files.h"

namespace engine {

FileSystem& FileSystem::Real() {
  // Built on the first call; C++ guarantees that threads calling at once get the same finished
  // object.
  static FileSystem real;
  return real;
}

std::optional<std::string> FileSystem::ReadAllText(const std::filesystem::path& path, std::string* error) {
  return Files::ReadAllText(path, error);
}
bool FileSystem::WriteAllText(const std::filesystem::path& path, const std::string& text, std::string* error,
                              bool sync) {
  return Files::WriteAllText(path, text, error, sync);
}
bool FileSystem::Exists(const std::filesystem::path& path) { return Files::Exists(path); }
bool FileSystem::Delete(const std::filesystem::path& path, std::string* error) { return Files::Delete(path, error); }
bool FileSystem::Copy(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  // The fixed true asks for overwriting, since the interface has no parameter for it.
  return Files::Copy(from, to, true, error);
}
bool FileSystem::Link(const std::filesystem::path& existing, const std::filesystem::path& link, std::string* error) {
  return Files::Link(existing, link, error);
}
bool FileSystem::Move(const std::filesystem::path& from, const std::filesystem::path& to, std::string* error) {
  return Files::Move(from, to, error);
}
bool FileSystem::SyncFolder(const std::filesystem::path& folder, std::string* error) {
  return Files::SyncFolder(folder, error);
}
std::optional<std::uintmax_t> FileSystem::Size(const std::filesystem::path& path) { return Files::Size(path); }
std::optional<std::string> FileSystem::LastWriteTimeText(const std::filesystem::path& path) {
  return Files::LastWriteTimeText(path);
}

}  // namespace engine
