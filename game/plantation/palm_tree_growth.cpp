/*
 * Takes a palm from seedling to repeated harvests through coroutines that hand over to one
 * another. The seedling waits for water, then trunk and crown grow side by side, and whichever
 * ends last calls CompleteGrowth, which starts a fruit set. A harvest starts a timed regrowth that
 * leads back to a new set. Flags and elapsed seconds live in members, so the Resume methods can
 * enter at a saved stage; PrepareForLoad clears them and must come before those calls.
 * fruitGrowth_ is indexed by position in fruitsList, not in activeFruits.
 */
#include "game/plantation/palm_tree_growth.h"

#include <algorithm>

#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/text/format.h"
#include "game/plantation/palm_leaves_swaying.h"
#include "game/save/save_manager.h"

namespace palmgrove {

namespace {

// Minutes of game time: trunk, crown and shortest fruit; longest fruit.
constexpr float kGrowthMinutes[5][2] = {{3, 5}, {5, 8}, {7, 10}, {9, 12}, {10, 15}};
// Indexed by the fruit preset's value, whose minimum is that value plus one: preset 2 gives 3 to 5
// fruits.
constexpr int kMaxFruits[5] = {2, 4, 5, 6, 8};
constexpr const char* kGrowthNames[5] = {"VeryFast", "Fast", "Normal", "Slow", "VerySlow"};
constexpr const char* kFruitCountNames[5] = {"VeryLow", "Low", "Medium", "High", "VeryHigh"};

// Smallest move of a rising trunk's root, in metres: under a pixel from a couple of metres away.
constexpr float kTrunkStepMetres = 0.002f;

// Share of a fruit's growth time during which it stays invisible.
constexpr float kFruitHiddenShare = 0.7f;

void SetActiveIfSet(const Ref<GameObject>& object, bool active) {
  if (GameObject* go = object.get()) go->SetActive(active);
}

// Scale writes move the whole subtree's change stamp: skip those that change nothing.
void SetUniformScale(Transform& t, float scale) {
  const Vector3 s{scale, scale, scale};
  if (t.localScale() != s) t.SetLocalScale(s);
}

// Quadratic ease-out of the trunk and crown.
float EaseOutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

// Back ease-out of a swelling fruit, held at the end instead of overshooting.
float SwellScale(float swellElapsed, float swellDuration, float endScale) {
  // x runs from -1 to 0. A quarter of the way through the swelling the curve gives about 0.82; it
  // reaches 1 at about 37 % and would rise above it, so from there the clamp holds the fruit at
  // endScale. swellDuration must be above zero, which both callers ensure by asking only while
  // swelling is unfinished.
  const float x = Mathf::Clamp01(swellElapsed / swellDuration) - 1.0f;
  const float b = 1.0f + 2.70158f * x * x * x + 1.70158f * x * x;
  return endScale * Mathf::Clamp01(b);
}

// Presets can arrive as plain integers through ApplyPreset(int, int), so each value is tested
// before it indexes a five-entry table.
bool ValidPreset(int value) { return value >= 0 && value < 5; }

}  // namespace

// A value outside the table is returned as its number in text, so a log line still shows what was
// set.
std::string GrowthPresetName(PalmTreeGrowth::GrowthPreset preset) {
  const int i = static_cast<int>(preset);
  return ValidPreset(i) ? kGrowthNames[i] : std::to_string(i);
}

std::string FruitCountPresetName(PalmTreeGrowth::FruitCountPreset preset) {
  const int i = static_cast<int>(preset);
  return ValidPreset(i) ? kFruitCountNames[i] : std::to_string(i);
}

// Gives the scale for a moment in a fruit's growth without touching the fruit, on the same curve
// as FruitSetRoutine. With 100 s in total, the fruit is at 0 until 70 s and at about 82 % of
// endScale at 77.5 s. A total of zero or less means grown.
float PalmTreeGrowth::FruitScaleAt(float elapsedSeconds, float totalSeconds, float endScale) {
  if (totalSeconds <= 0) return endScale;
  const float hidden = kFruitHiddenShare * totalSeconds;
  if (elapsedSeconds < hidden) return 0;
  const float swell = totalSeconds - hidden;
  const float swellElapsed = elapsedSeconds - hidden;
  if (swellElapsed >= swell) return endScale;
  return SwellScale(swellElapsed, swell, endScale);
}

// --- Lifecycle -----------------------------------------------------------------------------

void PalmTreeGrowth::Start() {
  // Comes first because the growth routines read the durations and fruit counts that the presets
  // overwrite.
  ApplyPreset();
  ApplyLeafSwaySetting();
  // After PrepareForLoad the starting pose must not be applied, as it would undo a restored
  // height, crown and fruit. The harvest state is checked a frame later instead, once restoring
  // done in this frame has taken effect.
  if (skipInitialization) {
    validateNextFrame_ = StartCoroutine(ValidateNextFrame());
  } else {
    ApplyInitialState();
  }
  // A load may have made the tree ripe before Start, and its label then stays up.
  if (!isReadyToHarvest) ShowHarvestLabel(false);
  ShowWaterIcon(useSeedlingPhase && !sudahDisiram);
  // A loaded tree is set going by the Resume methods, so automatic growth would start it a second
  // time.
  if (autoStartOnAwake && !skipInitialization) StartGrowing();
}

// --- Presets -------------------------------------------------------------------------------

void PalmTreeGrowth::ApplyPreset() {
  const int growth = static_cast<int>(growthPreset);
  // An unknown preset leaves the current durations as they are; the fruit counts below follow the
  // same rule.
  if (ValidPreset(growth)) {
    // One table value serves trunk, crown and shortest fruit time: preset 2 gives 7 minutes for
    // these and 10 for the longest fruit.
    trunkGrowthDuration = leafGrowthDuration = fruitGrowthDurationMin = kGrowthMinutes[growth][0];
    fruitGrowthDurationMax = kGrowthMinutes[growth][1];
  }
  const int fruits = static_cast<int>(fruitCountPreset);
  if (ValidPreset(fruits)) {
    minFruitCount = fruits + 1;
    maxFruitCount = kMaxFruits[fruits];
  }
  if (showDebug) {
    Log::Info(Format("[PalmTreeGrowth] Preset Applied - Growth: {0}, Fruit Count: {1} ({2}-{3} buah)",
                     GrowthPresetName(growthPreset), FruitCountPresetName(fruitCountPreset), minFruitCount,
                     maxFruitCount));
  }
}

// The casts don't check the range; ApplyPreset() does, and skips whichever value is outside its
// table.
void PalmTreeGrowth::ApplyPreset(int newGrowth, int newFruitCount) {
  growthPreset = static_cast<GrowthPreset>(newGrowth);
  fruitCountPreset = static_cast<FruitCountPreset>(newFruitCount);
  ApplyPreset();
}

// --- Queries -------------------------------------------------------------------------------

float PalmTreeGrowth::GetRemainingSeedlingTime() const {
  // Zero outside the seedling phase, which includes the wait for water after it.
  return isInSeedlingPhase ? std::max(0.0f, seedlingDuration - seedlingElapsedTime) : 0.0f;
}

float PalmTreeGrowth::GetSeedlingProgress() const {
  return seedlingDuration > 0 ? Mathf::Clamp01(seedlingElapsedTime / seedlingDuration) : 0.0f;
}

// Trunk and crown grow at the same time, so the longer remainder counts, not the sum: with 5
// minutes of trunk and 6 of crown left, the result is 6. Fruit time isn't included.
float PalmTreeGrowth::GetRemainingTimeMinutes() const {
  if (growthComplete) return 0;
  const float trunkLeft = std::max(0.0f, trunkGrowthDuration * 60.0f - trunkElapsedTime);
  const float leavesLeft = std::max(0.0f, leafGrowthDuration * 60.0f - leavesElapsedTime);
  return std::max(trunkLeft, leavesLeft) / 60.0f;
}

float PalmTreeGrowth::GetTrunkProgress() const {
  const float duration = trunkGrowthDuration * 60.0f;
  return duration > 0 ? Mathf::Clamp01(trunkElapsedTime / duration) : 0.0f;
}

float PalmTreeGrowth::GetLeavesProgress() const {
  const float duration = leafGrowthDuration * 60.0f;
  return duration > 0 ? Mathf::Clamp01(leavesElapsedTime / duration) : 0.0f;
}

// fruitIndex is a position in fruitsList. On false the two outputs are left untouched, which
// happens for an index out of range or a fruit that isn't in the tracked set.
bool PalmTreeGrowth::GetFruitGrowth(int fruitIndex, float& elapsedSeconds, float& totalSeconds) const {
  if (fruitIndex < 0 || fruitIndex >= static_cast<int>(fruitGrowth_.size())) return false;
  const FruitGrowth& g = fruitGrowth_[static_cast<std::size_t>(fruitIndex)];
  if (!g.tracked) return false;
  elapsedSeconds = g.elapsed;
  totalSeconds = g.total;
  return true;
}

bool PalmTreeGrowth::IsFruitSetGrowing() const { return IsRoutineRunning(fruitSetRoutine_); }

// --- Seedling, watering, trunk and crown ----------------------------------------------------

void PalmTreeGrowth::StartGrowing() {
  // The three flags cover seedling, water wait and main growth, so a second call can't start a
  // parallel run.
  if (isGrowing || isInSeedlingPhase || menungguDisiram) {
    if (showDebug) Log::Warning("[PalmTreeGrowth] Pertumbuhan sudah berjalan!");
    return;
  }
  // The seedling phase needs both the setting and an object to show; without either, the trunk and
  // crown start at once.
  if (useSeedlingPhase && seedlingObject) {
    // A fresh start counts from zero. ResumeSeedlingPhase sets its own seconds and starts the
    // routine directly, so this line doesn't wipe them.
    seedlingElapsedTime = 0;
    StopCoroutine(seedlingRoutine_);
    seedlingRoutine_ = StartCoroutine(SeedlingRoutine());
  } else {
    BeginTrunkAndCrownGrowth();
  }
}

// Only raises the flag, which WaterWaitRoutine polls. Watering during the seedling phase therefore
// counts in advance, but doesn't shorten that phase.
void PalmTreeGrowth::Siram() {
  sudahDisiram = true;
  ShowWaterIcon(false);
  if (showDebug) Log::Info("[PalmTreeGrowth] Pohon telah disiram!");
}

Routine PalmTreeGrowth::SeedlingRoutine() {
  isInSeedlingPhase = true;
  SetActiveIfSet(seedlingObject, true);
  SetActiveIfSet(treeObject, false);
  HideAllFruits();
  if (!sudahDisiram) ShowWaterIcon(true);
  if (showDebug) Log::Info(Format("[PalmTreeGrowth] === FASE BIBIT DIMULAI ({0} detik) ===", seedlingDuration));

  // The seconds are counted in the member, so they can be read at any moment and a resumed
  // seedling goes on from its saved value.
  while (seedlingElapsedTime < seedlingDuration) {
    seedlingElapsedTime += Time::deltaTime();
    co_await NextFrame{};
  }
  isInSeedlingPhase = false;
  if (!sudahDisiram) {
    // Raised in the same step that ends the seedling phase, so StartGrowing keeps refusing while
    // the tree waits.
    menungguDisiram = true;
    if (showDebug) {
      Log::Info("[PalmTreeGrowth] Fase bibit selesai. Menunggu disiram sebelum melanjutkan pertumbuhan...");
    }
  }
  // Awaited rather than started on its own, so that stopping seedlingRoutine_ also ends the wait.
  co_await WaterWaitRoutine();
}

// Looks at the flag once a frame; a tree already watered passes straight through. It is also the
// entry point for a load, through ResumeWaitingForWater.
Routine PalmTreeGrowth::WaterWaitRoutine() {
  while (!sudahDisiram) co_await NextFrame{};
  menungguDisiram = false;
  SetActiveIfSet(seedlingObject, false);
  SetActiveIfSet(treeObject, true);
  BeginTrunkAndCrownGrowth();
}

// Starts the two main routines from whatever trunkElapsedTime and leavesElapsedTime hold;
// ClearRunState is what sets them back to zero. The finish flags are cleared before the routines
// start, since a routine whose time is already up can finish without waiting a frame.
void PalmTreeGrowth::BeginTrunkAndCrownGrowth() {
  isGrowing = true;
  growthComplete = false;
  trunkFinished = false;
  leavesFinished = false;
  SetActiveIfSet(seedlingObject, false);
  ShowWaterIcon(false);
  SetActiveIfSet(treeObject, true);
  HideAllFruits();
  if (showDebug) Log::Info("[PalmTreeGrowth] === MEMULAI PERTUMBUHAN POHON SAWIT ===");
  // Old runs are stopped first, or two routines would write the same position and scale.
  StopCoroutine(trunkRoutine_);
  StopCoroutine(crownRoutine_);
  trunkRoutine_ = StartCoroutine(TrunkRoutine());
  crownRoutine_ = StartCoroutine(CrownRoutine());
}

// The height is worked out from elapsed time between startYPos and endYPos, not from the current
// height, so a resumed trunk rejoins its curve. X and Z are taken once at the start and written
// back with each move.
Routine PalmTreeGrowth::TrunkRoutine() {
  const float duration = trunkGrowthDuration * 60.0f;
  float elapsed = trunkElapsedTime;
  const Vector3 start = transform().localPosition();
  if (showDebug) Log::Info(Format("[PalmTreeGrowth] Trunk: Memulai pertumbuhan ({0} menit)", trunkGrowthDuration));
  while (elapsed < duration) {
    elapsed += Time::deltaTime();
    trunkElapsedTime = elapsed;
    // Growth is fast at first and slows down: at half the time q is 0.75, so three quarters of the
    // rise is done.
    const float q = EaseOutQuad(Mathf::Clamp01(elapsed / duration));
    const Vector3 target{start.x, startYPos + (endYPos - startYPos) * q, start.z};
    // The trunk rises a fraction of a millimetre a frame, and every move of the root also moves
    // the trunk's collider in the physics world: the root follows the curve in small steps.
    if (Vector3::Distance(transform().localPosition(), target) >= kTrunkStepMetres)
      transform().SetLocalPosition(target);
    co_await NextFrame{};
  }
  // The stepping above can leave the root just short of the end, so the exact height is set here.
  transform().SetLocalPosition({start.x, endYPos, start.z});
  trunkFinished = true;
  // Trunk and crown each check the other's flag, so the one that ends last completes the growth.
  if (leavesFinished) CompleteGrowth();
}

Routine PalmTreeGrowth::CrownRoutine() {
  // The crown is a precondition for finishing: leavesFinished is set at the end of this routine,
  // and CompleteGrowth waits for it.
  if (!leafObject) {
    Log::Warning("[PalmTreeGrowth] leafObject tidak di-assign!");
    co_return;
  }
  const float duration = leafGrowthDuration * 60.0f;
  float elapsed = leavesElapsedTime;
  while (elapsed < duration) {
    // Looked up again each frame, because the crown may have been destroyed while the routine was
    // waiting.
    Transform* crown = leafObject.get();
    if (!crown) co_return;
    elapsed += Time::deltaTime();
    leavesElapsedTime = elapsed;
    const float q = EaseOutQuad(Mathf::Clamp01(elapsed / duration));
    SetUniformScale(*crown, leafStartScale + (leafEndScale - leafStartScale) * q);
    co_await NextFrame{};
  }
  if (Transform* crown = leafObject.get()) SetUniformScale(*crown, leafEndScale);
  leavesFinished = true;
  if (trunkFinished) CompleteGrowth();
}

// Reached from the trunk or the crown routine. The guard makes a repeated call harmless, so a
// second fruit set can't replace the first.
void PalmTreeGrowth::CompleteGrowth() {
  if (growthComplete) return;
  isGrowing = false;
  growthComplete = true;
  if (showDebug) Log::Info("[PalmTreeGrowth] === PERTUMBUHAN UTAMA SELESAI ===");
  ApplyLeafSwaySetting();
  // A tree that was harvested, or stopped during regrowth, has to finish that wait first; choosing
  // a set here would hand it fruit early.
  if (hasBeenHarvested || isRegrowingFruit) {
    ResumeOwedRegrowth();
    return;
  }
  ChooseFruitSet();
  // With nothing saved, every plan is left without a duration and FruitSetRoutine draws one.
  StartFruitSetGrowth(PlansForActiveFruits({}, false));
}

// --- Stop and reset ------------------------------------------------------------------------

void PalmTreeGrowth::StopGrowing() {
  // Remembered for the log line at the end, because the flag is cleared before it.
  const bool wasGrowing = isGrowing;
  // A wait for water is the tail of the seedling routine: ending it leaves the tree unstarted.
  if (menungguDisiram && IsRoutineRunning(seedlingRoutine_)) menungguDisiram = false;
  StopCoroutine(seedlingRoutine_);
  isInSeedlingPhase = false;
  StopCoroutine(trunkRoutine_);
  StopCoroutine(crownRoutine_);
  StopFruitSetGrowth();
  // A regrowth stops where it stood but stays owed: its flag and seconds are kept, so that the
  // tree's record and a later growth take it up again.
  StopCoroutine(regrowRoutine_);
  StopCoroutine(validateNextFrame_);
  CancelInvoke(validateDelayed_);
  // The elapsed seconds of trunk and crown are kept, so a later growth continues from them.
  isGrowing = false;
  if (wasGrowing && showDebug) Log::Info("[PalmTreeGrowth] Pertumbuhan dihentikan");
}

// Unlike StopGrowing alone, this also forgets elapsed time, watering and any owed regrowth, then
// puts the tree back in its starting pose. It doesn't start growing again.
void PalmTreeGrowth::ResetTree() {
  StopGrowing();
  ClearRunState();
  ApplyInitialState();
  if (showDebug) Log::Info("[PalmTreeGrowth] Pohon di-reset ke kondisi awal");
}

// Routines are stopped before the fields are cleared, so none can write into the cleared state.
// Apart from hiding the label it leaves the visuals alone; ResetTree follows it with
// ApplyInitialState, while a load restores its own.
void PalmTreeGrowth::ClearRunState() {
  StopCoroutine(seedlingRoutine_);
  StopCoroutine(trunkRoutine_);
  StopCoroutine(crownRoutine_);
  StopFruitSetGrowth();
  StopCoroutine(regrowRoutine_);
  StopCoroutine(validateNextFrame_);
  CancelInvoke(validateDelayed_);
  StopCoroutine(labelRoutine_);
  isInSeedlingPhase = false;
  seedlingElapsedTime = 0;
  sudahDisiram = false;
  menungguDisiram = false;
  isGrowing = false;
  trunkFinished = false;
  leavesFinished = false;
  growthComplete = false;
  trunkElapsedTime = 0;
  leavesElapsedTime = 0;
  activeFruits.clear();
  fruitGrowth_.clear();
  isReadyToHarvest = false;
  hasBeenHarvested = false;
  isRegrowingFruit = false;
  fruitRegrowElapsedTime = 0;
  ShowHarvestLabel(false);
}

void PalmTreeGrowth::ApplyInitialState() {
  Vector3 euler = transform().localEulerAngles();
  // Gives each palm a random heading while keeping its tilt about X and Z. Repeat folds a draw of
  // exactly 360 back to 0.
  euler.y = Mathf::Repeat(Random::Range(0.0f, 360.0f), 360.0f);
  transform().SetLocalEulerAngles(euler);
  SetRootLocalY(startYPos);
  SetCrownScale(leafStartScale);
  HideAllFruits();
}

// --- Fruit ---------------------------------------------------------------------------------

void PalmTreeGrowth::HideAllFruits() {
  // The set's routine goes first, or its next step would scale the fruits up again.
  StopFruitSetGrowth();
  for (const auto& fruit : fruitsList) {
    if (GameObject* go = fruit.get()) {
      SetUniformScale(go->transform(), 0);
      go->SetActive(false);
    }
  }
  activeFruits.clear();
  fruitGrowth_.clear();
}

// Picks a random number of distinct fruits and switches them on at scale zero. It sets no
// durations: PlansForActiveFruits and FruitSetRoutine do that afterwards, from activeFruits.
void PalmTreeGrowth::ChooseFruitSet() {
  const int count = static_cast<int>(fruitsList.size());
  if (count == 0) {
    if (showDebug) Log::Warning("[PalmTreeGrowth] Tidak ada buah di fruitsList!");
    return;
  }
  // The preset's range is cut to the fruits that exist, with at least one. For 3 to 5 fruits and a
  // list of 4, n is 3 or 4; the + 1 is there because the upper bound is exclusive.
  const int most = std::min(maxFruitCount, count);
  const int least = std::max(1, std::min(minFruitCount, most));
  const int n = Random::Range(least, most + 1);

  // Shuffles indices rather than fruitsList itself, whose order must stay fixed because saved data
  // refers to fruits by position. Each index occurs once, so no slot is picked twice.
  std::vector<int> order(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) order[static_cast<std::size_t>(i)] = i;
  for (int i = count - 1; i >= 1; --i) {
    const int j = Random::Range(0, i + 1);
    std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(j)]);
  }

  activeFruits.clear();
  fruitGrowth_.clear();
  const int take = std::min(std::max(n, 1), count);
  for (int k = 0; k < take; ++k) {
    const Ref<GameObject>& fruit = fruitsList[static_cast<std::size_t>(order[static_cast<std::size_t>(k)])];
    GameObject* go = fruit.get();
    if (!go) continue;  // an empty slot is skipped, not replaced
    go->SetActive(true);
    SetUniformScale(go->transform(), 0);
    activeFruits.push_back(fruit);
  }
  if (showDebug) Log::Info(Format("[PalmTreeGrowth] Mengaktifkan {0} buah dari {1} total", n, count));
}

// Builds one plan per active fruit, with the total carrying the case. A saved duration above zero
// is used, with its elapsed time clamped, so 130 s of 120 s becomes 120 and counts as grown.
// Otherwise the total is 0 when unknownIsGrown, which makes the fruit full size on the first step,
// or -1, which asks FruitSetRoutine to draw a duration.
std::vector<PalmTreeGrowth::FruitPlan> PalmTreeGrowth::PlansForActiveFruits(const std::vector<FruitResumeData>& saved,
                                                                            bool unknownIsGrown) const {
  std::vector<FruitPlan> plans;
  plans.reserve(activeFruits.size());
  for (const auto& fruit : activeFruits) {
    FruitPlan plan;
    plan.fruit = fruit;
    plan.index = FruitIndexOf(fruit.get());
    plan.total = unknownIsGrown ? 0.0f : -1.0f;
    for (const FruitResumeData& s : saved) {
      if (s.fruitIndex == plan.index && s.totalDuration > 0) {
        plan.elapsed = std::clamp(s.elapsedTime, 0.0f, s.totalDuration);
        plan.total = s.totalDuration;
        break;
      }
    }
    plans.push_back(plan);
  }
  return plans;
}

// Replaces any running set, so one routine at a time scales the fruits. The plans are moved into
// the coroutine, which must own them because it outlives this call.
void PalmTreeGrowth::StartFruitSetGrowth(std::vector<FruitPlan> plans) {
  StopFruitSetGrowth();
  fruitSetRoutine_ = StartCoroutine(FruitSetRoutine(std::move(plans)));
}

void PalmTreeGrowth::StopFruitSetGrowth() { StopCoroutine(fruitSetRoutine_); }

void PalmTreeGrowth::TrackFruit(int index, float elapsed) {
  // An index of -1, or a record list that has been cleared, is ignored.
  if (index < 0 || index >= static_cast<int>(fruitGrowth_.size())) return;
  FruitGrowth& g = fruitGrowth_[static_cast<std::size_t>(index)];
  // The last step of a frame can pass the total, so the record is capped there.
  g.elapsed = std::min(elapsed, g.total);
}

Routine PalmTreeGrowth::FruitSetRoutine(std::vector<FruitPlan> plans) {
  // Returning here leaves the tree unripe, since there is nothing to harvest.
  if (activeFruits.empty()) {
    if (showDebug) Log::Info("[PalmTreeGrowth] Tidak ada buah aktif untuk ditumbuhkan");
    co_return;
  }
  // Each fruit grows on its own clock: invisible for 70 % of its time, then swelling. All of
  // them take one step per frame in this one routine, and the set is grown with its slowest.
  struct Growing {
    FruitPlan plan;
    // Seconds spent invisible and seconds spent swelling; together they make plan.total.
    float hidden = 0;
    float swell = 0;
    // Counts the invisible stretch; once it reaches `hidden`, `swollen` takes over as the clock.
    float elapsed = 0;
    float swollen = 0;
    // Set once the zero scale is written, so it isn't written again every hidden frame.
    bool zeroed = false;
    bool done = false;
  };
  // One record per entry of fruitsList, all untracked until a plan claims its own below.
  fruitGrowth_.assign(fruitsList.size(), FruitGrowth{});
  std::vector<Growing> growing;
  growing.reserve(plans.size());
  for (FruitPlan& plan : plans) {
    // Negative marks an open duration. A range of 7 to 10 minutes gives 420 to 600 s, drawn per
    // fruit, so the fruits of a set ripen at different times.
    if (plan.total < 0) plan.total = Random::Range(fruitGrowthDurationMin, fruitGrowthDurationMax) * 60.0f;
    if (plan.index >= 0 && plan.index < static_cast<int>(fruitGrowth_.size())) {
      fruitGrowth_[static_cast<std::size_t>(plan.index)] = FruitGrowth{true, plan.elapsed, plan.total};
    }
    Growing g;
    g.hidden = kFruitHiddenShare * plan.total;
    g.swell = plan.total - g.hidden;
    g.elapsed = plan.elapsed;
    // A fresh swelling starts from nothing; a resumed one from where the save left it.
    g.swollen = plan.elapsed > g.hidden ? plan.elapsed - g.hidden : 0.0f;
    g.plan = std::move(plan);
    growing.push_back(std::move(g));
  }

  for (;;) {
    bool anyGrowing = false;
    const float dt = Time::deltaTime();
    // Each fruit takes one branch per frame: hidden, swelling or finished. The finishing branch
    // writes the exact end scale, so a fruit doesn't depend on where its last swelling step
    // landed.
    for (Growing& g : growing) {
      if (g.done) continue;
      GameObject* fruit = g.plan.fruit.get();
      if (!fruit) {
        g.done = true;  // a fruit destroyed while it grows drops out of the set's wait
      } else if (g.elapsed < g.hidden) {
        if (!g.zeroed) {
          SetUniformScale(fruit->transform(), 0);
          g.zeroed = true;
        }
        g.elapsed += dt;
        TrackFruit(g.plan.index, g.elapsed);
      } else if (g.swollen < g.swell) {
        g.swollen += dt;
        SetUniformScale(fruit->transform(), SwellScale(g.swollen, g.swell, fruitEndScale));
        TrackFruit(g.plan.index, g.hidden + g.swollen);
      } else {
        SetUniformScale(fruit->transform(), fruitEndScale);
        TrackFruit(g.plan.index, g.plan.total);
        g.done = true;
      }
      anyGrowing = anyGrowing || !g.done;
    }
    // Leaves without waiting another frame once the last fruit is done, and the whole set turns
    // ripe together.
    if (!anyGrowing) break;
    co_await NextFrame{};
  }
  SetReadyToHarvest(true);
  if (showDebug) Log::Info(Format("[PalmTreeGrowth] Pohon siap dipanen! Jumlah buah: {0}", GetActiveFruitCount()));
}

// Clears the harvested flag as well, whichever value is passed: a newly ripe set ends the
// harvested state.
void PalmTreeGrowth::SetReadyToHarvest(bool ready) {
  isReadyToHarvest = ready;
  hasBeenHarvested = false;
  if (ready) {
    ShowHarvestLabel(true);
    RefreshHarvestLabel();
  }
  KeepLabelRefreshed();
}

// Sets the flag without starting a regrowth. ResumeTreeGrowth reads it later to decide whether a
// regrowth is owed.
void PalmTreeGrowth::SetHarvestedStatus(bool value) {
  hasBeenHarvested = value;
  KeepLabelRefreshed();
}

// Takes the whole active set, ripe or not, and returns the number of fruits. Each fruit stays on
// the tree, hidden for reuse, while a separate loose bunch is created in its place. Returns 0 and
// changes nothing when the tree was already harvested or has no active fruit.
int PalmTreeGrowth::HarvestFruits() {
  if (hasBeenHarvested || activeFruits.empty()) {
    if (showDebug) Log::Info("[PalmTreeGrowth] Tidak ada buah untuk dipanen!");
    return 0;
  }
  // A set taken before it finished growing must not turn ripe afterwards.
  StopFruitSetGrowth();
  // Counted now, because activeFruits is emptied further down.
  const int harvested = GetActiveFruitCount();
  const Template* bunchTemplate = LooseBunchTemplate();
  for (const auto& ref : activeFruits) {
    GameObject* fruit = ref.get();
    if (!fruit) continue;
    if (bunchTemplate) {
      const Transform& t = fruit->transform();
      GameObject* bunch = Instantiate(*bunchTemplate, t.position(), t.rotation());
      const Vector3 worldScale = t.lossyScale();
      // A fruit cut while still invisible has a scale of zero, and its bunch would be invisible
      // too. When the world scale's length is 0.01 or less, fruitEndScale is used instead, and at
      // least 0.01.
      const float fallback = std::max(fruitEndScale, 0.01f);
      bunch->transform().SetLocalScale(worldScale.sqrMagnitude() <= 0.0001f ? Vector3{fallback, fallback, fallback}
                                                                            : worldScale);
      // Loose, so that it falls to the ground, whatever state its template keeps the collider in.
      if (Collider* collider = bunch->GetComponent<Collider>()) collider->SetEnabled(true);
    } else if (showDebug) {
      Log::Warning("[PalmTreeGrowth] Fallen fruit prefab tidak di-assign. Buah jatuh tidak di-spawn.");
    }
    // Must follow the spawning above, which reads this fruit's position, rotation and scale.
    SetUniformScale(fruit->transform(), 0);
    fruit->SetActive(false);
  }
  isReadyToHarvest = false;
  hasBeenHarvested = true;
  ShowHarvestLabel(false);
  KeepLabelRefreshed();
  activeFruits.clear();
  fruitGrowth_.clear();
  if (showDebug) {
    Log::Info(Format("[PalmTreeGrowth] Dipanen {0} buah! Buah akan tumbuh kembali dalam {1} menit.", harvested,
                     fruitRegrowDuration));
  }
  StartRegrowth();
  return harvested;
}

// A harvested tree always has its next fruit set coming: a regrowth that a stop interrupted
// counts on from its seconds.
void PalmTreeGrowth::ResumeOwedRegrowth() {
  if (!IsRoutineRunning(regrowRoutine_)) StartRegrowth();
}

// Doesn't reset fruitRegrowElapsedTime, so stopping and restarting loses no time.
void PalmTreeGrowth::StartRegrowth() {
  StopCoroutine(regrowRoutine_);
  regrowRoutine_ = StartCoroutine(RegrowRoutine());
}

// Waits out the rest of the regrowth, then starts a new set. With a duration of 5 minutes and 200
// s already counted, 100 s remain. The counter goes back to zero only at the end, so that the next
// harvest gets its full wait.
Routine PalmTreeGrowth::RegrowRoutine() {
  isRegrowingFruit = true;
  const float duration = fruitRegrowDuration * 60.0f;
  while (fruitRegrowElapsedTime < duration) {
    fruitRegrowElapsedTime += Time::deltaTime();
    co_await NextFrame{};
  }
  isRegrowingFruit = false;
  fruitRegrowElapsedTime = 0;
  // Lifted before the new set starts, as the harvested flag would make HarvestFruits refuse it.
  hasBeenHarvested = false;
  if (showDebug) Log::Info("[PalmTreeGrowth] Buah mulai tumbuh kembali!");
  ChooseFruitSet();
  StartFruitSetGrowth(PlansForActiveFruits({}, false));
}

// --- Ripe label ----------------------------------------------------------------------------

void PalmTreeGrowth::ShowHarvestLabel(bool show) {
  if (GameObject* holder = harvestUIParent.get()) {
    holder->SetActive(show);
  } else if (Canvas* canvas = harvestUICanvas.get()) {
    canvas->gameObject().SetActive(show);
  }
}

// Every frame while the tree is ripe or harvested (and in view), the label follows the state.
void PalmTreeGrowth::KeepLabelRefreshed() {
  // Called after each change of the two flags. The running check keeps it to one refresh routine,
  // which ends by itself when both flags are down.
  if ((isReadyToHarvest || hasBeenHarvested) && !IsRoutineRunning(labelRoutine_)) {
    labelRoutine_ = StartCoroutine(LabelRefreshRoutine());
  }
}

Routine PalmTreeGrowth::LabelRefreshRoutine() {
  for (;;) {
    // Waits first, since the callers that show the label have already refreshed it for this frame.
    co_await NextFrame{};
    if (!isReadyToHarvest && !hasBeenHarvested) co_return;
    // While this is off the routine idles but stays alive, so the label catches up as soon as it
    // is on again.
    if (optimizedUpdateActive) RefreshHarvestLabel();
  }
}

void PalmTreeGrowth::RefreshHarvestLabel() {
  if (!isReadyToHarvest || hasBeenHarvested) {
    ShowHarvestLabel(false);
    return;
  }
  if (SpriteRenderer* icon = fruitIconRenderer.get(); icon && !fruitIconSprite.empty()) {
    // Icon and text are written only when they differ, as this runs every frame while the tree is
    // ripe.
    if (icon->sprite != fruitIconSprite) icon->sprite = fruitIconSprite;
  }
  if (TextMesh* label = fruitCountText3D.get()) {
    std::string count = std::to_string(activeFruits.size());
    if (label->text != count) label->text = std::move(count);
  }
}

// --- Resume after a load -------------------------------------------------------------------

void PalmTreeGrowth::PrepareForLoad() {
  skipInitialization = true;
  ClearRunState();
}

Routine PalmTreeGrowth::ValidateNextFrame() {
  co_await NextFrame{};
  ValidateHarvestState();
}

void PalmTreeGrowth::ScheduleDelayedValidation() {
  // A pending check is replaced, so repeated calls end in a single one, 0.1 s after the last.
  CancelInvoke(validateDelayed_);
  validateDelayed_ = Invoke([this] { ValidateHarvestState(); }, 0.1f);
}

// Makes a finished tree ripe when it holds fruit that nothing is growing, as after a load that
// restored the fruits but not the ripe flag. Each early return is a state in which ripeness would
// be wrong or will come by itself.
void PalmTreeGrowth::ValidateHarvestState() {
  // A set that is still growing turns ripe by itself when its slowest fruit is grown.
  if (isRegrowingFruit || !growthComplete || activeFruits.empty() || hasBeenHarvested || IsFruitSetGrowing()) return;
  isReadyToHarvest = true;
  ShowHarvestLabel(true);
  RefreshHarvestLabel();
  KeepLabelRefreshed();
  if (showDebug) {
    Log::Info(Format("[PalmTreeGrowth] ValidateHarvestState - Force show UI | Fruits: {0}", GetActiveFruitCount()));
  }
}

// A saved time at or past seedlingDuration skips the loop and goes on to the watering check.
// Without a seedling object nothing is resumed.
void PalmTreeGrowth::ResumeSeedlingPhase(float elapsedTime) {
  if (!seedlingObject) return;
  seedlingElapsedTime = elapsedTime;
  StopCoroutine(seedlingRoutine_);
  seedlingRoutine_ = StartCoroutine(SeedlingRoutine());
}

void PalmTreeGrowth::ResumeWaitingForWater() {
  menungguDisiram = true;
  ShowWaterIcon(true);
  if (showDebug) Log::Info("[PalmTreeGrowth] Menunggu disiram (dari load)...");
  // The wait runs under the seedling's handle, so StopGrowing ends it like any other seedling
  // routine.
  StopCoroutine(seedlingRoutine_);
  seedlingRoutine_ = StartCoroutine(WaterWaitRoutine());
}

// Puts trunk and crown at their saved progress, then takes one of two paths: a grown tree gets its
// regrowth or its fruits back, and an unfinished one restarts the parts that aren't done.
// hasBeenHarvested must be restored before this call, because it decides between regrowth and
// fruit.
void PalmTreeGrowth::ResumeTreeGrowth(float trunkElapsed, float leavesElapsed,
                                      const std::vector<FruitResumeData>& fruits) {
  if (isGrowing || isInSeedlingPhase) {
    if (showDebug) Log::Warning("[PalmTreeGrowth] Tidak bisa resume, pertumbuhan sudah berjalan!");
    return;
  }
  trunkElapsedTime = trunkElapsed;
  leavesElapsedTime = leavesElapsed;
  const float trunkDuration = trunkGrowthDuration * 60.0f;
  const float leafDuration = leafGrowthDuration * 60.0f;
  // A part with no duration counts as finished, which also avoids dividing by zero.
  const float trunkProgress = trunkDuration > 0 ? Mathf::Clamp01(trunkElapsed / trunkDuration) : 1.0f;
  const float leavesProgress = leafDuration > 0 ? Mathf::Clamp01(leavesElapsed / leafDuration) : 1.0f;
  ApplyVisualProgress(trunkProgress, leavesProgress);
  SetActiveIfSet(seedlingObject, false);
  ShowWaterIcon(false);
  SetActiveIfSet(treeObject, true);
  // Also empties activeFruits, so the restored fruits below aren't added to an older set.
  HideAllFruits();

  if (trunkProgress >= 1 && leavesProgress >= 1) {
    isGrowing = false;
    growthComplete = trunkFinished = leavesFinished = true;
    if (showDebug) Log::Info("[PalmTreeGrowth] Pohon sudah selesai tumbuh (dari save)");
    ApplyLeafSwaySetting();
    // The same rule as in CompleteGrowth: an owed regrowth comes before any new fruit.
    if (hasBeenHarvested || isRegrowingFruit) {
      ResumeOwedRegrowth();
      return;
    }
    if (fruits.empty()) {
      ChooseFruitSet();
    } else {
      for (const FruitResumeData& f : fruits) {
        if (f.fruitIndex < 0 || f.fruitIndex >= static_cast<int>(fruitsList.size())) continue;
        const Ref<GameObject>& fruit = fruitsList[static_cast<std::size_t>(f.fruitIndex)];
        GameObject* go = fruit.get();
        if (!go) continue;
        go->SetActive(true);
        // A provisional size with a floor of 0.01. The set's routine started below writes the
        // proper scale on its first step, zero if the fruit is still in its hidden stretch.
        SetUniformScale(go->transform(), std::max(f.progress * fruitEndScale, 0.01f));
        activeFruits.push_back(fruit);
      }
      if (showDebug) Log::Info(Format("[PalmTreeGrowth] Restored {0} buah dari save", GetActiveFruitCount()));
    }
    // Passing false means that a fruit without a usable saved duration grows from the start with a
    // drawn one.
    StartFruitSetGrowth(PlansForActiveFruits(fruits, false));
    return;
  }

  isGrowing = true;
  growthComplete = false;
  // A finished part gets its flag now and no routine. With the trunk at 420 of 420 s and the crown
  // at 210, only the crown runs, finds trunkFinished set and completes the growth.
  trunkFinished = trunkProgress >= 1;
  leavesFinished = leavesProgress >= 1;
  if (showDebug) {
    Log::Info(Format("[PalmTreeGrowth] === MELANJUTKAN PERTUMBUHAN === Trunk: {0:P0}, Leaves: {1:P0}", trunkProgress,
                     leavesProgress));
  }
  StopCoroutine(trunkRoutine_);
  StopCoroutine(crownRoutine_);
  if (!trunkFinished) trunkRoutine_ = StartCoroutine(TrunkRoutine());
  if (!leavesFinished) crownRoutine_ = StartCoroutine(CrownRoutine());
}

void PalmTreeGrowth::ApplyVisualProgress(float trunkProgress, float leavesProgress) {
  const float y = startYPos + (endYPos - startYPos) * trunkProgress;
  const float leafScale = leafStartScale + (leafEndScale - leafStartScale) * leavesProgress;
  SetRootLocalY(y);
  SetCrownScale(leafScale);
  if (showDebug) Log::Info(Format("[PalmTreeGrowth] Visual applied - Y: {0:F2}, LeafScale: {1:F2}", y, leafScale));
}

// Forces the end state without playing the growth. It stops the seedling, trunk and crown routines
// but leaves a running fruit set alone, so fruits can go on ripening.
void PalmTreeGrowth::SetGrowthComplete(bool complete, bool readyHarvest) {
  growthComplete = complete;
  isReadyToHarvest = readyHarvest;
  isGrowing = false;
  isInSeedlingPhase = false;
  StopCoroutine(seedlingRoutine_);
  StopCoroutine(trunkRoutine_);
  StopCoroutine(crownRoutine_);
  if (complete) {
    trunkFinished = leavesFinished = true;
    SetActiveIfSet(seedlingObject, false);
    ShowWaterIcon(false);
    SetActiveIfSet(treeObject, true);
    ApplyLeafSwaySetting();
  }
  if (readyHarvest) {
    ShowHarvestLabel(true);
    RefreshHarvestLabel();
    KeepLabelRefreshed();
    if (showDebug) {
      Log::Info(
          Format("[PalmTreeGrowth] SetGrowthComplete - Ready to harvest! Active fruits: {0}", GetActiveFruitCount()));
    }
  }
  // The delay leaves time to restore the fruits after this call. A harvested tree is skipped, as
  // its regrowth brings the next set.
  if (complete && !hasBeenHarvested) ScheduleDelayedValidation();
}

// Rebuilds the set from saved positions, so the fruits must already be switched on: inactive ones
// are passed over, as are indices outside the present list. Growth records are dropped too, and
// ResumeFruitGrowth creates new ones.
void PalmTreeGrowth::RestoreActiveFruitsList(const std::vector<int>& indices) {
  activeFruits.clear();
  fruitGrowth_.clear();
  for (int i : indices) {
    if (i < 0 || i >= static_cast<int>(fruitsList.size())) continue;
    const Ref<GameObject>& fruit = fruitsList[static_cast<std::size_t>(i)];
    if (GameObject* go = fruit.get(); go && go->activeSelf()) activeFruits.push_back(fruit);
  }
  if (showDebug) {
    Log::Info(Format("[PalmTreeGrowth] Restored activeFruits list: {0} buah", GetActiveFruitCount()));
  }
}

// Works on activeFruits, so RestoreActiveFruitsList comes first. Passing true means a fruit with
// no saved duration is taken as grown, where ResumeTreeGrowth would let it grow anew.
void PalmTreeGrowth::ResumeFruitGrowth(const std::vector<FruitResumeData>& fruits) {
  StartFruitSetGrowth(PlansForActiveFruits(fruits, true));
}

void PalmTreeGrowth::ResumeRegrowFruits(float elapsedTime) {
  fruitRegrowElapsedTime = elapsedTime;
  // Raised before the label call, which starts its routine only for a ripe or harvested tree.
  hasBeenHarvested = true;
  KeepLabelRefreshed();
  StartRegrowth();
}

// Changes the counters alone; height and crown stay as they are until a routine or
// ApplyVisualProgress moves them.
void PalmTreeGrowth::SetElapsedTimes(float trunkElapsed, float leavesElapsed) {
  trunkElapsedTime = trunkElapsed;
  leavesElapsedTime = leavesElapsed;
}

// --- Small helpers -------------------------------------------------------------------------

void PalmTreeGrowth::ApplyLeafSwaySetting() {
  // On the root, else on a child.
  if (PalmLeavesSwaying* sway = GetComponentInChildren<PalmLeavesSwaying>()) sway->SetEnabled(enablePalmLeavesSwaying);
}

// The result points into this tree or the save manager, so it is valid only as long as its owner.
// It is null when neither has a template, and HarvestFruits then hides the fruit without dropping
// a bunch.
const Template* PalmTreeGrowth::LooseBunchTemplate() const {
  if (fallenFruitPrefab) return &fallenFruitPrefab;
  // A tree without its own template takes the save manager's.
  const SaveManager* saves = SaveManager::Instance();
  return saves && saves->fallenFruitPrefab ? &saves->fallenFruitPrefab : nullptr;
}

// Compares object identity and returns the first match. The -1 for a null or unlisted fruit is
// accepted by TrackFruit and FruitSetRoutine, which skip the record but still grow the fruit.
int PalmTreeGrowth::FruitIndexOf(const GameObject* fruit) const {
  if (!fruit) return -1;
  for (std::size_t i = 0; i < fruitsList.size(); ++i) {
    if (fruitsList[i].get() == fruit) return static_cast<int>(i);
  }
  return -1;
}

void PalmTreeGrowth::SetRootLocalY(float y) {
  Vector3 p = transform().localPosition();
  p.y = y;
  transform().SetLocalPosition(p);
}

void PalmTreeGrowth::SetCrownScale(float scale) {
  if (Transform* crown = leafObject.get()) SetUniformScale(*crown, scale);
}

void PalmTreeGrowth::ShowWaterIcon(bool show) { SetActiveIfSet(waterIconObject, show); }

}  // namespace palmgrove
