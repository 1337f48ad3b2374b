// The farm's developer tools: the time speed-up (Ctrl+T), the profiler's memory limit, the terrain's detail by the quality level, and the plot grid tool
// with the temporary palms (Ctrl+G, Ctrl+P) on a spare patch of land behind the start.

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/terrain.h"
#include "game/content/builders.h"
#include "game/content/developer_keys.h"
#include "game/content/farm_land.h"
#include "game/content/farm_scene.h"
#include "game/extras/cheat_manager.h"
#include "game/extras/profiler_manager.h"
#include "game/extras/terrain_quality_settings.h"
#include "game/plantation/auto_plant_all_plots_temp.h"
#include "game/plantation/grid_editor_tool.h"

namespace palmgrove {

namespace {
// Behind the start and left of it, clear of the field, the well, the cars and the road.
// On the level ground of the start, behind and left of it, clear of the field, the well and the cars.
constexpr Vector3 kPlotGridCorner{-28, 0, -21};
}  // namespace

void BuildFarmDeveloperTools() {
  GameObject* developer = CreateGameObject("DeveloperTools");
  auto* profiler = developer->AddComponent<ProfilerManager>();
  // The time speed-up outlives the farm: its own object, kept across scene loads.
  if (!CheatManager::Instance()) CreateGameObject("CheatManager")->AddComponent<CheatManager>();

  // The farm's ground as a terrain, from its corner, for the detail distances the quality level sets.
  const Vector3 corner{farm_land::kLandMinX, 0, farm_land::kLandMinZ};
  GameObject* ground = GameObject::Find("Ground");
  GameObject* terrainObject = ground ? Child(*ground, "Terrain", corner) : CreateGameObject("Terrain");
  if (!ground) terrainObject->transform().SetPosition(corner);
  terrainObject->AddComponent<Terrain>([](Terrain& t) {
    t.size = {farm_land::kLandMaxX - farm_land::kLandMinX, 30, farm_land::kLandMaxZ - farm_land::kLandMinZ};
  });
  terrainObject->AddComponent<TerrainQualitySettings>();

  GameObject* grid = CreateGameObject("PlotGridTool");
  grid->transform().SetPosition(kPlotGridCorner);
  auto* tool = grid->AddComponent<GridEditorTool>([](GridEditorTool& g) {
    g.rows = 3;
    g.columns = 4;
    g.startingPlotId = 101;
    g.plotPrefab = FarmPlotTemplate();
  });
  auto* filler = grid->AddComponent<AutoPlantAllPlotsTemp>([](AutoPlantAllPlotsTemp& a) { a.runOnStart = false; });
  developer->AddComponent<DeveloperKeys>([&](DeveloperKeys& k) {
    k.gridTool = tool;
    k.tempTrees = filler;
    k.profiler = profiler;
  });
}

}  // namespace palmgrove
