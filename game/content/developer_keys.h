#pragma once
// The farm's developer keys for the plantation's authoring tools: Ctrl+G lays out the plot grid
// again, Ctrl+P fills every empty plot with a temporary palm.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/engine_aliases.h"
#include "game/plantation/auto_plant_all_plots_temp.h"
#include "game/plantation/grid_editor_tool.h"

namespace palmgrove {

class DeveloperKeys : public Behaviour {
 public:
  Ref<GridEditorTool> gridTool;
  Ref<AutoPlantAllPlotsTemp> tempTrees;

  void Update() override;
};

}  // namespace palmgrove
