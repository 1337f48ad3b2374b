#include "game/content/palm_templates.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/content/sounds.h"
#include "game/core/billboard_ui.h"
#include "game/engine_aliases.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/plantation/palm_leaves_swaying.h"
#include "game/plantation/palm_tree_destructible.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"

namespace palmgrove {

namespace {

constexpr Color kSeedlingGreen{0.35f, 0.7f, 0.25f};
constexpr Color kTrunkBrown{0.45f, 0.33f, 0.2f};
constexpr Color kFrondGreen{0.18f, 0.5f, 0.15f};
constexpr Color kFruitRed{0.6f, 0.18f, 0.08f};
constexpr Color kWaterBlue{0.2f, 0.55f, 1.0f};

// The unit sphere shrunk to one bunch; a ripe fruit (scale 2) is about 0.4 by 0.5 m. The loose
// bunch's box collider has the same size, so it rests on the ground where its mesh touches it.
constexpr Vector3 kBunchSize{0.2f, 0.25f, 0.2f};
// Light enough for a throw's impulse to carry a bunch onto the truck bed.
constexpr float kBunchMass = 1;

// Root of a grown palm sits at local Y 2.7: the trunk reaches from there down to the ground.
constexpr float kGrownRootY = 2.7f;
constexpr float kTrunkTop = 0.3f;
constexpr float kTrunkWidth = 0.45f;
// Ripe bunches hang this far from the trunk's axis, facing outward: their boxes clear the
// trunk's collider, so a harvested bunch drops along the trunk instead of being pushed off it.
constexpr float kFruitRadius = 0.46f;
// The root starts 1.12 m down: the seedling and the water marker sit that much above it.
constexpr float kSeedlingLift = 1.12f;

// A palm drives its whole hierarchy every frame it grows: the parts stay few.
GameObject* BuildSeedling(GameObject& root) {
  GameObject* seedling = Child(root, "Seedling", {0, kSeedlingLift, 0});
  AddMesh(*seedling, MeshShape::Cone, kSeedlingGreen, {0.35f, 0.45f, 0.35f}, {0, 0.22f, 0});
  return seedling;
}

Transform* BuildCrown(GameObject& tree) {
  GameObject* crown = Child(tree, "Crown", {0, kTrunkTop, 0});
  constexpr int kFronds = 6;
  for (int i = 0; i < kFronds; ++i) {
    GameObject* frond = Child(*crown, "Frond_" + std::to_string(i));
    frond->transform().SetLocalEulerAngles({20, 360.0f / kFronds * static_cast<float>(i), 0});
    AddMesh(*frond, MeshShape::Box, kFrondGreen, {0.4f, 0.05f, 2.4f}, {0, 0, 1.2f});
  }
  return &crown->transform();
}

// Two rings of bunches just under the crown, hidden until a fruit set chooses them.
std::vector<Ref<GameObject>> BuildFruits(GameObject& tree) {
  std::vector<Ref<GameObject>> fruits;
  const int perRing = kPalmFruitSlots / 2;
  for (int i = 0; i < kPalmFruitSlots; ++i) {
    const int ring = i / perRing;
    const float degrees = 360.0f / perRing * static_cast<float>(i % perRing) + 30.0f * ring;
    const float angle = degrees * Mathf::Deg2Rad;
    const float y = ring == 0 ? 0.05f : -0.3f;
    GameObject* fruit =
        Child(tree, "Fruit_" + std::to_string(i), {kFruitRadius * std::sin(angle), y, kFruitRadius * std::cos(angle)});
    fruit->transform().SetLocalEulerAngles({0, degrees, 0});
    AddMesh(*fruit, MeshShape::Sphere, kFruitRed, kBunchSize);
    fruit->transform().SetLocalScale(Vector3::zero());
    fruit->SetActive(false);
    fruits.emplace_back(fruit);
  }
  return fruits;
}

void BuildPalm(GameObject& root) {
  GameObject* seedling = BuildSeedling(root);

  GameObject* tree = Child(root, "Tree");
  GameObject* trunk = Child(*tree, "Trunk", {0, (kTrunkTop - kGrownRootY) / 2, 0});
  // The unit cylinder is 2 m tall: half the trunk's length as its Y size.
  AddMesh(*trunk, MeshShape::Cylinder, kTrunkBrown, {kTrunkWidth, (kTrunkTop + kGrownRootY) / 2, kTrunkWidth});
  // The spear finds the tree through its trunk; the trunk also stops the player and loose props.
  trunk->SetTag("pohon_sawit");
  trunk->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
    c.radius = kTrunkWidth / 2;
    c.height = kTrunkTop + kGrownRootY;
  });
  Transform* crown = BuildCrown(*tree);
  // Every frond below the crown sways, whatever mesh it carries.
  crown->gameObject().AddComponent<PalmLeavesSwaying>([&](PalmLeavesSwaying& s) {
    for (Transform* frond : crown->children()) s.leaves.emplace_back(frond);
  });
  std::vector<Ref<GameObject>> fruits = BuildFruits(*tree);

  GameObject* label = Child(root, "HarvestUI", {0, 1.6f, 0});
  GameObject* icon = Child(*label, "FruitIcon", {-0.25f, 0, 0});
  auto* iconRenderer = icon->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    s.sprite = kFruitIconSprite;
    s.width = 0.4f;
    s.height = 0.4f;
  });
  GameObject* count = Child(*label, "FruitCount", {0.2f, 0, 0});
  auto* countText = count->AddComponent<TextMesh>([](TextMesh& t) {
    t.text = "0";
    t.characterSize = 0.25f;
  });
  // The icon left of the count as the player sees it, from whatever side.
  label->AddComponent<BillboardUI>([](BillboardUI& b) { b.mode = BillboardUI::BillboardMode::LookAwayFromCamera; });
  label->SetActive(false);

  GameObject* water = Child(root, "WaterIcon", {0, kSeedlingLift + 0.9f, 0});
  water->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    s.sprite = kWaterIconSprite;
    s.color = kWaterBlue;
    s.width = 0.35f;
    s.height = 0.35f;
  });
  water->SetActive(false);

  root.AddComponent<PalmTreeGrowth>([&](PalmTreeGrowth& g) {
    g.fruitsList = fruits;
    g.leafObject = crown;
    g.seedlingObject = seedling;
    g.treeObject = tree;
    g.harvestUIParent = label;
    g.fruitIconRenderer = iconRenderer;
    g.fruitCountText3D = countText;
    g.fruitIconSprite = kFruitIconSprite;
    g.fallenFruitPrefab = FallenFruitTemplate();
    g.waterIconObject = water;
  });
  root.AddComponent<PalmTreeSaveable>();
  root.AddComponent<PalmTreeDestructible>([](PalmTreeDestructible& d) {
    d.fallStartSound = Sounds::Get("crack");
    d.fallImpactSound = Sounds::Get("thud");
  });
}

void BuildFallenFruit(GameObject& root) {
  root.SetTag("buah");
  AddMesh(root, MeshShape::Sphere, kFruitRed, kBunchSize);
  root.AddComponent<BoxCollider>([](BoxCollider& c) { c.size = kBunchSize; });
  root.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(kBunchMass); });
  root.AddComponent<FallenFruitSaveable>();
}

}  // namespace

Template PalmTreeTemplate() { return Template{kPalmTreeTemplate, BuildPalm}; }

Template FallenFruitTemplate() { return Template{kFallenFruitTemplate, BuildFallenFruit}; }

void RegisterPalmTemplates(Runtime& runtime) {
  runtime.RegisterTemplate(PalmTreeTemplate());
  runtime.RegisterTemplate(FallenFruitTemplate());
}

}  // namespace palmgrove
