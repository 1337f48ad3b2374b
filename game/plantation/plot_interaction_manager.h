#pragma once
// The scene's tap handler for planting. In plant mode a tap sends a ray from the centre of the
// screen; the plot that was hit, or else the nearest empty plot close to the hit point, gets
// the tap. Plots are looked up through a grid of square cells, so a tap that misses every plot
// looks at the plots of nine cells only.

#include <compare>
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlotBehavior;

class PlotInteractionManager : public Behaviour {
 public:
  float maxInteractionDistance = 100;  // m: length of the tap ray
  float plotSearchRadius = 2;          // m: a plot is near a hit point when strictly closer
  bool useSpatialGrid = true;
  float gridCellSize = 5;  // m
  bool showDebug = false;
  bool showDebugRaycast = false;  // editor view only

  static PlotInteractionManager* Instance() { return instance_.get(); }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  void RegisterPlot(PlotBehavior* plot);
  void UnregisterPlot(PlotBehavior* plot);
  void RebuildSpatialGrid();

  // The nearest plot without a tree strictly within plotSearchRadius of `point`; the first
  // met wins a tie (cells dx outer, dz inner, then registration order).
  PlotBehavior* FindNearestEmptyPlot(const Vector3& point) const;
  std::size_t PlotCount() const { return allPlots.size(); }
  std::size_t CellCount() const { return spatialGrid.size(); }

 private:
  struct Cell {
    std::int64_t x = 0;
    std::int64_t z = 0;
    auto operator<=>(const Cell&) const = default;
  };
  Cell CellOf(const Vector3& position) const;
  void HandleTap();
  void AddToCell(PlotBehavior* plot);

  Ref<Camera> mainCamera;
  std::map<Cell, std::vector<Ref<PlotBehavior>>> spatialGrid;
  std::vector<Ref<PlotBehavior>> allPlots;  // registration order
  static inline Ref<PlotInteractionManager> instance_;
};

}  // namespace palmgrove
