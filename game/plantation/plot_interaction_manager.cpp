/*
 * Keeps the plots in a flat list and, when the grid is on, also in a map from square cells to
 * plots, and uses them to turn a tap into a call on one plot. Start fetches the camera and then
 * fills both from the scene, while the registration calls add and remove single plots. Update
 * passes a tap to HandleTap, which searches for a plot only when the object that was hit is not
 * itself one.
 */
#include "game/plantation/plot_interaction_manager.h"

#include <algorithm>
#include <iterator>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/screen.h"
#include "engine/text/format.h"
#include "game/core/single_instance.h"
#include "game/plantation/planting_area_checker.h"
#include "game/plantation/plot_behavior.h"
#include "game/player/player_mode_manager.h"
#include "game/tools/tool_tap.h"

namespace palmgrove {

namespace {
constexpr float kSmallestCell = 0.01f;  // m; a zero cell size would divide by zero

bool Holds(const std::vector<Ref<PlotBehavior>>& list, const PlotBehavior* plot) {
  return std::any_of(list.begin(), list.end(), [plot](const Ref<PlotBehavior>& r) { return r.get() == plot; });
}

// Removes `plot` and any plot that no longer exists.
bool Remove(std::vector<Ref<PlotBehavior>>& list, const PlotBehavior* plot) {
  return std::erase_if(list, [plot](const Ref<PlotBehavior>& r) { return !r || r.get() == plot; }) > 0;
}
}  // namespace

void PlotInteractionManager::Awake() {
  // A manager that fails to register is switched off, since two running managers would both handle
  // the same tap.
  if (!RegisterSingleInstance(instance_, *this)) SetEnabled(false);
}

void PlotInteractionManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void PlotInteractionManager::Start() {
  mainCamera = Camera::main();
  if (!mainCamera) {
    Log::Error("[PlotInteractionManager] Main Camera tidak ditemukan!");
    return;
  }
  RebuildSpatialGrid();
}

PlotInteractionManager::Cell PlotInteractionManager::CellOf(const Vector3& position) const {
  const float size = std::max(gridCellSize, kSmallestCell);
  return Cell{Mathf::FloorToInt(position.x / size), Mathf::FloorToInt(position.z / size)};
}

// --- registration --------------------------------------------------------------------------

void PlotInteractionManager::RegisterPlot(PlotBehavior* plot) {
  if (!plot) return;
  if (!Holds(allPlots, plot)) allPlots.emplace_back(plot);
  if (useSpatialGrid) AddToCell(plot);
}

void PlotInteractionManager::AddToCell(PlotBehavior* plot) {
  std::vector<Ref<PlotBehavior>>& cell = spatialGrid[CellOf(plot->transform().position())];
  if (!Holds(cell, plot)) cell.emplace_back(plot);
}

void PlotInteractionManager::UnregisterPlot(PlotBehavior* plot) {
  if (!plot) return;
  Remove(allPlots, plot);
  if (!useSpatialGrid) return;
  const auto current = spatialGrid.find(CellOf(plot->transform().position()));
  if (current != spatialGrid.end() && Remove(current->second, plot)) {
    if (current->second.empty()) spatialGrid.erase(current);
    return;
  }
  // The plot moved since it registered: it sits in the list of the cell it was in then.
  for (auto cell = spatialGrid.begin(); cell != spatialGrid.end();) {
    Remove(cell->second, plot);
    cell = cell->second.empty() ? spatialGrid.erase(cell) : std::next(cell);
  }
}

void PlotInteractionManager::RebuildSpatialGrid() {
  if (!useSpatialGrid) return;
  // Both containers start empty, so plots that registered before Start are not listed twice and
  // the flat list needs no Holds check.
  allPlots.clear();
  spatialGrid.clear();
  for (PlotBehavior* plot : FindObjectsOfType<PlotBehavior>()) {
    allPlots.emplace_back(plot);
    AddToCell(plot);
  }
  if (showDebug) {
    Log::Info(Format("[PlotInteractionManager] Spatial Grid built: {0} plots in {1} cells", allPlots.size(),
                     spatialGrid.size()));
  }
}

// --- taps ----------------------------------------------------------------------------------

void PlotInteractionManager::Update() {
  if (ToolTappedThisFrame()) HandleTap();
}

void PlotInteractionManager::HandleTap() {
  const PlayerModeManager* modes = PlayerModeManager::Instance();
  const Camera* cam = mainCamera.get();
  if (!modes || !modes->IsPlantMode() || !cam) return;
  const Ray ray = cam->ScreenPointToRay(
      {static_cast<float>(Screen::width()) * 0.5f, static_cast<float>(Screen::height()) * 0.5f, 0});
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, maxInteractionDistance, LayerMask::All()) || !hit.collider) return;
  if (showDebug) {
    Log::Info(Format("[PlotInteractionManager] Raycast hit: {0} at {1}", hit.collider->gameObject().name,
                     PositionText(hit.point)));
  }
  // A plot that is hit directly gets the tap even if it has a tree; the search, which skips plots
  // with trees, serves hits on other objects.
  PlotBehavior* plot = hit.collider->GetComponent<PlotBehavior>();
  if (!plot) plot = FindNearestEmptyPlot(hit.point);
  if (!plot) {
    if (showDebug) Log::Info("[PlotInteractionManager] Tidak ada plot di area hit point");
    return;
  }
  plot->TryInteractFromManager(hit.point);
}

PlotBehavior* PlotInteractionManager::FindNearestEmptyPlot(const Vector3& point) const {
  PlotBehavior* nearest = nullptr;
  // The limit starts at the radius and shrinks with each nearer plot: from 2, plots at 1.5 and
  // then 0.8 win in turn. The distance includes height, although the cells ignore it.
  float best = plotSearchRadius;
  const auto consider = [&](const Ref<PlotBehavior>& ref) {
    PlotBehavior* plot = ref.get();
    if (!plot || plot->HasTree()) return;
    const float distance = Vector3::Distance(plot->transform().position(), point);
    if (distance < best) {
      best = distance;
      nearest = plot;
    }
  };
  if (!useSpatialGrid) {
    for (const Ref<PlotBehavior>& plot : allPlots) consider(plot);
    return nearest;
  }
  const Cell centre = CellOf(point);
  // A plot within one cell size of the point lies in the point's own cell or one of the eight
  // around it. Nine cells are therefore enough while plotSearchRadius is at most gridCellSize, as
  // with 2 and 5; a larger radius needs a wider loop.
  for (std::int64_t dx = -1; dx <= 1; ++dx) {
    for (std::int64_t dz = -1; dz <= 1; ++dz) {
      const auto cell = spatialGrid.find(Cell{centre.x + dx, centre.z + dz});
      if (cell == spatialGrid.end()) continue;
      for (const Ref<PlotBehavior>& plot : cell->second) consider(plot);
    }
  }
  return nearest;
}

}  // namespace palmgrove
