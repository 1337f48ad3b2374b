#include "game/content/palm_templates.h"

#include <cmath>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/content/farm_textures.h"
#include "game/content/palm_model.h"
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

// A bunch's mesh is 0.2 by 0.25 m; a ripe fruit (scale 2) is about 0.4 by 0.5 m. The loose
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

// The crown: fronds set round the trunk's top in the spiral palms grow them in, the oldest low
// and spreading, the youngest rising from the heart.
constexpr int kFronds = 16;
// Above the crown, clear of the fronds, where a player a few metres off sees it; the icon over
// the count, both centred on it, so that the pair reads the same from every side.
constexpr Vector3 kHarvestLabelPosition{0, 3.1f, 0};
constexpr Vector3 kFruitIconOffset{0, 0.45f, 0};
constexpr Vector3 kFruitCountOffset{0, -0.1f, 0};

// A renderer of one of the palm's shared meshes. Palms cast no shadows (a plantation has too many
// of them; the culling service switches them off on planted palms as well).
MeshRenderer* AddPalmMesh(GameObject& go, const MeshRef& mesh, const MeshRef& far = nullptr, const Vector3& offset = {}) {
  return go.AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = mesh;
    m.farMesh = far;
    m.farDistance = PalmModel::kFarDistance;
    m.offset = offset;
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
}

// A palm drives its whole hierarchy every frame it grows: the parts stay few.
GameObject* BuildSeedling(GameObject& root) {
  GameObject* seedling = Child(root, "Seedling", {0, kSeedlingLift, 0});
  AddPalmMesh(*seedling, PalmModel::Seedling());
  return seedling;
}

Transform* BuildCrown(GameObject& tree) {
  GameObject* crown = Child(tree, "Crown", {0, kTrunkTop, 0});
  for (int i = 0; i < kFronds; ++i) {
    // From the oldest (0) to the youngest: the pitch lifts from drooping to upright.
    const float age = 1.0f - static_cast<float>(i) / (kFronds - 1);
    const float pitch = -55.0f + 70.0f * age;
    GameObject* frond = Child(*crown, "Frond_" + std::to_string(i));
    frond->transform().SetLocalEulerAngles({pitch, 137.5f * static_cast<float>(i), 0});
    const int shape = age > 0.6f ? 0 : (age > 0.25f ? 1 : 2);
    AddPalmMesh(*frond, PalmModel::Frond(shape), PalmModel::Frond(shape, PalmModel::Detail::Far));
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
    // Hanging from the crown's base, leaning out a little.
    fruit->transform().SetLocalEulerAngles({0, degrees, 0});
    AddPalmMesh(*fruit, PalmModel::Bunch(), PalmModel::Bunch(PalmModel::Detail::Far));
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
  // The trunk's mesh has its top at its origin: moved up by half its length.
  AddPalmMesh(*trunk, PalmModel::Trunk(), PalmModel::Trunk(PalmModel::Detail::Far), {0, PalmModel::kTrunkLength / 2, 0})
      ->texture = Textures::Get("palm_bark");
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

  // The ripe label: the fruit icon and the count beside it, facing the player.
  GameObject* label = Child(root, "HarvestUI", kHarvestLabelPosition);
  GameObject* icon = Child(*label, "FruitIcon", kFruitIconOffset);
  auto* iconRenderer = icon->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    s.sprite = kFruitIconSprite;
    s.width = 0.65f;
    s.height = 0.65f;
    s.billboard = true;
  });
  GameObject* count = Child(*label, "FruitCount", kFruitCountOffset);
  auto* countText = count->AddComponent<TextMesh>([](TextMesh& t) {
    t.text = "0";
    t.characterSize = 0.14f;
    t.color = {1, 0.95f, 0.7f, 1};
  });
  // The icon left of the count as the player sees it, from whatever side.
  label->AddComponent<BillboardUI>([](BillboardUI& b) { b.mode = BillboardUI::BillboardMode::LookAwayFromCamera; });
  label->SetActive(false);

  GameObject* water = Child(root, "WaterIcon", {0, kSeedlingLift + 0.9f, 0});
  water->AddComponent<SpriteRenderer>([](SpriteRenderer& s) {
    s.sprite = kWaterIconSprite;
    s.width = 0.35f;
    s.height = 0.35f;
    s.billboard = true;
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
  AddPalmMesh(root, PalmModel::Bunch(), PalmModel::Bunch(PalmModel::Detail::Far));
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
