/*
 * Supplies the navigation system with a function that builds a mesh for a box around this object.
 * Awake registers it under this component's pointer and OnDestroy clears it with the same key. The
 * settings are read whenever the builder runs, not captured at registration.
 */
#include "engine/navigation/nav_mesh_surface.h"

#include "engine/core/game_object.h"
#include "engine/navigation/navigation_system.h"

namespace engine {

std::shared_ptr<NavigationMesh> NavMeshSurface::BuildMesh() const {
  // Only the object's position places the box; its rotation and scale have no effect. A middle of
  // 5 and a size of 10 span 0 to 10 on that axis.
  const Vector3 middle = transform().position() + center;
  const Vector3 half = size / 2;
  RecastSettings settings;
  settings.boundsMin = middle - half;
  settings.boundsMax = middle + half;
  settings.cellSize = cellSize;
  settings.tileCells = tileCells;
  settings.agentRadius = agentRadius;
  settings.agentHeight = agentHeight;
  settings.agentMaxClimb = agentMaxClimb;
  settings.agentMaxSlope = agentMaxSlope;
  const float flat = transform().position().y;
  const auto height = heightAt;
  const NavMeshGeometry ground =
      HeightGridGeometry(settings.boundsMin, settings.boundsMax, sampleSpacing,
                         [&height, flat](float x, float z) { return height ? height(x, z) : flat; });
  return RecastNavigationMesh::Build(ground, settings);
}

void NavMeshSurface::Awake() {
  NavigationSystem* navigation = NavigationSystem::Current();
  if (!navigation) return;
  // The builder holds a Ref and tests it on each call, returning no mesh when it yields null.
  const Ref<NavMeshSurface> self(this);
  navigation->SetMeshBuilder(this, [self]() -> std::shared_ptr<NavigationMesh> {
    const NavMeshSurface* surface = self.get();
    return surface ? surface->BuildMesh() : nullptr;
  });
}

void NavMeshSurface::OnDestroy() {
  if (!Runtime::HasCurrent()) return;
  if (auto* navigation = Runtime::Current().FindSystem<NavigationSystem>()) navigation->ClearMeshBuilder(this);
}

}  // namespace engine
