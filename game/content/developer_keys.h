#pragma once
// The farm's developer keys: Ctrl+G lays out the plot grid again, Ctrl+P fills every empty plot
// with a temporary palm, F9 starts and stops the frame profiler's recording.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "game/engine_aliases.h"
#include "game/extras/profiler_manager.h"
#include "game/plantation/auto_plant_all_plots_temp.h"
#include "game/plantation/grid_editor_tool.h"

namespace palmgrove {

class DeveloperKeys : public Behaviour {
 public:
  Ref<GridEditorTool> gridTool;
  Ref<AutoPlantAllPlotsTemp> tempTrees;
  Ref<ProfilerManager> profiler;

  void Update() override;
};

}  // namespace palmgrove
