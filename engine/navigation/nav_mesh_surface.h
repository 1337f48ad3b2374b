#pragma once
// The walkable ground of a scene as a navigation mesh: a box around the object (its `center`
// and `size`) whose ground heights `heightAt` gives, built with Recast for agents of the given
// size, and put in place as the runtime's navigation surface. The mesh is built when an agent
// first asks for a path, not when the scene loads, so a scene pays for it only when it is used.

#include <functional>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/navigation/recast_navigation_mesh.h"

namespace engine {

class NavMeshSurface : public Behaviour {
 public:
  Vector3 center{};                // of the box, from the object
  Vector3 size{100, 10, 100};      // of the box; its height bounds the ground's heights
  float sampleSpacing = 1;         // m between ground heights sampled
  // The ground's height over a world point (x, z); flat at the object's height when empty.
  std::function<float(float x, float z)> heightAt;
  float agentRadius = 0.3f;
  float agentHeight = 1.0f;
  float agentMaxClimb = 0.3f;
  float agentMaxSlope = 45;  // degrees
  float cellSize = 0.2f;
  int tileCells = 48;

  void Awake() override;
  void OnDestroy() override;

  // Builds the mesh from the fields as they are now.
  std::shared_ptr<NavigationMesh> BuildMesh() const;
};

}  // namespace engine
