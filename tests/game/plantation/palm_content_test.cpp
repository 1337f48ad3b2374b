// The palm and loose-bunch templates as the farm uses them, and the farm's demo palm.

#include <gtest/gtest.h>

#include "engine/physics/physics.h"
#include "engine/render/mesh.h"
#include "game/content/game_setup.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "palm_test_support.h"

namespace {

using namespace palm_testing;

class PalmContentTest : public PalmTest {};

TEST_F(PalmContentTest, ThePalmTemplateWiresItsModelsLabelAndMarker) {
  PalmTreeGrowth& palm = MakePalm();
  EXPECT_EQ(palm.fruitsList.size(), static_cast<std::size_t>(palmgrove::kPalmFruitSlots));
  for (const auto& fruit : palm.fruitsList) {
    ASSERT_TRUE(fruit);
    EXPECT_FALSE(fruit->activeSelf());
    EXPECT_TRUE(fruit->transform().IsChildOf(palm.treeObject->transform()));
  }
  ASSERT_TRUE(palm.leafObject && palm.seedlingObject && palm.treeObject && palm.waterIconObject);
  ASSERT_TRUE(palm.harvestUIParent && palm.fruitIconRenderer && palm.fruitCountText3D);
  EXPECT_FALSE(palm.harvestUIParent->activeSelf());
  EXPECT_EQ(palm.fruitIconSprite, palmgrove::kFruitIconSprite);
  EXPECT_TRUE(palm.fallenFruitPrefab);
  EXPECT_NE(palm.GetComponent<PalmTreeSaveable>(), nullptr);
  EXPECT_GT(palm.leafObject->childCount(), 0);  // fronds
  EXPECT_NE(palm.treeObject->transform().Find("Trunk"), nullptr);

  // The seedling and its water marker stand on the ground while the root is still sunk.
  Step();
  EXPECT_NEAR(palm.seedlingObject->transform().position().y, 0, 1e-5f);
  EXPECT_GT(palm.waterIconObject->transform().position().y, 0.5f);
}

TEST_F(PalmContentTest, TheSpearFindsAGrownPalmThroughItsTrunkButNotASeedling) {
  PalmTreeGrowth& palm = MakePalm({}, {4, 0, 0});
  Step();
  palm.StartGrowing();
  palm.StopGrowing();  // left as a seedling, so that it can be grown at once below
  const auto trunkAhead = [](RaycastHit& hit) { return Physics::Raycast({0, 1, 0}, Vector3::right(), hit, 10); };
  RaycastHit hit;
  EXPECT_FALSE(trunkAhead(hit));  // only the seedling shows; the trunk is still hidden in the ground

  GrowAtOnce(palm);
  ASSERT_TRUE(trunkAhead(hit));
  EXPECT_EQ(hit.collider->gameObject().tag(), "pohon_sawit");
  EXPECT_EQ(hit.collider->GetComponentInParent<PalmTreeGrowth>(), &palm);
  EXPECT_NEAR(hit.point.x, 4 - 0.225f, 0.01f);  // the trunk's surface
}

TEST_F(PalmContentTest, ALooseBunchIsAPhysicalFruitThatLandsOnTheFarmsGround) {
  LayFarmGround();
  GameObject* bunch = Instantiate(palmgrove::FallenFruitTemplate(), {-6, 2, -6});
  bunch->transform().SetLocalScale({2, 2, 2});  // a ripe fruit's size
  EXPECT_EQ(bunch->tag(), "buah");
  EXPECT_NE(bunch->GetComponent<palmgrove::FallenFruitSaveable>(), nullptr);
  const auto* mesh = bunch->GetComponent<MeshRenderer>();
  const auto* collider = bunch->GetComponent<Collider>();
  ASSERT_TRUE(mesh && collider && bunch->GetComponent<Rigidbody>());
  EXPECT_FALSE(collider->isTrigger);
  // The collider is as big as the bunch's body (its stalk aside), so the bunch lies on the ground
  // where it shows.
  ASSERT_NE(mesh->mesh, nullptr);
  const Vector3 scale = Vector3::Scale(mesh->size, bunch->transform().lossyScale());
  const Bounds& body = mesh->mesh->bounds;
  const Bounds box = collider->bounds();
  EXPECT_NEAR(box.size().x, body.size().x * scale.x, 0.03f);
  EXPECT_NEAR(box.size().z, body.size().z * scale.z, 0.03f);
  EXPECT_NEAR(box.min().y, bunch->transform().position().y + body.min().y * scale.y, 0.03f);

  RunFor(3);
  ExpectRestingOnGround(*bunch);
}

TEST_F(PalmContentTest, TheFarmsDemoPalmRunsFromSeedlingToRipe) {
  palmgrove::StartGame(rt());
  ASSERT_NE(rt().FindTemplate(palmgrove::kPalmTreeTemplate), nullptr);
  ASSERT_NE(rt().FindTemplate(palmgrove::kFallenFruitTemplate), nullptr);
  auto* palm = FindObjectOfType<PalmTreeGrowth>();
  ASSERT_NE(palm, nullptr);
  RunFor(600);
  EXPECT_TRUE(palm->IsReadyToHarvest());
  EXPECT_TRUE(Shown(palm->harvestUIParent));

  const char* cycle[] = {"[PalmTreeGrowth] Preset Applied - Growth: VeryFast",
                         "[PalmTreeGrowth] === FASE BIBIT DIMULAI (30 detik) ===",
                         "[PalmTreeGrowth] === MEMULAI PERTUMBUHAN POHON SAWIT ===",
                         "[PalmTreeGrowth] Trunk: Memulai pertumbuhan (3 menit)",
                         "[PalmTreeGrowth] === PERTUMBUHAN UTAMA SELESAI ===",
                         "[PalmTreeGrowth] Mengaktifkan",
                         "[PalmTreeGrowth] Pohon siap dipanen! Jumlah buah: "};
  const auto lines = log().Lines();
  std::size_t at = 0;
  for (const char* step : cycle) {
    while (at < lines.size() && lines[at].find(step) == std::string::npos) ++at;
    EXPECT_LT(at, lines.size()) << "missing or out of order: " << step;
  }
}

}  // namespace
