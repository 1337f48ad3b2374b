/*
 * Turns a resource path into a file below root_ and loads it. Find does the checking for both
 * loaders: it tests the path's text, tries the extensions in order, then resolves links and
 * compares the result with the root. A refused path, a missing file and a failed read all end as a
 * null reference; refusals and read errors are also logged.
 */
#include "engine/files/resources.h"

#include <array>
#include <system_error>

#include "engine/files/files.h"
#include "engine/log/log.h"
#include "engine/settings/settings.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

fs::path ExecutableFolder() {
  std::error_code ec;
  // /proc/self/exe links to the running program's file, so the search doesn't depend on the
  // working directory.
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : exe.parent_path();
}

fs::path DefaultRoot(Runtime& runtime) {
  // A non-empty setting is taken as it stands, without checking that the folder exists.
  if (const auto set = runtime.System<SettingsStore>().Get("resources.dir"); set && !set->empty()) return *set;
  const fs::path exe = ExecutableFolder();
  if (exe.empty()) return {};
  const std::array<fs::path, 3> candidates = {exe / "resources", exe.parent_path() / "resources",
                                              exe.parent_path() / "share" / "palmgrove" / "resources"};
  for (const fs::path& c : candidates) {
    std::error_code ec;
    if (fs::is_directory(c, ec)) return c;
  }
  // With an empty root, Find returns nothing for every path and logs nothing.
  return {};
}

// A resource path names something inside the folder: relative, and without "." or ".." steps.
bool IsPlainRelative(std::string_view resourcePath) {
  // A zero byte would end the name early in the system calls, so the path checked and the path
  // opened would differ.
  if (resourcePath.empty() || resourcePath.find('\0') != std::string_view::npos) return false;
  const fs::path p{std::string(resourcePath)};
  if (p.is_absolute() || p.has_root_name() || p.has_root_directory()) return false;
  // Compares whole steps, so "a..b" passes while "a/../b" is refused.
  for (const fs::path& part : p) {
    if (part == "." || part == "..") return false;
  }
  return true;
}

// True when `file`, with every link resolved, still lies inside `root`.
bool StaysInside(const fs::path& root, const fs::path& file) {
  std::error_code ec;
  const fs::path realRoot = fs::canonical(root, ec);
  if (ec) return false;
  const fs::path realFile = fs::canonical(file, ec);
  if (ec) return false;
  auto r = realRoot.begin();
  auto f = realFile.begin();
  // Compared step by step, not as text: for the root /data/res, the file /data/res2/a.png differs
  // at "res2" and fails, while /data/res/a.png matches up to the root's end.
  for (; r != realRoot.end(); ++r, ++f) {
    if (f == realFile.end() || *r != *f) return false;
  }
  return true;
}

}  // namespace

ResourceStore::ResourceStore(Runtime& runtime) : root_(DefaultRoot(runtime)) {}

void ResourceStore::SetRoot(std::filesystem::path root) { root_ = std::move(root); }

std::optional<std::filesystem::path> ResourceStore::Find(std::string_view resourcePath,
                                                         std::initializer_list<std::string_view> extensions) const {
  if (root_.empty()) return std::nullopt;
  if (!IsPlainRelative(resourcePath)) {
    Log::Warning("[Resources] Refused a resource path outside the resources folder: " + std::string(resourcePath));
    return std::nullopt;
  }
  for (std::string_view extension : extensions) {
    // Appended as text, since replace_extension would cut a name at its last dot: "a.b" becomes
    // "a.b.json".
    fs::path file = root_ / fs::path(std::string(resourcePath) + std::string(extension));
    std::error_code ec;
    if (!fs::is_regular_file(file, ec)) continue;
    if (!StaysInside(root_, file)) {
      Log::Warning("[Resources] Refused a resource that links outside the resources folder: " +
                   std::string(resourcePath));
      // Ends the search: no later extension is tried after a refusal.
      return std::nullopt;
    }
    return file;
  }
  return std::nullopt;
}

TextAssetRef ResourceStore::LoadText(std::string_view resourcePath) const {
  // With both files present, the ".json" one wins.
  const auto file = Find(resourcePath, {".json", ".txt"});
  if (!file) return nullptr;
  std::string error;
  auto text = Files::ReadAllText(*file, &error);
  if (!text) {
    Log::Warning("[Resources] " + error);
    return nullptr;
  }
  return std::make_shared<const TextAsset>(TextAsset{std::string(resourcePath), std::move(*text)});
}

SpriteRef ResourceStore::LoadSprite(std::string_view resourcePath) const {
  const auto file = Find(resourcePath, {".png"});
  if (!file) return nullptr;
  // Keeps only the path; the image itself isn't read here.
  return std::make_shared<const Sprite>(Sprite{std::string(resourcePath), *file});
}

namespace Resources {
TextAssetRef LoadText(std::string_view resourcePath) {
  return Runtime::Current().System<ResourceStore>().LoadText(resourcePath);
}
SpriteRef LoadSprite(std::string_view resourcePath) {
  return Runtime::Current().System<ResourceStore>().LoadSprite(resourcePath);
}
}  // namespace Resources

}  // namespace engine
