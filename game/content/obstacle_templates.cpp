#include "game/content/obstacle_templates.h"

#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_obstacle.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/content/farm_textures.h"
#include "game/content/prop_models.h"
#include "game/content/health_bar_setup.h"
#include "game/content/sounds.h"
#include "game/engine_aliases.h"
#include "game/obstacles/destructible_axe.h"
#include "game/obstacles/destructible_tree.h"

namespace palmgrove {

namespace {

constexpr Color kDebrisGrey{0.42f, 0.4f, 0.37f, 1};

// A rock about a metre across and 0.8 m tall, its origin on the ground.
constexpr Vector3 kRockSize{1.1f, 0.8f, 0.9f};
constexpr float kRockMass = 4;

// A wild tree about 4.7 m tall: a 3 m trunk under a round crown.
constexpr float kTrunkHeight = 3;
constexpr float kTrunkRadius = 0.22f;
constexpr float kCrownRadius = 1.1f;
constexpr float kCrownHeight = 3.6f;
constexpr float kTreeMass = 8;

// Stones fly up out of a broken rock.
void AddDebrisEffect(GameObject& rock, DestructibleAxe& destructible) {
  GameObject* effect = Child(rock, "EfekHancur", {0, kRockSize.y / 2, 0});
  effect->transform().SetLocalEulerAngles({-90, 0, 0});  // its cone opens upward
  destructible.destroyEffect = effect->AddComponent<ParticleSystem>([](ParticleSystem& p) {
    p.color = kDebrisGrey;
    p.duration = 0.5f;
    p.startLifetime = {0.6f, 1.0f};
    p.startSpeed = {2, 4};
    p.startSize = {0.08f, 0.16f};
    p.coneAngle = 50;
    p.burstCount = 24;
  });
  effect->SetActive(false);
}

// A renderer of a shared mesh the obstacle is drawn with.
MeshRenderer* AddModel(GameObject& go, const MeshRef& mesh, const char* texture, const Vector3& offset = {}) {
  return go.AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = mesh;
    if (*texture) m.texture = Textures::Get(texture);
    m.offset = offset;
  });
}

void BuildRock(GameObject& root) {
  root.SetTag("Rock");
  // The field's rocks take the shapes in turn, so neighbours rarely look alike.
  static int nextShape = 0;
  const int shape = nextShape++ % PropModels::kRockShapes;
  AddModel(root, PropModels::Rock(shape), "stone");
  root.AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = kRockSize;
    c.center = {0, kRockSize.y / 2, 0};
  });
  // Carved out of the ground's navigation mesh: the rats run around it.
  root.AddComponent<NavMeshObstacle>([](NavMeshObstacle& o) {
    o.shape = NavMeshObstacle::Shape::Box;
    o.size = kRockSize;
    o.center = {0, kRockSize.y / 2, 0};
  });
  root.AddComponent<Rigidbody>([](Rigidbody& rb) {
    rb.SetMass(kRockMass);
    rb.SetIsKinematic(true);
  });
  auto* destructible = root.AddComponent<DestructibleAxe>([](DestructibleAxe& d) {
    d.hitSounds = {Sounds::Get("stone")};
    d.finalHitSound = Sounds::Get("crack");
    d.fallSound = Sounds::Get("thud");
  });
  AddDebrisEffect(root, *destructible);
  HealthBarLook look;
  look.healthBarOffset = {0, 1.4f, 0};
  SetupHealthBar(root, look);
}

void BuildWildTree(GameObject& root) {
  // The body is what knocks palms over; the trunk and crown are what blocks planting.
  root.SetTag("pohon");
  root.AddComponent<Rigidbody>([](Rigidbody& rb) {
    rb.SetMass(kTreeMass);
    rb.angularDrag = 1;
    rb.SetIsKinematic(true);
  });
  root.AddComponent<NavMeshObstacle>([](NavMeshObstacle& o) {
    o.radius = kTrunkRadius;
    o.height = kTrunkHeight;
    o.center = {0, kTrunkHeight / 2, 0};
  });
  GameObject* trunk = Child(root, "Batang", {0, kTrunkHeight / 2, 0});
  trunk->SetTag("Tree");
  AddModel(*trunk, PropModels::WildTreeTrunk(), "bark", {0, -kTrunkHeight / 2, 0});
  trunk->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
    c.radius = kTrunkRadius;
    c.height = kTrunkHeight;
  });
  GameObject* crown = Child(root, "Daun", {0, kCrownHeight, 0});
  crown->SetTag("Tree");
  AddModel(*crown, PropModels::WildTreeCanopy(), "");  // coloured leaf by leaf
  // A box, not a ball: the felled crown comes to rest on the ground instead of rolling on.
  crown->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = {2 * kCrownRadius, 1.6f * kCrownRadius, 2 * kCrownRadius};
    c.material.dynamicFriction = c.material.staticFriction = 1;
  });
  root.AddComponent<DestructibleTree>([](DestructibleTree& d) {
    d.chopSounds = {Sounds::Get("chop")};
    d.finalHitSound = Sounds::Get("crack");
    d.fallSound = Sounds::Get("fall");
  });
  SetupHealthBar(root);
}

}  // namespace

Template RockTemplate() { return Template{kRockTemplate, BuildRock}; }

Template WildTreeTemplate() { return Template{kWildTreeTemplate, BuildWildTree}; }

void RegisterObstacleTemplates(Runtime& runtime) {
  runtime.RegisterTemplate(RockTemplate());
  runtime.RegisterTemplate(WildTreeTemplate());
}

}  // namespace palmgrove
