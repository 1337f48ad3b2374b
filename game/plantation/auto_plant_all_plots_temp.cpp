/*
 * Goes over the scene's plots once, in a coroutine, and puts a marked palm on each plot that has a
 * prefab and holds no tree. SpawnRoutine first gathers the plots and the names of the temporary
 * trees already present; HoldsTree then decides per plot and SpawnOn builds and sets up the palm.
 * The name set grows as palms are made, so it also covers those of the current run. Work is spread
 * over frames, which is why plots are held as Ref and looked up again at their turn.
 */
#include "game/plantation/auto_plant_all_plots_temp.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_lod.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/plot_behavior.h"
#include "game/plantation/temp_palm_tree_marker.h"

namespace palmgrove {

namespace {
// The name doubles as a lookup key: SpawnOn gives it to the tree and HoldsTree searches for it, so
// both must build it here. Plot "A3" gives "TempTree_A3"; plots sharing an id count as one, and
// the second is skipped.
std::string TempTreeName(const PlotBehavior& plot) { return "TempTree_" + plot.plotId; }
}  // namespace

void AutoPlantAllPlotsTemp::Start() {
  if (runOnStart) SpawnNow();
}

void AutoPlantAllPlotsTemp::SpawnNow() { StartCoroutine(SpawnRoutine()); }

bool AutoPlantAllPlotsTemp::HoldsTree(const PlotBehavior& plot, const std::unordered_set<std::string>& temporaryNames) {
  if (plot.HasTree()) return true;
  const GameObject& go = plot.gameObject();
  if (!go.GetComponentsInChildren<PalmTreeSaveable>(true).empty()) return true;
  if (!go.GetComponentsInChildren<TempPalmTreeMarker>(true).empty()) return true;
  // A temporary tree made without the plot as its parent is known by its name.
  return temporaryNames.contains(TempTreeName(plot));
}

Routine AutoPlantAllPlotsTemp::SpawnRoutine() {
  // A negative delay also takes the one-frame branch. The plots and markers are gathered only
  // after the wait, so objects created during it are seen.
  if (startDelaySeconds > 0) {
    co_await WaitForSeconds{startDelaySeconds};
  } else {
    co_await NextFrame{};
  }
  std::vector<Ref<PlotBehavior>> plots;
  for (PlotBehavior* plot : FindObjectsOfType<PlotBehavior>()) plots.emplace_back(plot);
  std::unordered_set<std::string> temporaryNames;
  for (const TempPalmTreeMarker* marker : FindObjectsOfType<TempPalmTreeMarker>(true)) {
    temporaryNames.insert(marker->gameObject().name);
  }

  int spawned = 0;
  int skipped = 0;
  for (const Ref<PlotBehavior>& ref : plots) {
    PlotBehavior* plot = ref.get();
    if (!plot) continue;  // gone while the filling waited a frame
    if (HoldsTree(*plot, temporaryNames)) {
      ++skipped;
      continue;
    }
    if (!plot->treePrefab) {
      ++skipped;
      // Logged whatever showDebug says, unlike the summary at the end.
      Log::Warning("[AutoPlantAllPlotsTemp] " + plot->plotId + ": treePrefab not assigned, skipped.");
      continue;
    }
    SpawnOn(*plot);
    temporaryNames.insert(TempTreeName(*plot));
    ++spawned;
    // Only created trees count towards the pause: 25 of them give way after the 10th and the 20th,
    // while skipped plots cost no frame.
    if (spawned % kTreesPerFrame == 0) co_await NextFrame{};
  }
  if (showDebug) {
    Log::Info(Format("[AutoPlantAllPlotsTemp] Spawned {0} temporary trees, skipped {1} plots.", spawned, skipped));
  }
}

void AutoPlantAllPlotsTemp::SpawnOn(PlotBehavior& plot) {
  Transform& at = plot.transform();
  // The offset is added as it stands, not turned with the plot: position (10, 0, 5) and offset (0,
  // 0.5, 0) give (10, 0.5, 5).
  const Vector3 position = at.position() + (usePlotSpawnOffset ? plot.spawnOffset : Vector3::zero());
  GameObject* tree = Instantiate(plot.treePrefab, position, at.rotation(), parentToPlot ? &at : nullptr);
  tree->name = TempTreeName(plot);
  tree->AddComponent<TempPalmTreeMarker>();
  if (!tree->GetComponent<PalmTreeLOD>()) tree->AddComponent<PalmTreeLOD>();
  if (removeSaveableComponent) {
    if (PalmTreeSaveable* saveable = tree->GetComponent<PalmTreeSaveable>()) Destroy(saveable);
  }
  if (hidePlotVisual) {
    if (GameObject* visual = plot.plotVisual.get()) visual->SetActive(false);
  }
  PalmTreeGrowth* growth = tree->GetComponent<PalmTreeGrowth>();
  // A prefab without PalmTreeGrowth still yields a named, marked palm; the remaining steps, the
  // removal of audio sources included, are left out for it.
  if (!growth) return;
  if (GameObject* label = growth->harvestUIParent.get()) label->SetActive(false);
  if (Canvas* canvas = growth->harvestUICanvas.get()) canvas->gameObject().SetActive(false);
  if (GameObject* icon = growth->waterIconObject.get()) icon->SetActive(false);
  for (AudioSource* source : tree->GetComponents<AudioSource>()) Destroy(source);
  if (forceWatered) {
    growth->SetSudahDisiram(true);
    growth->SetMenungguDisiram(false);
  }
  if (skipSeedlingPhase) growth->useSeedlingPhase = false;
  // Comes last, so that growth starts with the watering flags and the seedling choice already in
  // place.
  if (startGrowth) growth->StartGrowing();
}

}  // namespace palmgrove
