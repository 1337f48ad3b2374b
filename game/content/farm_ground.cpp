// The land itself: the terrain (flat where the farm is worked, rolling between, rising into hills
// past the fence), the fence that closes the farm in, the woods on the hills beyond it, and a few
// loose props near the player's start that can be picked up, carried and thrown.

#include <cmath>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/terrain_heights.h"
#include "engine/render/mesh_builder.h"
#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/content/farm_land.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/prop_models.h"
#include "game/player/interactable_data.h"
#include "game/player/pickable_object.h"

namespace palmgrove {

namespace {

using farm_land::kCellSize;

constexpr float kGrassTile = 6;     // m of ground one repeat of the grass texture covers
constexpr float kSlabDepth = 1;     // m of a flat area's slab under the ground
constexpr float kWoodsFarDistance = 50;  // m from which the woods' trees are drawn in less detail
constexpr float kFenceSpan = 4;     // m between two fence posts
constexpr float kFenceHeight = 1.4f;
constexpr float kFenceWallHeight = 3;  // the fence's collider stands taller than it, so nothing climbs it

struct Prop {
  const char* name;
  MeshShape shape;
  Vector3 position;
  float size;  // m: edge of a box, diameter of a ball
  float mass;  // kg
  Color colour;
};

void PlaceProp(const Prop& p) {
  GameObject* go = CreateGameObject(p.name);
  go->transform().SetPosition(p.position);
  go->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.shape = p.shape;
    m.size = {p.size, p.size, p.size};
    m.color = p.colour;
  });
  if (p.shape == MeshShape::Sphere) {
    go->AddComponent<SphereCollider>([&](SphereCollider& c) { c.radius = p.size / 2; });
  } else {
    go->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = {p.size, p.size, p.size}; });
  }
  go->AddComponent<Rigidbody>([&](Rigidbody& rb) { rb.SetMass(p.mass); });
  go->AddComponent<PickableObject>();
  go->AddComponent<InteractableData>([&](InteractableData& d) { d.objectName = p.name; });
}

std::shared_ptr<const TerrainHeights> LandHeights() {
  const int columns = static_cast<int>((farm_land::kLandMaxX - farm_land::kLandMinX) / kCellSize) + 1;
  const int rows = static_cast<int>((farm_land::kLandMaxZ - farm_land::kLandMinZ) / kCellSize) + 1;
  return TerrainHeights::FromFunction(columns, rows, kCellSize, {farm_land::kLandMinX, 0, farm_land::kLandMinZ},
                                      farm_land::TerrainColliderHeightAt);
}

// The terrain's mesh on the collider's grid, at the heights of the ground walked on (the slabs'
// tops over the flat areas), shaded by the lie of the land: lush in the hollows, drier on the
// crests and the hills.
MeshRef LandMesh(const TerrainHeights& heights) {
  MeshBuilder b;
  b.HeightGrid(farm_land::kLandMinX, farm_land::kLandMinZ, heights.columns() - 1, heights.rows() - 1, kCellSize,
               farm_land::HeightAt, kGrassTile);
  Mesh land = *b.Build("Land");
  for (MeshVertex& v : land.vertices) {
    const float crest = Mathf::Clamp01(v.position.y / 12.0f);
    const float slope = Mathf::Clamp01((1.0f - v.normal.y) * 6.0f);
    const float patch = Mathf::PerlinNoise(v.position.x * 0.05f + 3.1f, v.position.z * 0.05f + 8.3f);
    Color c = Color::Lerp({0.92f, 1.0f, 0.9f}, {1.08f, 1.02f, 0.8f}, Mathf::Clamp01(crest + 0.4f * slope));
    c = Color::Lerp(c, {0.8f, 0.92f, 0.78f}, Mathf::Clamp01((0.45f - patch) * 3.0f));
    auto byte = [](float f) { return static_cast<std::uint8_t>(Mathf::Clamp01(f / 1.1f) * 255.0f); };
    v.colour = {byte(c.r), byte(c.g), byte(c.b), 255};
  }
  land.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(land));
}

void BuildTerrain() {
  GameObject* ground = CreateGameObject("Ground");
  const auto heights = LandHeights();
  ground->AddComponent<TerrainCollider>([&](TerrainCollider& c) { c.heights = heights; });
  // The worked ground is level: a slab under each flat area, flush with the terrain there, gives
  // what rests or tumbles on it the steady contact of a level floor rather than the triangles'.
  int n = 0;
  for (const farm_land::FlatArea& a : farm_land::kFlatAreas) {
    GameObject* slab = Child(*ground, "TanahRata_" + std::to_string(n++),
                             {(a.minX + a.maxX) / 2, -kSlabDepth / 2, (a.minZ + a.maxZ) / 2});
    slab->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = {a.maxX - a.minX, kSlabDepth, a.maxZ - a.minZ}; });
  }
  ground->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = LandMesh(*heights);
    m.texture = Textures::Get("grass");
    m.color = {1, 1, 1, 1};
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
}

// One side of the fence, from `from` to `to` on the ground: its posts and two rails in one mesh,
// and a wall of a collider along it.
void BuildFenceSide(GameObject& fence, const std::string& name, const Vector3& from, const Vector3& to) {
  const Vector3 along = to - from;
  const float length = along.magnitude();
  const int spans = std::max(1, static_cast<int>(std::round(length / kFenceSpan)));
  MeshBuilder b;
  b.SetColour({0.55f, 0.4f, 0.26f});
  for (int i = 0; i <= spans; ++i) {
    const Vector3 at = from + along * (static_cast<float>(i) / static_cast<float>(spans));
    const float y = farm_land::HeightAt(at.x, at.z);
    b.Append(*PropModels::FencePost(), MeshFrame{{at.x, y, at.z}, Quaternion::Euler(0, static_cast<float>(i * 23 % 11), 0)});
    if (i == spans) continue;
    const Vector3 next = from + along * (static_cast<float>(i + 1) / static_cast<float>(spans));
    const float yNext = farm_land::HeightAt(next.x, next.z);
    const Vector3 rail = Vector3(next.x, yNext, next.z) - Vector3(at.x, y, at.z);
    const Quaternion railTurn = Quaternion::FromToRotation(Vector3::right(), rail.normalized());
    for (const float h : {0.55f, 1.15f}) {
      b.Append(*PropModels::FenceRail(), MeshFrame{{at.x, y + h, at.z}, railTurn, {rail.magnitude(), 1, 1}});
    }
  }
  GameObject* side = Child(fence, name);
  side->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = b.Build(name);
    m.texture = Textures::Get("wood");
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
  GameObject* wall = Child(*side, name + "_Dinding", (from + to) * 0.5f);
  wall->transform().SetRotation(Quaternion::LookRotation(along.normalized()));
  wall->AddComponent<BoxCollider>([&](BoxCollider& c) {
    c.size = {0.3f, kFenceWallHeight + 4, length + 1};
    c.center = {0, kFenceWallHeight / 2 - 1, 0};
  });
}

void BuildFence() {
  using namespace farm_land;
  GameObject* fence = CreateGameObject("Pagar");
  const Vector3 a{kFenceMinX, 0, kFenceMinZ}, b{kFenceMaxX, 0, kFenceMinZ};
  const Vector3 c{kFenceMaxX, 0, kFenceMaxZ}, d{kFenceMinX, 0, kFenceMaxZ};
  BuildFenceSide(*fence, "PagarSelatan", a, b);
  BuildFenceSide(*fence, "PagarTimur", b, c);
  BuildFenceSide(*fence, "PagarUtara", c, d);
  BuildFenceSide(*fence, "PagarBarat", d, a);
}

// The woods past the fence: rows of tall trees on the rising ground, closing the view.
void BuildWoods() {
  using namespace farm_land;
  GameObject* woods = CreateGameObject("Hutan");
  RandomSource random(0x600Du);
  int n = 0;
  auto plant = [&](float x, float z) {
    x += random.Range(-2.5f, 2.5f);
    z += random.Range(-2.5f, 2.5f);
    const int shape = static_cast<int>(random.Range(0.0f, 2.999f));
    GameObject* tree = Child(*woods, "PohonHutan_" + std::to_string(n++), {x, HeightAt(x, z) - 0.3f, z});
    tree->transform().SetLocalEulerAngles({0, random.Range(0.0f, 360.0f), 0});
    tree->transform().SetLocalScale(Vector3::one() * random.Range(0.85f, 1.25f));
    tree->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
      m.mesh = PropModels::EdgeTree(shape);
      m.farMesh = PropModels::EdgeTree(shape, true);
      m.farDistance = kWoodsFarDistance;
      m.shadowCastingMode = ShadowCastingMode::Off;
    });
  };
  for (const float out : {7.0f, 15.0f, 26.0f}) {
    const float step = 9 + out * 0.3f;
    for (float x = kFenceMinX - out; x <= kFenceMaxX + out; x += step) {
      plant(x, kFenceMinZ - out);
      plant(x, kFenceMaxZ + out);
    }
    for (float z = kFenceMinZ - out + step; z < kFenceMaxZ + out; z += step) {
      plant(kFenceMinX - out, z);
      plant(kFenceMaxX + out, z);
    }
  }
}

}  // namespace

void BuildFarmGround() {
  BuildTerrain();
  BuildFence();
  BuildWoods();

  // Beside the start, clear of the path straight ahead.
  const Prop props[] = {
      {"Kotak Kayu", MeshShape::Box, {2, 0.25f, 2}, 0.5f, 3, {0.6f, 0.4f, 0.2f, 1}},
      {"Batu Kecil", MeshShape::Sphere, {-2, 0.15f, 2}, 0.3f, 2, {0.5f, 0.5f, 0.5f, 1}},
      {"Kelapa", MeshShape::Sphere, {2.5f, 0.12f, -1}, 0.24f, 1, {0.45f, 0.3f, 0.15f, 1}},
  };
  for (const Prop& p : props) PlaceProp(p);
}

}  // namespace palmgrove
