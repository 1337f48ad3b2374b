#pragma once
// The runtime's navigation: the surface agents walk and the obstacles carved out of it. Carving
// obstacles are kept here, so that a surface put in place later (or a new one) carves every
// obstacle that stands. A surface may be given ready or as a builder that runs on first use: a
// scene pays for its navigation mesh only once an agent asks for a path.
//
// At the start of every frame the surface carves queued obstacle changes in, within a time
// budget, so that a field of obstacles destroyed at once spreads its tile rebuilds over frames.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "engine/core/runtime.h"
#include "engine/navigation/navigation_mesh.h"

namespace engine {

class NavigationSystem final : public RuntimeSystem {
 public:
  using Builder = std::function<std::shared_ptr<NavigationMesh>()>;

  explicit NavigationSystem(Runtime& /*runtime*/) {}

  void BeginFrame() override;

  // Puts a surface in place (none: agents find no paths); every standing obstacle is carved in.
  void SetMesh(std::shared_ptr<NavigationMesh> mesh);
  // A surface made by `build` when first asked for. `owner` tells this builder apart, so that
  // only its owner takes it back.
  void SetMeshBuilder(const void* owner, Builder build);
  // Takes the surface back when `owner` set it with its builder.
  void ClearMeshBuilder(const void* owner);
  // The surface, built now when its builder has not run yet; null when there is none.
  NavigationMesh* mesh();
  // Whether a surface exists or waits to be built.
  bool hasMesh() const { return mesh_ || build_; }

  NavObstacleId AddObstacle(const NavObstacleShape& shape);
  void RemoveObstacle(NavObstacleId id);
  std::size_t obstacleCount() const { return obstacles_.size(); }

  // Carves every queued change in now (tests, and the start-up of a benchmark).
  void Flush();

  double updateBudgetSeconds = 0.002;  // work per frame on queued obstacle changes

  // The runtime's navigation, made on first use; null where no runtime runs.
  static NavigationSystem* Current();

 private:
  void Install(std::shared_ptr<NavigationMesh> mesh);

  std::shared_ptr<NavigationMesh> mesh_;
  Builder build_;
  const void* builderOwner_ = nullptr;
  std::map<NavObstacleId, NavObstacleShape> obstacles_;
  NavObstacleId nextObstacle_ = 1;
};

}  // namespace engine
