/*
 * Keeps one surface and a record of standing obstacles in step. An obstacle change goes into the
 * record first, then to the surface if there is one; Install replays the record onto a new
 * surface, whether given ready or made by the builder inside mesh(). BeginFrame and Flush let the
 * surface carve what was queued.
 */
#include "engine/navigation/navigation_system.h"

#include <utility>

namespace engine {

NavigationSystem* NavigationSystem::Current() {
  if (!Runtime::HasCurrent()) return nullptr;
  return &Runtime::Current().System<NavigationSystem>();
}

void NavigationSystem::BeginFrame() {
  // Reads `mesh_` and not mesh(), so that a frame starting never sets off the build.
  if (mesh_ && !mesh_->upToDate()) mesh_->Update(updateBudgetSeconds);
}

void NavigationSystem::Install(std::shared_ptr<NavigationMesh> mesh) {
  mesh_ = std::move(mesh);
  if (!mesh_) return;
  for (const auto& [id, shape] : obstacles_) mesh_->AddObstacle(id, shape);
}

void NavigationSystem::SetMesh(std::shared_ptr<NavigationMesh> mesh) {
  build_ = nullptr;
  // Forgets the owner too, so a later ClearMeshBuilder from it leaves this surface alone.
  builderOwner_ = nullptr;
  Install(std::move(mesh));
}

void NavigationSystem::SetMeshBuilder(const void* owner, Builder build) {
  mesh_.reset();
  build_ = std::move(build);
  builderOwner_ = owner;
}

void NavigationSystem::ClearMeshBuilder(const void* owner) {
  if (owner != builderOwner_) return;
  mesh_.reset();
  build_ = nullptr;
  builderOwner_ = nullptr;
}

NavigationMesh* NavigationSystem::mesh() {
  if (!mesh_ && build_) {
    // Built once: a builder that fails leaves the scene without a surface rather than trying
    // again at every request.
    const Builder build = std::exchange(build_, nullptr);
    Install(build());
  }
  return mesh_.get();
}

NavObstacleId NavigationSystem::AddObstacle(const NavObstacleShape& shape) {
  const NavObstacleId id = nextObstacle_++;
  obstacles_.emplace(id, shape);
  if (mesh_) mesh_->AddObstacle(id, shape);
  return id;
}

void NavigationSystem::RemoveObstacle(NavObstacleId id) {
  if (obstacles_.erase(id) == 0) return;
  if (mesh_) mesh_->RemoveObstacle(id);
}

void NavigationSystem::Flush() {
  if (NavigationMesh* surface = mesh()) surface->Update(-1);
}

}  // namespace engine
