/*
 * Assembles a scene of scenery trees that a blast can swap for physical ones. The terrain holds
 * the tree list, TerrainTreeView draws it with StandingTree, and TreeExplosion is handed DeadTree
 * and BlastEffect as its templates. The templates build nothing here; their functions run when an
 * object is made from them.
 */
#include "game/content/tree_blast_scene.h"

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/render/terrain.h"
#include "game/content/builders.h"
#include "game/content/terrain_tree_view.h"
#include "game/extras/auto_hide.h"
#include "game/extras/fps_test.h"
#include "game/extras/terrain_quality_settings.h"
#include "game/extras/tree_explosion.h"

namespace palmgrove {

namespace {

constexpr float kTerrainSize = 120;  // m, square
constexpr int kTreesAcross = 20;     // 6 m apart

constexpr Color kBark{0.42f, 0.3f, 0.2f, 1};
constexpr Color kDeadBark{0.3f, 0.24f, 0.18f, 1};
constexpr Color kLeaves{0.2f, 0.5f, 0.2f, 1};

// Two meshes without collider or body, so the grid's 400 trees are scenery only. The root is at
// the foot of the trunk, as in DeadTree, so both stand right at the same ground point.
Template StandingTree() {
  return Template{"PohonTerrain", [](GameObject& root) {
                    AddMesh(root, MeshShape::Cylinder, kBark, {0.5f, 2, 0.5f}, {0, 2, 0});
                    AddMesh(root, MeshShape::Sphere, kLeaves, {3, 3, 3}, {0, 5, 0});
                  }};
}

Template DeadTree() {
  return Template{"PohonMati", [](GameObject& root) {
                    AddMesh(root, MeshShape::Cylinder, kDeadBark, {0.5f, 2, 0.5f}, {0, 2, 0});
                    // Fits the trunk mesh: 4 m tall about a centre 2 m up, so it reaches from the
                    // root to the top, with no crown.
                    root.AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
                      c.radius = 0.25f;
                      c.height = 4;
                      c.center = {0, 2, 0};
                    });
                    root.AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(200); });
                  }};
}

Template BlastEffect() {
  return Template{"Ledakan", [](GameObject& root) {
                    AddMesh(root, MeshShape::Sphere, {1, 0.6f, 0.1f, 0.8f}, {8, 8, 8}, {0, 2, 0});
                    // The flash is taken away by its own timer, so whatever makes it need not keep
                    // track of it.
                    root.AddComponent<AutoHide>([](AutoHide& a) { a.hideDelay = 0.4f; });
                  }};
}

// Positions are shares of the terrain's size, 0 to 1, not metres. The half step puts each tree in
// the middle of its cell: the first share is 0.5 / 20 = 0.025, 3 m in from the edge, and the last
// is 0.975, 3 m from the opposite one.
std::vector<TreeInstance> TreeGrid() {
  std::vector<TreeInstance> trees;
  for (int i = 0; i < kTreesAcross; ++i) {
    for (int j = 0; j < kTreesAcross; ++j) {
      const float u = (static_cast<float>(i) + 0.5f) / kTreesAcross;
      const float v = (static_cast<float>(j) + 0.5f) / kTreesAcross;
      trees.push_back(TreeInstance{{u, 0, v}});
    }
  }
  return trees;
}

}  // namespace

void BuildTreeBlastScene() {
  GameObject* camera = CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  // TerrainTreeView measures its tree distance from this camera, about 83 m from the centre (45
  // up, 70 back); a tree distance of 60 would leave the middle bare.
  camera->transform().SetPosition({0, 45, -70});
  camera->transform().LookAt({0, 0, 0});
  camera->AddComponent<Camera>();
  CreateGameObject("Matahari")->AddComponent<Light>();

  GameObject* ground = CreateGameObject("Terrain");
  // A terrain spreads from its corner, so half its size is taken off to bring its middle to the
  // world's origin, where the camera looks.
  ground->transform().SetPosition({-kTerrainSize / 2, 0, -kTerrainSize / 2});
  // The centre lies half the thickness down, which puts the top at y = 0, level with the feet of
  // the trees and the top of the drawn ground.
  ground->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = {kTerrainSize, 1, kTerrainSize};
    c.center = {kTerrainSize / 2, -0.5f, kTerrainSize / 2};
  });
  AddMesh(*ground, MeshShape::Box, {0.36f, 0.55f, 0.25f, 1}, {kTerrainSize, 0.1f, kTerrainSize},
          {kTerrainSize / 2, -0.05f, kTerrainSize / 2});
  auto* terrain = ground->AddComponent<Terrain>([](Terrain& t) { t.size = {kTerrainSize, 30, kTerrainSize}; });
  terrain->SetTreeInstances(TreeGrid());
  // The view is given no terrain, so it must sit on the same object as the Terrain to find it.
  ground->AddComponent<TerrainTreeView>([](TerrainTreeView& v) { v.treeTemplate = StandingTree(); });
  ground->AddComponent<TerrainQualitySettings>();

  // A developer's scene: the frame cap lifted after 3 s, whatever the settings say.
  CreateGameObject("FPS_Test")->AddComponent<FPS_Test>();
  CreateGameObject("TreeExplosion")->AddComponent<TreeExplosion>([](TreeExplosion& e) {
    e.DeadReplace = DeadTree();
    e.Explosion = BlastEffect();
  });
}

}  // namespace palmgrove
