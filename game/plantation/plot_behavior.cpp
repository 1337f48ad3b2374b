/*
 * Plants, restores and removes the one palm of a plot. A tap passes the mode, occupancy and
 * distance checks and reaches PlantTree, which checks seedling, template and area, spawns the tree
 * and then takes the seedling. Planting and loading share SpawnTree. MarkPlanted and MarkEmpty
 * change the tree reference, the flags and the marker together, so a change of occupancy has to go
 * through them. The plot is registered with the interaction manager from Start until OnDestroy.
 */
#include "game/plantation/plot_behavior.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/core/audio_manager.h"
#include "game/core/notification_ui.h"
#include "game/economy/inventory_manager.h"
#include "game/missions/mission_manager.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_lod.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/planting_area_checker.h"
#include "game/plantation/plot_interaction_manager.h"
#include "game/plantation/temp_palm_tree_marker.h"
#include "game/player/player_mode_manager.h"

namespace palmgrove {

namespace {
// Without a notification UI in the scene the message is dropped.
void Toast(const std::string& text) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(text);
}
}  // namespace

std::string PlotBehavior::Line(std::string_view text) const { return "[PlotBehavior] " + plotId + std::string(text); }

void PlotBehavior::Start() {
  // An assigned checker takes precedence over the scene's. With neither, planting goes ahead
  // without the area test.
  if (!areaChecker) areaChecker = FindObjectOfType<PlantingAreaChecker>();
  if (!areaChecker && showDebug) {
    Log::Warning(Line(": PlantingAreaChecker tidak ditemukan. Area checking tidak akan aktif."));
  }
  // A tree placed under the plot in the editor stands on it from the start.
  if (!hasTree) {
    // Skipped when the plot already has a tree, for instance one restored before Start ran.
    if (PalmTreeSaveable* existing = GetComponentInChildren<PalmTreeSaveable>()) {
      MarkPlanted(existing->gameObject());
      if (showDebug) Log::Info(Line(": Detected existing child tree: ") + existing->GetTreeId());
    }
  }
  if (PlotInteractionManager* manager = PlotInteractionManager::Instance()) manager->RegisterPlot(this);
}

void PlotBehavior::OnDestroy() {
  if (PlotInteractionManager* manager = PlotInteractionManager::Instance()) manager->UnregisterPlot(this);
}

// --- planting ------------------------------------------------------------------------------

void PlotBehavior::TryInteractFromManager(const Vector3& hitPoint) {
  const PlayerModeManager* modes = PlayerModeManager::Instance();
  if (!modes || !modes->IsPlantMode()) return;
  if (hasTree) {
    if (showDebug) Log::Info(Line(": Sudah ada pohon di sini!"));
    return;
  }
  if (isPlanting) return;
  const Vector3 plotPosition = transform().position();
  const float distance = Vector3::Distance(plotPosition, hitPoint);
  // The limit itself is accepted: with 5 m, a hit at exactly 5 m plants.
  if (distance > interactionDistance) {
    if (showDebug) Log::Info(Format("[PlotBehavior] {0}: Terlalu jauh dari hit point ({1:F2}m)", plotId, distance));
    return;
  }
  if (showDebug) {
    Log::Info(Format("[PlotBehavior] {0}: Tap accepted. hitPoint={1}, plotPos={2}, distance={3:F2}m", plotId,
                     PositionText(hitPoint), PositionText(plotPosition), distance));
  }
  PlantTree();
}

bool PlotBehavior::PlayerHasSeedling() const {
  InventoryManager* inventory = InventoryManager::Instance();
  // A missing inventory counts as having no seedling, so planting is refused.
  if (!inventory) {
    if (showDebug) Log::Warning("[PlotBehavior] InventoryManager tidak ditemukan saat cek bibit sawit.");
    return false;
  }
  return inventory->AmbilJumlah(PalmSeedItemId) > 0;
}

void PlotBehavior::PlantTree() {
  // Checked again although the tap path has done so, because PlantTree is public and can be called
  // directly.
  if (hasTree || isPlanting) {
    Log::Warning(Line(": Pohon sudah ada atau sedang menanam!"));
    Toast("Lahan ini sudah terisi pohon.");
    return;
  }
  if (!PlayerHasSeedling()) {
    Toast("Bibit sawit tidak tersedia.");
    return;
  }
  // From here on every exit has to clear this flag, or the plot would refuse all later plantings.
  // The refusals above return before it is set.
  isPlanting = true;
  if (!treePrefab) {
    Log::Error(Line(": Tree Prefab belum di-assign!"));
    Toast("Bibit pohon belum tersedia.");
    isPlanting = false;
    return;
  }
  const Vector3 plotPosition = transform().position();
  if (PlantingAreaChecker* checker = areaChecker.get();
      checker && !checker->IsAreaSafeForPlanting(plotPosition, plotId)) {
    if (showDebug) Log::Warning(Line(": Plant dibatalkan. ") + checker->GetLastBlockReason());
    Toast("Area tidak aman untuk menanam.");
    isPlanting = false;
    return;
  }

  GameObject* tree = SpawnTree();
  if (GameObject* effect = plantEffect.get()) {
    // Switching the object off first makes the activation count even when it is still on from the
    // last planting.
    effect->SetActive(false);
    effect->SetActive(true);
  }
  if (AudioManager* audio = AudioManager::Instance(); audio && plantSound) {
    audio->PlayOneShot3D(plantSound, plotPosition, plantVolume, 1.0f);
  }
  // Growth starts here and not in SpawnTree, because a restored tree comes through there too and
  // must not begin anew.
  if (PalmTreeGrowth* growth = tree->GetComponent<PalmTreeGrowth>()) growth->StartGrowing();
  // The seedling is taken once the tree stands, so none of the refusals above costs the player
  // one.
  if (InventoryManager* inventory = InventoryManager::Instance()) inventory->KurangiItem(PalmSeedItemId, 1);
  isPlanting = false;
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::TanamPohonSawit, 1);
  Toast("Bibit berhasil ditanam.");
  if (showDebug) Log::Info(Line(": Pohon ditanam!"));
}

void PlotBehavior::RemoveTemporaryTrees() {
  const std::string name = "TempTree_" + plotId;
  for (TempPalmTreeMarker* marker : FindObjectsOfType<TempPalmTreeMarker>(true)) {
    GameObject& tree = marker->gameObject();
    const Transform* parent = tree.transform().parent();
    // A temporary tree belongs to this plot as its direct child or by name, "TempTree_Plot_1" for
    // Plot_1; the name also finds one that is parented elsewhere.
    if ((parent && parent == &transform()) || tree.name == name) Destroy(&tree);
  }
}

GameObject* PlotBehavior::SpawnTree() {
  // A temporary palm standing here for show gives way to the real one.
  RemoveTemporaryTrees();
  // A child of the plot: a palm knocked over finds its plot as its parent.
  GameObject* tree =
      Instantiate(treePrefab, transform().position() + spawnOffset, Quaternion::identity(), &transform());
  tree->name = "Tree_" + plotId;
  // The id follows from the plot, so a restored tree gets the same one as when it was planted:
  // Plot_3 gives "tree_Plot_3".
  if (PalmTreeSaveable* saveable = tree->GetComponent<PalmTreeSaveable>()) saveable->SetTreeId("tree_" + plotId);
  // Added only when the template has none, so that the palm does not carry two.
  if (!tree->GetComponent<PalmTreeLOD>()) tree->AddComponent<PalmTreeLOD>();
  MarkPlanted(*tree);
  return tree;
}

void PlotBehavior::MarkPlanted(GameObject& tree) {
  spawnedTree = &tree;
  hasTree = true;
  isOccupiedDisplay = true;
  if (GameObject* marker = plotVisual.get()) marker->SetActive(false);
}

// Destroys nothing itself; the caller sees to the tree object. It also ends a planting in
// progress.
void PlotBehavior::MarkEmpty() {
  spawnedTree.reset();
  hasTree = false;
  isOccupiedDisplay = false;
  isPlanting = false;
  if (GameObject* marker = plotVisual.get()) marker->SetActive(true);
}

// --- the save manager and the knock-down ---------------------------------------------------

void PlotBehavior::RemoveTree() {
  if (!hasTree) {
    Log::Warning(Line(": Tidak ada pohon untuk dihapus!"));
    return;
  }
  // The tree is destroyed before MarkEmpty, which drops the only reference to it held here. If the
  // object is already gone, the plot is still emptied.
  if (GameObject* tree = spawnedTree.get()) Destroy(tree);
  MarkEmpty();
  if (showDebug) Log::Info(Line(": Pohon dihapus!"));
}

void PlotBehavior::OnTreeDestroyed(const GameObject& tree) {
  // Another tree falling under or near the plot leaves the plot's own palm standing.
  if (!hasTree || spawnedTree.get() != &tree) return;
  MarkEmpty();
  if (showDebug) Log::Info(Line(": Pohon HANCUR! Plot siap ditanami lagi."));
}

void PlotBehavior::RestoreTree() {
  if (!treePrefab) {
    Log::Error(Line(": Tree Prefab belum di-assign! Tidak bisa restore."));
    return;
  }
  // An occupied plot keeps its tree, so a repeated restore does not spawn a second one.
  if (hasTree) return;
  SpawnTree();
  if (showDebug) Log::Info("[PlotBehavior] " + plotId + ": Pohon restored dari save (ID: tree_" + plotId + ")");
}

FarmSaveSystem::PlotSaveData PlotBehavior::ExportSaveData() const {
  FarmSaveSystem::PlotSaveData data;
  data.plotId = plotId;
  data.hasTree = hasTree;
  // When the flag is set but the tree object is gone, the record says there is a tree and its
  // treeId is left unset.
  if (const GameObject* tree = spawnedTree.get(); hasTree && tree) {
    if (const PalmTreeSaveable* saveable = tree->GetComponent<PalmTreeSaveable>()) data.treeId = saveable->GetTreeId();
  }
  return data;
}

void PlotBehavior::ImportSaveData(const FarmSaveSystem::PlotSaveData* data) {
  if (!data) return;
  // Acts only when record and plot disagree. When both have a tree, the standing one is kept as it
  // is.
  if (data->hasTree && !hasTree) {
    RestoreTree();
  } else if (!data->hasTree && hasTree) {
    RemoveTree();
  }
}

void PlotBehavior::ResetPlot() {
  // RemoveTree logs a warning on an empty plot, so it is called only for an occupied one.
  if (hasTree) RemoveTree();
  if (showDebug) Log::Info(Line(": Plot di-reset!"));
}

void PlotBehavior::ResetAllPlots() {
  const std::vector<PlotBehavior*> plots = FindObjectsOfType<PlotBehavior>();
  for (PlotBehavior* plot : plots) plot->ResetPlot();
  // The count covers the empty plots found as well, not just those that lost a tree.
  Log::Info(Format("[PlotBehavior] Reset {0} plots!", plots.size()));
}

}  // namespace palmgrove
