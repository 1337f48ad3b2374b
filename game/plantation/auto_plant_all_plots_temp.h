#pragma once
// Fills every empty plot of the scene with a temporary palm (marked TempPalmTreeMarker) that
// grows like a real one but is never saved and leaves its plot empty for planting. It runs on
// its first frame (by default) or when a developer asks (Ctrl+J on the farm), creating at most
// ten trees a frame.

#include <string>
#include <unordered_set>

#include "engine/core/behaviour.h"
#include "engine/routines/routine.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlotBehavior;

class AutoPlantAllPlotsTemp : public Behaviour {
 public:
  bool runOnStart = true;
  float startDelaySeconds = 0;  // 0: wait one frame
  bool usePlotSpawnOffset = true;
  bool parentToPlot = true;
  bool hidePlotVisual = true;
  bool removeSaveableComponent = true;
  bool forceWatered = true;
  bool skipSeedlingPhase = true;
  bool startGrowth = true;
  bool showDebug = true;

  static constexpr int kTreesPerFrame = 10;

  void Start() override;
  // "Spawn Temporary Trees": starts the filling.
  void SpawnNow();

 private:
  Routine SpawnRoutine();
  // Whether the plot holds a palm already, real or temporary.
  static bool HoldsTree(const PlotBehavior& plot, const std::unordered_set<std::string>& temporaryNames);
  void SpawnOn(PlotBehavior& plot);
};

}  // namespace palmgrove
