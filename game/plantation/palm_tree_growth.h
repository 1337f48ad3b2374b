#pragma once
// The life cycle of one oil palm, on the root object of every palm tree: a seedling that waits
// to be watered, a trunk that rises out of the ground while the crown scales up, then a random
// set of fruit bunches that grow in the crown until the tree is ripe, the harvest into loose
// bunches and the regrowth of the next set. Every phase is a routine stepped by the scaled
// frame time, so a tree does not grow while the game is paused or closed; a saved tree resumes
// through the operations at the end of the class.

#include <string>
#include <utility>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/engine_aliases.h"

namespace palmgrove {

// One fruit of a saved set, handed to the resume operations.
struct FruitResumeData {
  int fruitIndex = 0;       // index in fruitsList
  float progress = 0;       // 0..1 of the fruit's end scale
  float elapsedTime = 0;    // seconds of growth done
  float totalDuration = 0;  // seconds the fruit's growth takes; 0 when unknown
};

class PalmTreeGrowth : public Behaviour {
 public:
  enum class GrowthPreset { VeryFast = 0, Fast = 1, Normal = 2, Slow = 3, VerySlow = 4 };
  enum class FruitCountPreset { VeryLow = 0, Low = 1, Medium = 2, High = 3, VeryHigh = 4 };

  // --- Tuning (durations in minutes unless a name says seconds) ---------------------------
  GrowthPreset growthPreset = GrowthPreset::Normal;
  FruitCountPreset fruitCountPreset = FruitCountPreset::Medium;
  std::vector<Ref<GameObject>> fruitsList;  // the crown's fruits; the index is the save index
  int minFruitCount = 3;                    // at least 0; set by the fruit-count preset
  int maxFruitCount = 5;                    // at least 1; set by the fruit-count preset
  float fruitGrowthDurationMin = 10;        // at least 0.1; set by the growth preset
  float fruitGrowthDurationMax = 15;        // at least 0.1; set by the growth preset
  float fruitEndScale = 2;
  Ref<Transform> leafObject;  // the crown; its uniform scale carries crown growth
  bool enablePalmLeavesSwaying = true;
  float leafGrowthDuration = 10;  // at least 0.1; set by the growth preset
  float leafStartScale = 0.2f;
  float leafEndScale = 1;
  float trunkGrowthDuration = 10;  // at least 0.1; set by the growth preset
  float startYPos = -1.12f;        // local Y of the root before growth (model in the ground)
  float endYPos = 2.7f;            // local Y of the root when grown
  Ref<GameObject> seedlingObject;
  Ref<GameObject> treeObject;
  float seedlingDuration = 30;  // seconds
  bool useSeedlingPhase = true;
  bool autoStartOnAwake = false;
  bool showDebug = true;
  // The ripe label: a holder object with a fruit icon and the fruit count, or a screen-canvas
  // label used only when there is no holder.
  Ref<GameObject> harvestUIParent;
  Ref<SpriteRenderer> fruitIconRenderer;
  Ref<TextMesh> fruitCountText3D;
  std::string fruitIconSprite;
  Ref<Canvas> harvestUICanvas;
  Template fallenFruitPrefab;  // the loose bunch a harvested fruit becomes
  Ref<GameObject> waterIconObject;
  float fruitRegrowDuration = 10;  // at least 0.1

  // --- Run-time state (read by the watering can, the spear, culling and the save adapter) ---
  bool isInSeedlingPhase = false;
  float seedlingElapsedTime = 0;  // seconds
  bool sudahDisiram = false;      // watered
  bool menungguDisiram = false;   // the seedling timer is over and the tree waits for water
  bool isGrowing = false;
  bool trunkFinished = false;
  bool leavesFinished = false;
  bool growthComplete = false;
  float trunkElapsedTime = 0;   // seconds
  float leavesElapsedTime = 0;  // seconds
  std::vector<Ref<GameObject>> activeFruits;
  bool isReadyToHarvest = false;
  bool hasBeenHarvested = false;
  bool isRegrowingFruit = false;
  float fruitRegrowElapsedTime = 0;   // seconds
  bool skipInitialization = false;    // a record was applied before the first frame
  bool optimizedUpdateActive = true;  // the label refresh runs; culling turns it off out of view

  // --- Lifecycle ---------------------------------------------------------------------------
  void Start() override;

  // --- Life cycle --------------------------------------------------------------------------
  void StartGrowing();
  void Siram();
  // Ends every routine of the tree and leaves it where it stands; a harvested tree's regrowth
  // is paused, not forgotten.
  void StopGrowing();
  // Back to the unplanted look and state; a later StartGrowing runs the whole cycle again.
  void ResetTree();
  void ApplyPreset();
  void ApplyPreset(int newGrowth, int newFruitCount);

  float GetRemainingSeedlingTime() const;
  float GetSeedlingProgress() const;
  float GetRemainingTimeMinutes() const;
  float GetTrunkProgress() const;
  float GetLeavesProgress() const;
  bool IsGrowing() const { return isGrowing; }
  bool IsGrowthComplete() const { return growthComplete; }
  bool IsInSeedlingPhase() const { return isInSeedlingPhase; }
  float GetSeedlingElapsedTime() const { return seedlingElapsedTime; }
  bool IsSudahDisiram() const { return sudahDisiram; }
  bool IsMenungguDisiram() const { return menungguDisiram; }
  bool IsOptimizedUpdateActive() const { return optimizedUpdateActive; }
  void SetSeedlingElapsedTime(float seconds) { seedlingElapsedTime = seconds; }
  void SetSudahDisiram(bool value) { sudahDisiram = value; }
  void SetMenungguDisiram(bool value) { menungguDisiram = value; }
  void SetGrowingStatus(bool value) { isGrowing = value; }
  void SetOptimizedUpdateActive(bool value) { optimizedUpdateActive = value; }

  // --- Fruit, harvest and regrowth ---------------------------------------------------------
  bool IsReadyToHarvest() const { return isReadyToHarvest && !hasBeenHarvested; }
  // Turns every fruit of the set into a loose bunch; the number of fruits, 0 when none.
  int HarvestFruits();
  void SetReadyToHarvest(bool ready);
  bool HasBeenHarvested() const { return hasBeenHarvested; }
  int GetActiveFruitCount() const { return static_cast<int>(activeFruits.size()); }
  bool IsRegrowingFruit() const { return isRegrowingFruit; }
  float GetFruitRegrowElapsedTime() const { return fruitRegrowElapsedTime; }
  void SetHarvestedStatus(bool value);
  // While the fruit set grows: the growth seconds done and the total of one fruit of the set.
  bool GetFruitGrowth(int fruitIndex, float& elapsedSeconds, float& totalSeconds) const;
  bool IsFruitSetGrowing() const;

  // --- Resume after a load -----------------------------------------------------------------
  // Marks the tree as receiving a record and ends whatever a live tree was doing, so the
  // record starts from a clean state.
  void PrepareForLoad();
  void ResumeSeedlingPhase(float elapsedTime);
  void ResumeWaitingForWater();
  void ResumeTreeGrowth(float trunkElapsed, float leavesElapsed, const std::vector<FruitResumeData>& fruits);
  void ApplyVisualProgress(float trunkProgress, float leavesProgress);
  void SetGrowthComplete(bool complete, bool readyHarvest);
  void RestoreActiveFruitsList(const std::vector<int>& indices);
  // Every fruit hidden with scale 0 and the set emptied.
  void HideAllFruits();
  // Continues the growth of a saved fruit set that was not ripe yet, each fruit from its own
  // elapsed seconds; the fruits are those of activeFruits.
  void ResumeFruitGrowth(const std::vector<FruitResumeData>& fruits);
  void ResumeRegrowFruits(float elapsedTime);
  void SetElapsedTimes(float trunkElapsed, float leavesElapsed);
  std::pair<float, float> GetElapsedTimes() const { return {trunkElapsedTime, leavesElapsedTime}; }

  // A fruit's scale after `elapsedSeconds` of a growth of `totalSeconds`: invisible for the
  // first 70 %, then a back ease-out swelling held at the end scale instead of overshooting.
  static float FruitScaleAt(float elapsedSeconds, float totalSeconds, float endScale);

 private:
  // One fruit of the set to grow: total < 0 draws a new random growth time.
  struct FruitPlan {
    Ref<GameObject> fruit;
    int index = -1;
    float elapsed = 0;
    float total = -1;
  };
  struct FruitGrowth {
    bool tracked = false;
    float elapsed = 0;
    float total = 0;
  };

  Routine SeedlingRoutine();
  Routine WaterWaitRoutine();
  Routine TrunkRoutine();
  Routine CrownRoutine();
  Routine FruitSetRoutine(std::vector<FruitPlan> plans);
  Routine RegrowRoutine();
  Routine LabelRefreshRoutine();
  Routine ValidateNextFrame();

  void BeginTrunkAndCrownGrowth();
  void CompleteGrowth();
  void ApplyInitialState();
  void ChooseFruitSet();
  void StartFruitSetGrowth(std::vector<FruitPlan> plans);
  // One plan per fruit of activeFruits; a fruit without saved timing draws a new growth time,
  // or counts as grown when `unknownIsGrown`.
  std::vector<FruitPlan> PlansForActiveFruits(const std::vector<FruitResumeData>& saved, bool unknownIsGrown) const;
  void TrackFruit(int index, float elapsed);
  void StopFruitSetGrowth();
  void StartRegrowth();
  void ResumeOwedRegrowth();
  void ValidateHarvestState();
  void ScheduleDelayedValidation();
  void ClearRunState();
  void ShowHarvestLabel(bool show);
  void RefreshHarvestLabel();
  void KeepLabelRefreshed();
  void ApplyLeafSwaySetting();
  const Template* LooseBunchTemplate() const;
  int FruitIndexOf(const GameObject* fruit) const;
  void SetRootLocalY(float y);
  void SetCrownScale(float scale);
  void ShowWaterIcon(bool show);

  RoutineHandle seedlingRoutine_;  // the seedling timer, then the wait for water
  RoutineHandle trunkRoutine_;
  RoutineHandle crownRoutine_;
  RoutineHandle fruitSetRoutine_;  // grows every fruit of the set, one step per frame each
  RoutineHandle regrowRoutine_;
  RoutineHandle labelRoutine_;  // refreshes the ripe label while the tree is ripe or harvested
  RoutineHandle validateNextFrame_;
  RoutineHandle validateDelayed_;
  std::vector<FruitGrowth> fruitGrowth_;  // by fruit index, for the set that grows now
};

// "Normal", "Medium" ...; the number for a value outside the presets.
std::string GrowthPresetName(PalmTreeGrowth::GrowthPreset preset);
std::string FruitCountPresetName(PalmTreeGrowth::FruitCountPreset preset);

}  // namespace palmgrove
