#pragma once
// The rat pest. Every four to five minutes the rat may come out of its hiding place, run to a
// loose bunch (an object tagged "buah" with FallenFruitSaveable), pause, take it and stack it on
// its back, go on to more until it has the number its size wants, and carry them off to its
// escape point, where they are lost. Hit with the axe or the spear it drops everything (counted
// as saved), counts one for the chase-the-rat missions and runs home at double speed. Rats come
// small (fast, one bunch), medium and large (slower, four to seven).
//
// The rat walks on the scene's navigation surface with its agent, around the obstacles carved
// in it. Bunches that the player holds (on the spear or in the hand) are never its target, and a
// bunch taken away while the rat runs for it makes the rat choose another or give up and hide.

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/events/event.h"
#include "engine/math/random.h"
#include "engine/math/vector3.h"
#include "engine/navigation/nav_mesh_agent.h"
#include "game/engine_aliases.h"

namespace palmgrove {

enum class RatState { Hidden = 0, HuntingFruit = 1, PickingFruit = 2, Fleeing = 3 };
enum class RatSizeTier { Small = 0, Medium = 1, Large = 2 };
enum class RatSizeOverride { Random = 0, Small = 1, Medium = 2, Large = 3 };

// The bunch an event is about.
using FruitStolenEvent = WiredEvent<GameObject*>;

class TikusHama : public Behaviour {
 public:
  Ref<Animator> animator;           // found among the children when empty
  Ref<Transform> carryPoint;        // where carried bunches are stacked; none: the rat itself
  Ref<Transform> escapePoint;       // the hiding place and flight target
  std::string fruitTag = "buah";
  std::string axeTag = "kapak";
  std::string runcingTag = "runcing";
  float baseMoveSpeed = 3.5f;       // m/s before the size factor
  float pickDistance = 1.25f;       // reach to a bunch in the ground plane
  float stopDistanceToEscape = 1.2f;
  std::string runBoolParameter = "run";
  bool ignoreFruitHeight = true;
  float maxVerticalReach = 1.5f;
  float minIdlePickDelaySeconds = 2;
  float maxIdlePickDelaySeconds = 4;
  float stackSpacing = 0.2f;
  std::vector<Ref<Transform>> carrySlotAnchors;
  float hitFleeSpeedMultiplier = 2;
  float smallChance = 0.6f;
  float mediumChance = 0.3f;
  float largeChance = 0.1f;
  float smallScale = 0.5f;
  float smallSpeedMultiplier = 1.45f;
  int smallMinStealCount = 1;
  int smallMaxStealCount = 1;
  float mediumScale = 1;
  float mediumSpeedMultiplier = 1;
  int mediumMinStealCount = 2;
  int mediumMaxStealCount = 3;
  float largeScale = 2;
  float largeSpeedMultiplier = 1.15f;
  int largeMinStealCount = 4;
  int largeMaxStealCount = 7;
  bool randomSpawnEnabled = true;
  float minSpawnDelaySeconds = 240;
  float maxSpawnDelaySeconds = 300;
  float spawnChancePerCheck = 0.75f;
  bool showDebugLog = true;
  bool testSpawnNow = false;  // lets the rat out now (cleared when it runs)
  RatSizeOverride testSizeOverride = RatSizeOverride::Random;
  WiredEvent<> onHitByPlayer;
  WiredEvent<> onActionStarted;
  WiredEvent<> onReachedBase;
  FruitStolenEvent onFruitPickedUp;
  FruitStolenEvent onFruitSuccessfullyStolen;
  float fruitScanInterval = 0.35f;  // s between full scans for bunches (at least 0.05)

  // --- Run-time state ---
  Ref<NavMeshAgent> agent;
  RatState state = RatState::Hidden;
  Ref<GameObject> currentFruitTarget;
  Vector3 hiddenPosition{};
  RoutineHandle spawnRoutine;
  bool isPickRoutineRunning = false;
  std::vector<Ref<GameObject>> carriedFruits;  // in pick order
  std::vector<Ref<GameObject>> cachedValidFruits;
  std::map<const GameObject*, std::string> carriedFruitOriginalTags;
  std::map<const GameObject*, Vector3> carriedFruitOriginalWorldScales;
  int targetStealCount = 1;
  float currentMoveSpeed = 3.5f;
  float nextFruitScanTime = 0;
  RatSizeTier sizeTier = RatSizeTier::Small;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void OnCollisionEnter(const Collision& collision) override;
  void OnTriggerEnter(Collider& other) override;

  // Lets the rat out at once when it is hidden and a bunch is available.
  void ForceSpawnForTest();
  // The editor's checks of the fields: delay ranges, reach, scan interval, size weights.
  void OnValidate();

  RatState GetState() const { return state; }
  int CarriedCount() const { return static_cast<int>(carriedFruits.size()); }

  // --- Steps of the behaviour (public for the scene's buttons and for tests) ---
  // Prunes the cached bunches and, at most every fruitScanInterval, scans the scene again;
  // whether any bunch is left.
  bool RefreshFruitCache();
  bool TryAcquireRandomFruitTarget();
  void EnterHuntingState();
  void StartFlee();
  void EnterHiddenState();

 private:
  Routine AppearanceLoop();
  Routine PickRoutine();
  void ApplySizeProfile();
  void MoveTo(const Vector3& destination, float stoppingDistance);
  void HeadForTarget();
  void UpdateHunting();
  void UpdateFleeing();
  bool InReach(const GameObject& fruit) const;
  bool IsValidFruit(const GameObject* fruit) const;
  void TakeFruit(GameObject& fruit);
  void PutDownCarried(bool withPhysics);
  void HandleHit(const GameObject& source);
  bool IsHitSource(const GameObject& other) const;
  void SetRun(bool running);
  void Info(const std::string& text) const;

  Vector3 targetPlace_{};  // where the target lay when the rat set out for it
  // The rat's own draws (delays, sizes, targets), started from the clock: its comings and goings
  // leave the game's shared random numbers as they were.
  RandomSource random_{static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

}  // namespace palmgrove
