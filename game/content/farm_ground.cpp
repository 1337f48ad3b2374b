// The land itself: a flat field with its ground collider, and a few loose props near the
// player's start that can be picked up, carried and thrown.

#include <string>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/farm_scene.h"
#include "game/player/interactable_data.h"
#include "game/player/pickable_object.h"

namespace palmgrove {

namespace {
constexpr float kFieldSize = 400;  // m; the unit plane is 10 m wide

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
}  // namespace

void BuildFarmGround() {
  GameObject* ground = CreateGameObject("Ground");
  ground->AddComponent<GroundCollider>();
  ground->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.shape = MeshShape::Plane;
    m.size = {kFieldSize / 10, 1, kFieldSize / 10};
    m.color = {0.36f, 0.55f, 0.25f, 1};
    m.shadowCastingMode = ShadowCastingMode::Off;
  });

  // Beside the start, clear of the path straight ahead.
  const Prop props[] = {
      {"Kotak Kayu", MeshShape::Box, {2, 0.25f, 2}, 0.5f, 3, {0.6f, 0.4f, 0.2f, 1}},
      {"Batu Kecil", MeshShape::Sphere, {-2, 0.15f, 2}, 0.3f, 2, {0.5f, 0.5f, 0.5f, 1}},
      {"Kelapa", MeshShape::Sphere, {2.5f, 0.12f, -1}, 0.24f, 1, {0.45f, 0.3f, 0.15f, 1}},
  };
  for (const Prop& p : props) PlaceProp(p);
}

}  // namespace palmgrove
