#pragma once
// The unit meshes the mesh renderers name, as position and normal triangles.

#include <vector>

#include "engine/render/renderers.h"

namespace engine {

struct MeshVertex {
  float px, py, pz;
  float nx, ny, nz;
};

// Triangles (three vertices each) of the unit shape: a 1 m box, a 1 m-diameter sphere,
// cylinder and capsule 2 m tall along Y, a 10 m plane facing up, a cone 1 m wide and 1 m tall
// (base below, apex above the centre). A flat square 1 m wide facing -Z serves the sprites.
std::vector<MeshVertex> BuildUnitMesh(MeshShape shape);
std::vector<MeshVertex> BuildSpriteQuad();

}  // namespace engine
