/*
 * Polls the developer shortcuts each frame and calls the matching tool when its reference is set.
 */
#include "game/content/developer_keys.h"

#include "engine/input/input_system.h"
#include "engine/profiling/profiler.h"

namespace palmgrove {

void DeveloperKeys::Update() {
  // Tested before the Ctrl check below, so F9 works with or without Ctrl.
  if (Input::GetKeyDown(KeyCode::F9)) {
    if (const ProfilerManager* manager = profiler.get()) {
      // Reads the profiler's own state, so no separate flag can drift from it.
      if (Runtime::Current().System<Profiler>().enabled()) {
        ProfilerManager::DisableProfiler();
      } else {
        ProfilerManager::EnableProfilerSafe(manager->maxProfilerMemoryMB);
      }
    }
  }
  if (!Input::GetKey(KeyCode::LeftControl) && !Input::GetKey(KeyCode::RightControl)) return;
  if (Input::GetKeyDown(KeyCode::G)) {
    if (GridEditorTool* tool = gridTool.get()) tool->GenerateGrid();
  }
  if (Input::GetKeyDown(KeyCode::P)) {
    if (AutoPlantAllPlotsTemp* filler = tempTrees.get()) filler->SpawnNow();
  }
}

}  // namespace palmgrove
