/*
 * Turns a live palm into its save record and a record back into a palm in the same phase. Export
 * reads flags, progress and seconds from the growth script and falls back on two per-fruit maps
 * that the import fills. Import places the tree, applies the presets, brings the record into the
 * ranges they give, and then resumes a single phase. Awake must have found the growth script
 * first: without it export yields only the id and pose, and import changes nothing.
 */
#include "game/plantation/palm_tree_saveable.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"

namespace palmgrove {

using FarmSaveSystem::FruitSaveData;
using FarmSaveSystem::PalmTreeSaveData;

namespace {

// The fruit object a record names, or null when the index lies outside the list or the
// object is gone.
GameObject* FruitAt(const PalmTreeGrowth& growth, int index) {
  // The size is cast to int so that a negative index compares as negative; five fruits accept 0 to
  // 4.
  if (index < 0 || index >= static_cast<int>(growth.fruitsList.size())) return nullptr;
  return growth.fruitsList[static_cast<std::size_t>(index)].get();
}

void ShowFruit(GameObject& fruit, float scale) {
  fruit.SetActive(true);
  // All three axes stay equal because the export reads back only x as the measure of growth.
  fruit.transform().SetLocalScale({scale, scale, scale});
}

// Shows one model and hides the other; a model that is not assigned is skipped.
void SetModels(PalmTreeGrowth& growth, bool seedling) {
  if (GameObject* s = growth.seedlingObject.get()) s->SetActive(seedling);
  if (GameObject* t = growth.treeObject.get()) t->SetActive(!seedling);
}

// Moves only the local height and leaves local x and z alone. It has to run after the import has
// placed the tree, because the height written here replaces the recorded one.
void SetPose(PalmTreeGrowth& growth, float rootLocalY, float crownScale) {
  Transform& root = growth.transform();
  Vector3 p = root.localPosition();
  p.y = rootLocalY;
  root.SetLocalPosition(p);
  if (Transform* crown = growth.leafObject.get()) crown->SetLocalScale({crownScale, crownScale, crownScale});
}

// A fruit set saved before it was ripe, with the growth seconds of its fruits.
bool FruitSetWasGrowing(const PalmTreeSaveData& data) {
  // Any of these flags settles it: a picked, ripe or regrowing set is not growing. Otherwise one
  // unfinished fruit is enough, so fruits at 600 of 600 s and 300 of 600 s still count as growing.
  // A total of 0 is unknown and does not count, and an empty list gives false.
  if (data.hasBeenHarvested || data.isReadyToHarvest || data.isRegrowingFruit) return false;
  return std::any_of(data.activeFruits.begin(), data.activeFruits.end(),
                     [](const FruitSaveData& f) { return f.totalDuration > 0 && f.elapsedSeconds < f.totalDuration; });
}

// Seconds as a damaged or hand-edited file may hold them, brought into 0..most.
float SecondsWithin(float seconds, float most) {
  // The finite test is needed because NaN is not below 0 and std::min would hand it back. With a
  // limit of 120, -5 gives 0, 500 gives 120 and infinity gives 0.
  if (!std::isfinite(seconds) || seconds < 0) return 0;
  return std::min(seconds, most);
}

float FractionWithin(float fraction) { return std::isfinite(fraction) ? Mathf::Clamp01(fraction) : 0.0f; }

// The record with every time and progress inside the ranges of this tree's phases (its preset
// already applied), so that no stored value can stall a phase or send it past its end.
PalmTreeSaveData WithinRanges(PalmTreeSaveData data, const PalmTreeGrowth& growth) {
  data.seedlingElapsedSeconds = SecondsWithin(data.seedlingElapsedSeconds, growth.seedlingDuration);
  // The seedling duration above is already in seconds; the durations from here on are in minutes,
  // hence the factor 60.
  data.trunkElapsedSeconds = SecondsWithin(data.trunkElapsedSeconds, growth.trunkGrowthDuration * 60.0f);
  data.leafElapsedSeconds = SecondsWithin(data.leafElapsedSeconds, growth.leafGrowthDuration * 60.0f);
  data.fruitRegrowElapsedSeconds = SecondsWithin(data.fruitRegrowElapsedSeconds, growth.fruitRegrowDuration * 60.0f);
  data.trunkProgress = FractionWithin(data.trunkProgress);
  data.leafProgress = FractionWithin(data.leafProgress);
  const float longestFruit = growth.fruitGrowthDurationMax * 60.0f;
  for (FruitSaveData& f : data.activeFruits) {
    f.growthProgress = FractionWithin(f.growthProgress);
    // The total goes first because it caps the elapsed time below. With a longest fruit of 600 s,
    // 700 of 900 s becomes 600 of 600, a finished fruit; with an unknown total the 700 s are still
    // cut to 600.
    f.totalDuration = SecondsWithin(f.totalDuration, longestFruit);  // 0: not known
    f.elapsedSeconds = SecondsWithin(f.elapsedSeconds, f.totalDuration > 0 ? f.totalDuration : longestFruit);
  }
  return data;
}

std::vector<FruitResumeData> ResumeList(const PalmTreeSaveData& data) {
  std::vector<FruitResumeData> fruits;
  fruits.reserve(data.activeFruits.size());
  for (const FruitSaveData& f : data.activeFruits) {
    fruits.push_back(FruitResumeData{f.fruitIndex, f.growthProgress, f.elapsedSeconds, f.totalDuration});
  }
  return fruits;
}

}  // namespace

void PalmTreeSaveable::Awake() {
  growthScript = GetComponent<PalmTreeGrowth>();
  // An id that is already set is kept. A generated one stays as it is when the tree is moved
  // later, also when an import places it elsewhere.
  if (treeId.empty()) treeId = TreeIdForPosition(transform().position());
}

std::string PalmTreeSaveable::TreeIdForPosition(const Vector3& p) {
  // Position (1.234, 0, -5.5) gives "tree_123_0_-550".
  return Format("tree_{0}_{1}_{2}", Mathf::RoundToInt(p.x * 100.0f), Mathf::RoundToInt(p.y * 100.0f),
                Mathf::RoundToInt(p.z * 100.0f));
}

void PalmTreeSaveable::SetTreeId(const std::string& newId) {
  treeId = newId;
  if (showDebug) Log::Info("[PalmTreeSaveable] Tree ID set to: " + treeId);
}

void PalmTreeSaveable::UpdateFruitElapsed(int index, float elapsed, float total) {
  // Both maps are written under the same index, replacing what an earlier call left there.
  fruitElapsedSeconds[index] = elapsed;
  fruitTotalDurations[index] = total;
}

PalmTreeSaveData PalmTreeSaveable::ExportSaveData() const {
  PalmTreeSaveData data;
  data.treeId = treeId;
  data.position = transform().position();
  data.rotation = transform().eulerAngles();
  data.scale = transform().localScale();
  const PalmTreeGrowth* growth = growthScript.get();
  if (!growth) return data;

  data.isInSeedlingPhase = growth->isInSeedlingPhase;
  data.seedlingElapsedSeconds = growth->seedlingElapsedTime;
  data.isGrowing = growth->isGrowing;
  data.growthComplete = growth->growthComplete;
  data.isReadyToHarvest = growth->IsReadyToHarvest();
  data.hasBeenHarvested = growth->hasBeenHarvested;
  data.sudahDisiram = growth->sudahDisiram;
  data.menungguDisiram = growth->menungguDisiram;
  data.isRegrowingFruit = growth->isRegrowingFruit;
  data.fruitRegrowElapsedSeconds = growth->fruitRegrowElapsedTime;
  data.trunkProgress = growth->GetTrunkProgress();
  data.leafProgress = growth->GetLeavesProgress();
  data.trunkElapsedSeconds = growth->trunkElapsedTime;
  data.leafElapsedSeconds = growth->leavesElapsedTime;
  for (std::size_t i = 0; i < growth->fruitsList.size(); ++i) {
    const GameObject* fruit = growth->fruitsList[i].get();
    // Hidden or destroyed fruits get no record, so each record carries its slot in the fruit list:
    // with slots 0 and 2 showing, the two records hold indices 0 and 2.
    if (!fruit || !fruit->activeSelf()) continue;
    const int index = static_cast<int>(i);
    FruitSaveData f;
    f.fruitIndex = index;
    f.isActive = true;
    // Progress is read off the visible size: scale 0.2 with an end scale of 0.8 gives 0.25. An end
    // scale of 0 would divide by zero, so it counts as no progress.
    f.growthProgress =
        growth->fruitEndScale != 0 ? Mathf::Clamp01(fruit->transform().localScale().x / growth->fruitEndScale) : 0.0f;
    // A growing set knows its own seconds; otherwise those carried over from an applied record.
    if (!growth->GetFruitGrowth(index, f.elapsedSeconds, f.totalDuration)) {
      if (const auto e = fruitElapsedSeconds.find(index); e != fruitElapsedSeconds.end()) f.elapsedSeconds = e->second;
      if (const auto t = fruitTotalDurations.find(index); t != fruitTotalDurations.end()) f.totalDuration = t->second;
    }
    data.activeFruits.push_back(f);
  }
  // The presets are stored as plain enum numbers, so reordering either enum changes what existing
  // saves mean.
  data.growthPresetIndex = static_cast<int>(growth->growthPreset);
  data.fruitCountPresetIndex = static_cast<int>(growth->fruitCountPreset);

  if (showDebug) {
    if (data.isInSeedlingPhase) {
      Log::Info(Format("[PalmTreeSaveable] Exported: {0} | Seedling Phase | Remaining: {1:F1} sec", treeId,
                       growth->GetRemainingSeedlingTime()));
    } else {
      Log::Info(
          Format("[PalmTreeSaveable] Exported: {0} | Growing: {1} | TrunkProgress: {2:P0} | Remaining: {3:F1} min",
                 treeId, data.isGrowing, data.trunkProgress, growth->GetRemainingTimeMinutes()));
    }
  }
  return data;
}

void PalmTreeSaveable::ImportSaveData(const PalmTreeSaveData& record) {
  PalmTreeGrowth* growth = growthScript.get();
  if (!growth) return;
  growth->PrepareForLoad();
  // Seconds of an earlier record must go, or a later export could write them for fruits that this
  // record does not list.
  fruitElapsedSeconds.clear();
  fruitTotalDurations.clear();
  transform().SetPositionAndRotation(record.position, Quaternion::Euler(record.rotation));
  // The presets come before the range check because they set the durations it uses. Checked
  // against a leftover trunk duration of 10 minutes, 30 saved minutes would be cut to 600 s.
  growth->ApplyPreset(record.growthPresetIndex, record.fruitCountPresetIndex);
  const PalmTreeSaveData data = WithinRanges(record, *growth);
  growth->sudahDisiram = data.sudahDisiram;

  // The first matching flag wins, so a record with both growthComplete and isGrowing loads as
  // complete.
  if (data.growthComplete) {
    ImportComplete(*growth, data);
  } else if (data.menungguDisiram) {
    // Watered in the last moment of the wait: the wait ends at once and growth starts.
    SetModels(*growth, true);
    growth->ResumeWaitingForWater();
    if (showDebug) Log::Info("[PalmTreeSaveable] " + treeId + " resuming WAITING FOR WATER");
  } else if (data.isInSeedlingPhase) {
    if (!growth->seedlingObject) return;  // nothing to resume without a seedling model
    SetModels(*growth, true);
    growth->ResumeSeedlingPhase(data.seedlingElapsedSeconds);
    if (showDebug) {
      Log::Info(Format("[PalmTreeSaveable] {0} resuming SEEDLING phase | Elapsed: {1:F1} sec | Watered: {2}", treeId,
                       data.seedlingElapsedSeconds, data.sudahDisiram));
    }
  } else if (data.isGrowing) {
    // Trunk and leaves resume from their seconds; their saved fractions are used only for the pose
    // of a tree that has not started.
    growth->ResumeTreeGrowth(data.trunkElapsedSeconds, data.leafElapsedSeconds, ResumeList(data));
    if (showDebug) {
      Log::Info(
          Format("[PalmTreeSaveable] {0} resuming growth | Trunk: {1:P0} | Leaves: {2:P0} | Remaining: {3:F1} min",
                 treeId, growth->GetTrunkProgress(), growth->GetLeavesProgress(), growth->GetRemainingTimeMinutes()));
    }
  } else {
    ImportNotStarted(*growth, data);
    if (showDebug) Log::Info("[PalmTreeSaveable] Imported: " + treeId + " | Not growing yet");
  }
}

// Sets the full-grown models and pose, then the fruits, then the status flags, and starts any
// regrowth or fruit growth last, on top of that finished state.
void PalmTreeSaveable::ImportComplete(PalmTreeGrowth& growth, const PalmTreeSaveData& data) {
  SetModels(growth, false);
  SetPose(growth, growth.endYPos, growth.leafEndScale);

  // True only for a set neither harvested nor regrowing, so it cannot compete with the regrowth
  // branch at the end.
  const bool stillGrowing = FruitSetWasGrowing(data);
  // A harvested tree shows no fruit. Otherwise the recorded fruits alone are shown, and a record
  // that lists none leaves the fruits as they are.
  if (data.hasBeenHarvested) {
    growth.HideAllFruits();
  } else if (!data.activeFruits.empty()) {
    growth.HideAllFruits();
    std::vector<int> shown;
    for (const FruitSaveData& f : data.activeFruits) {
      GameObject* fruit = FruitAt(growth, f.fruitIndex);
      if (!fruit) continue;
      // A growing fruit gets its size from its seconds; in a set that is not growing each fruit
      // gets the full end scale, whatever progress its record holds.
      ShowFruit(*fruit, stillGrowing
                            ? PalmTreeGrowth::FruitScaleAt(f.elapsedSeconds, f.totalDuration, growth.fruitEndScale)
                            : growth.fruitEndScale);
      // Kept so that an export can still write these seconds when the growth script has none for
      // the fruit.
      UpdateFruitElapsed(f.fruitIndex, f.elapsedSeconds, f.totalDuration);
      shown.push_back(f.fruitIndex);
    }
    // Only indices that led to an existing fruit are handed over.
    growth.RestoreActiveFruitsList(shown);
  }
  // Harvested outranks ready: a record with both set loads as not ready.
  growth.SetGrowthComplete(true, data.isReadyToHarvest && !data.hasBeenHarvested);
  // Trunk and leaves count as fully elapsed whatever the record says; a 20-minute trunk gets 1200
  // s.
  growth.SetElapsedTimes(growth.trunkGrowthDuration * 60.0f, growth.leafGrowthDuration * 60.0f);
  growth.SetHarvestedStatus(data.hasBeenHarvested);
  if (showDebug) {
    Log::Info(Format("[PalmTreeSaveable] {0} loaded as COMPLETE | ReadyHarvest: {1} | Harvested: {2} | Watered: {3}",
                     treeId, data.isReadyToHarvest, data.hasBeenHarvested, data.sudahDisiram));
  }
  // A harvested tree whose record lost its regrowth (a stop used to clear it) regrows from the
  // start rather than never fruiting again.
  if (data.isRegrowingFruit || data.hasBeenHarvested) {
    const float regrownSeconds = data.isRegrowingFruit ? data.fruitRegrowElapsedSeconds : 0.0f;
    growth.ResumeRegrowFruits(regrownSeconds);
    if (showDebug) {
      Log::Info(Format("[PalmTreeSaveable] {0} resuming FRUIT REGROW | Elapsed: {1:F1} sec", treeId, regrownSeconds));
    }
  } else if (stillGrowing) {
    // The set goes on growing from the saved seconds and turns ripe with its slowest fruit.
    growth.ResumeFruitGrowth(ResumeList(data));
  }
}

void PalmTreeSaveable::ImportNotStarted(PalmTreeGrowth& growth, const PalmTreeSaveData& data) {
  // Height and crown are interpolated between start and end: from -2 to 0 at progress 0.25 the
  // root stands at -1.5. No resume method is called for this tree.
  SetPose(growth, growth.startYPos + (growth.endYPos - growth.startYPos) * data.trunkProgress,
          growth.leafStartScale + (growth.leafEndScale - growth.leafStartScale) * data.leafProgress);
  growth.HideAllFruits();
  for (const FruitSaveData& f : data.activeFruits) {
    GameObject* fruit = FruitAt(growth, f.fruitIndex);
    if (!fruit) continue;
    // Here the size comes from the saved fraction, not from seconds: 0.5 with an end scale of 0.8
    // gives 0.4.
    ShowFruit(*fruit, f.growthProgress * growth.fruitEndScale);
    UpdateFruitElapsed(f.fruitIndex, f.elapsedSeconds, f.totalDuration);
  }
}

}  // namespace palmgrove
