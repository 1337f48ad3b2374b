// The rat that steals loose bunches, its burrow at the west edge of the planted field, and the
// navigation mesh of the ground it runs on (the obstacles carve themselves into it).

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "engine/navigation/nav_mesh_surface.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/plantation/tikus_hama.h"

namespace palmgrove {

namespace {

constexpr Color kFurBrown{0.35f, 0.27f, 0.22f, 1};
constexpr Color kTailPink{0.75f, 0.55f, 0.5f, 1};
// West of the plots, a little beyond the field's edge.
constexpr Vector3 kBurrow{farm_field::kCorner.x - 7, 0, farm_field::kCorner.z + 9};
// The ground the rat may walk: the planted field, the burrow and the start, not the whole land.
constexpr Vector3 kWalkCentre{-4, 0, 14};
constexpr Vector3 kWalkSize{70, 6, 60};

void BuildRatBody(GameObject& rat) {
  GameObject* model = Child(rat, "Model");
  AddMesh(*model, MeshShape::Sphere, kFurBrown, {0.22f, 0.16f, 0.36f}, {0, 0.09f, 0});
  AddMesh(*model, MeshShape::Sphere, kFurBrown, {0.12f, 0.11f, 0.14f}, {0, 0.12f, 0.21f});
  GameObject* tail = Child(*model, "Ekor", {0, 0.06f, -0.3f});
  tail->transform().SetLocalEulerAngles({80, 0, 0});
  AddMesh(*tail, MeshShape::Cylinder, kTailPink, {0.025f, 0.15f, 0.025f});
  auto* animator = model->AddComponent<Animator>();
  animator->AddState("Idle", 1, true);
  animator->AddState("Run", 0.4f, true);
}

}  // namespace

void BuildFarmRats() {
  GameObject* ground = CreateGameObject("NavMeshTanah");
  ground->transform().SetPosition(kWalkCentre);
  ground->AddComponent<NavMeshSurface>([](NavMeshSurface& s) {
    s.size = kWalkSize;
    s.agentRadius = 0.2f;
    s.agentHeight = 0.4f;
    s.cellSize = 0.25f;
  });

  GameObject* burrow = CreateGameObject("SarangTikus");
  burrow->transform().SetPosition(kBurrow);
  AddMesh(*burrow, MeshShape::Sphere, {0.25f, 0.2f, 0.15f, 1}, {0.8f, 0.3f, 0.8f});

  GameObject* rat = CreateGameObject("Tikus");
  rat->transform().SetPosition(kBurrow);
  BuildRatBody(*rat);
  // Long along its back, and a little fuller than the body, so a blow at the ground finds it.
  rat->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
    c.radius = 0.16f;
    c.height = 0.55f;
    c.direction = 2;
    c.center = {0, 0.15f, 0};
  });
  rat->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetIsKinematic(true); });
  rat->AddComponent<NavMeshAgent>();
  GameObject* carry = Child(*rat, "CarryPoint", {0, 0.25f, 0});
  rat->AddComponent<TikusHama>([&](TikusHama& t) {
    t.escapePoint = &burrow->transform();
    t.carryPoint = &carry->transform();
  });
}

}  // namespace palmgrove
