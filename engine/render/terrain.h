#pragma once
// A terrain: the ground of a scene, with the distances its level of detail is tuned by and its
// trees, each placed by a position normalised to the terrain's size (0..1 on every axis) from
// the terrain's corner at its object's position. The active terrain is the first enabled one on
// an active object.

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"

namespace engine {

struct TreeInstance {
  Vector3 position;  // normalised to the terrain's size
  float widthScale = 1;
  float heightScale = 1;
  int prototypeIndex = 0;
};

class Terrain : public Behaviour {
 public:
  Vector3 size{100, 30, 100};  // metres along X, height, along Z

  // Level of detail.
  float treeDistance = 5000;          // m: no trees beyond
  float treeBillboardDistance = 50;   // m: trees beyond drawn as flat billboards
  float treeCrossFadeLength = 5;      // m: the fade from mesh to billboard
  int treeMaximumFullLODCount = 50;   // trees drawn as full meshes at most
  float detailObjectDistance = 80;    // m: grass and small details
  float heightmapPixelError = 5;      // pixels of error the ground's mesh may show
  int heightmapMaximumLOD = 0;        // coarsest detail reduction of the ground's mesh
  float basemapDistance = 1000;       // m: the ground's full-resolution textures

  static Terrain* activeTerrain();

  const std::vector<TreeInstance>& treeInstances() const { return trees_; }
  void SetTreeInstances(std::vector<TreeInstance> trees) {
    trees_ = std::move(trees);
    ++treesVersion_;
  }
  // Changes every time the trees are set, for what draws them.
  std::uint64_t treesVersion() const { return treesVersion_; }
  // A tree's place in the world.
  Vector3 TreeWorldPosition(const TreeInstance& tree) const;

 private:
  std::vector<TreeInstance> trees_;
  std::uint64_t treesVersion_ = 0;
};

}  // namespace engine
