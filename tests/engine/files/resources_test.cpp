/*
 * Checks that game files are found by a path without extension and that nothing outside the
 * resource folder can be read through such a path. The fixture builds a small folder and points
 * the runtime's store at it, while the last test uses the store's own default root.
 */
#include "engine/files/resources.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/test_runtime.h"

using namespace engine;

namespace {

class ResourcesTest : public testing_support::RuntimeTest {
 protected:
  ResourcesTest() {
    root_ = dataDir() / "resources";
    std::filesystem::create_directories(root_ / "Dialogs");
    Write(root_ / "Dialogs" / "Salam.json", "{\"nodes\":[]}");
    // This file really exists beside the root, so a null result for "../secret" means a refusal
    // and not just a missing file.
    Write(dataDir() / "secret.json", "rahasia");
    rt().System<ResourceStore>().SetRoot(root_);
  }
  static void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }
  std::filesystem::path root_;
};

TEST_F(ResourcesTest, LoadsTextByPathWithoutItsExtension) {
  const TextAssetRef asset = Resources::LoadText("Dialogs/Salam");
  ASSERT_NE(asset, nullptr);
  EXPECT_EQ(asset->name, "Dialogs/Salam");
  EXPECT_EQ(asset->text, "{\"nodes\":[]}");
  EXPECT_EQ(Resources::LoadText("Dialogs/Tidak_Ada"), nullptr);
  EXPECT_EQ(Resources::LoadSprite("Dialogs/Salam"), nullptr) << "a sprite is a .png";
}

TEST_F(ResourcesTest, RefusesEveryPathThatLeavesTheFolder) {
  // The link's own path stays inside the folder; only resolving it shows that it leads out.
  std::filesystem::create_symlink(dataDir() / "secret.json", root_ / "Dialogs" / "Link.json");
  for (const std::string& path : std::vector<std::string>{"../secret", "Dialogs/../../secret", (dataDir() / "secret").string(), "./Dialogs/Salam",
                                 "Dialogs/Link", ""}) {
    EXPECT_EQ(Resources::LoadText(path), nullptr) << path;
  }
  EXPECT_TRUE(log().ContainsPart("[Resources] Refused")) << "the refusal is said, not silent";
}

TEST_F(ResourcesTest, TheBuildPutsTheGamesResourcesWhereTheRuntimeFindsThem) {
  testing_support::TempDir elsewhere;
  // No SetRoot is called here, so the root is the one the runtime finds by itself.
  Runtime fresh(RuntimeOptions{elsewhere.path(), true});
  const ResourceStore& store = fresh.System<ResourceStore>();
  EXPECT_TRUE(store.Find("Dialogs/PenggusuranRumah", {".json"})) << store.root();
}

}  // namespace
