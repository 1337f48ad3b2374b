#pragma once
// The game's own read-only data (dialog texts, portraits), loaded by resource path: a path
// relative to the resources folder, without the file extension ("Dialogs/Penggusuran"). A path
// that would leave the folder (absolute, "..", or a link pointing outside) is refused.
//
// The folder is the setting "resources.dir" (PALMGROVE_RESOURCES_DIR) when given, else the first
// of "resources" beside the executable, "../resources" and "../share/palmgrove/resources" from it
// that exists: the build copies the folder beside the executable and an install puts it under
// share/.

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"

namespace engine {

// A text file as the game reads it, named by its resource path.
struct TextAsset {
  std::string name;
  std::string text;
};
using TextAssetRef = std::shared_ptr<const TextAsset>;

// An image file, named by its resource path; the window draws UI images whose sprite is that name.
struct Sprite {
  std::string name;
  std::filesystem::path file;
};
using SpriteRef = std::shared_ptr<const Sprite>;

class ResourceStore : public RuntimeSystem {
 public:
  explicit ResourceStore(Runtime& runtime);

  const std::filesystem::path& root() const { return root_; }
  void SetRoot(std::filesystem::path root);

  // The file of the resource path with the first extension that exists; none when there is no
  // such file or the path is refused.
  std::optional<std::filesystem::path> Find(std::string_view resourcePath,
                                            std::initializer_list<std::string_view> extensions) const;
  // A ".json" or ".txt" file; none when absent.
  TextAssetRef LoadText(std::string_view resourcePath) const;
  // A ".png" file; none when absent.
  SpriteRef LoadSprite(std::string_view resourcePath) const;

 private:
  std::filesystem::path root_;
};

// The live runtime's resources, as game code reaches them.
namespace Resources {
TextAssetRef LoadText(std::string_view resourcePath);
SpriteRef LoadSprite(std::string_view resourcePath);
}  // namespace Resources

}  // namespace engine
