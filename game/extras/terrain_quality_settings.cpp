/*
 * Copies a row of detail distances and error limits, chosen by quality level, onto the active
 * terrain. Start applies the current level and then subscribes to the performance manager, if
 * there is one, so that later preset changes go through the same Apply. OnDestroy removes that
 * subscription.
 */
#include "game/extras/terrain_quality_settings.h"

#include <array>

#include "engine/log/log.h"
#include "engine/render/quality_settings.h"
#include "engine/render/terrain.h"

namespace palmgrove {

namespace {

// The table below fills these fields by position, so their order must match the columns.
struct TerrainDetail {
  float treeDistance;
  float treeBillboardDistance;
  float treeCrossFadeLength;
  int treeMaximumFullLODCount;
  float detailObjectDistance;
  float heightmapPixelError;
  int heightmapMaximumLOD;
  float basemapDistance;
};

// By quality level, lowest first.
constexpr std::array<TerrainDetail, 6> kDetailByLevel{{
    {250, 30, 5, 5, 30, 20, 1, 100},
    {500, 50, 10, 10, 40, 10, 1, 250},
    {650, 75, 25, 20, 60, 8, 0, 500},
    {800, 100, 40, 30, 75, 5, 0, 800},
    {1000, 150, 50, 50, 100, 5, 0, 1000},
    {2000, 250, 50, 100, 200, 5, 0, 1000},
}};

}  // namespace

int TerrainQualitySettings::CurrentQualityLevel() {
  // The manager's preset takes precedence over the engine's own level. Either number is used
  // directly as a table row, so the preset values must run from lowest to highest, starting at 0.
  if (PerformanceManager::Instance()) return static_cast<int>(PerformanceManager::CurrentQualityPreset());
  return QualitySettings::Current().qualityLevel;
}

void TerrainQualitySettings::Start() {
  Log::Info("updating terrain quality");
  // Applied directly because the subscription below only brings later changes.
  Apply(CurrentQualityLevel());
  if (PerformanceManager* manager = PerformanceManager::Instance()) {
    // Remembered so that OnDestroy unsubscribes from this same manager.
    settings = manager;
    presetChanged = manager->OnQualityPresetChanged.Add(
        [](PerformanceManager::QualityPreset preset) { Apply(static_cast<int>(preset)); });
  }
}

void TerrainQualitySettings::OnDestroy() {
  if (PerformanceManager* manager = settings.get()) manager->OnQualityPresetChanged.Remove(presetChanged);
}

bool TerrainQualitySettings::Apply(int qualityLevel) {
  // Rows run from 0 to 5; a level such as -1 or 6 returns false and leaves the terrain untouched.
  if (qualityLevel < 0 || qualityLevel >= static_cast<int>(kDetailByLevel.size())) return false;
  // Looked up on each call, so a preset change acts on the terrain that is active at that moment.
  Terrain* terrain = Terrain::activeTerrain();
  if (!terrain) {
    Log::Warning("[TerrainQualitySettings] No active terrain: the terrain quality is left as it is.");
    return false;
  }
  const TerrainDetail& d = kDetailByLevel[static_cast<std::size_t>(qualityLevel)];
  terrain->treeDistance = d.treeDistance;
  terrain->treeBillboardDistance = d.treeBillboardDistance;
  terrain->treeCrossFadeLength = d.treeCrossFadeLength;
  terrain->treeMaximumFullLODCount = d.treeMaximumFullLODCount;
  terrain->detailObjectDistance = d.detailObjectDistance;
  terrain->heightmapPixelError = d.heightmapPixelError;
  terrain->heightmapMaximumLOD = d.heightmapMaximumLOD;
  terrain->basemapDistance = d.basemapDistance;
  return true;
}

}  // namespace palmgrove
