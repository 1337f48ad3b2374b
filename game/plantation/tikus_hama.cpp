/*
 * Runs the rat as a state machine: a coroutine brings it out of hiding, Update steers it while it
 * hunts or flees, and a second coroutine covers the pause before each pick. All of them share the
 * state field, and code that resumes after a wait checks it again because a hit may have changed
 * it meanwhile. Carried bunches are children of the rat with their tag, colliders and physics
 * changed, so they must leave it through PutDownCarried or be destroyed at the end of a flight.
 */
#include "game/plantation/tikus_hama.h"

#include <algorithm>
#include <cmath>

#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/rigidbody.h"
#include "engine/text/format.h"
#include "game/economy/game_performance_stats.h"
#include "game/missions/mission_manager.h"
#include "game/plantation/fallen_fruit_saveable.h"
#include "game/player/first_person_controller.h"
#include "game/tools/axe_hitbox.h"
#include "game/tools/runcing_hitbox.h"

namespace palmgrove {

namespace {

// Applied again at each scan as well as in OnValidate, because the field can be changed without
// that check running.
constexpr float kLeastScanInterval = 0.05f;
// The agent stops this much inside the reach, so that where it stops is within reach and not
// on its edge, where rounding could leave the rat standing short of the bunch for good.
constexpr float kReachMargin = 0.05f;
// An agent whose path is this short has arrived.
constexpr float kArrived = 0.05f;

const char* TierName(RatSizeTier tier) {
  switch (tier) {
    case RatSizeTier::Medium:
      return "Medium";
    case RatSizeTier::Large:
      return "Large";
    case RatSizeTier::Small:
      break;
  }
  return "Small";
}

Vector3 FlatOffset(const Vector3& a, const Vector3& b) { return {a.x - b.x, 0, a.z - b.z}; }

// A bunch on the player's spear or in the player's hand hangs below the player.
bool HeldByPlayer(const GameObject& fruit) {
  // A bunch without a parent cannot be held, so the search up the hierarchy is skipped for loose
  // ones.
  return fruit.transform().parent() && fruit.GetComponentInParent<FirstPersonController>(true);
}

void SetCollidersEnabled(GameObject& fruit, bool enabled) {
  for (Collider* collider : fruit.GetComponentsInChildren<Collider>(true)) collider->SetEnabled(enabled);
}

}  // namespace

void TikusHama::Info(const std::string& text) const {
  if (showDebugLog) Log::Info(text);
}

// --- lifecycle -----------------------------------------------------------------------------------

void TikusHama::Awake() {
  NavMeshAgent* walker = gameObject().GetComponent<NavMeshAgent>();
  if (!walker) walker = gameObject().AddComponent<NavMeshAgent>();
  agent = walker;
  // Fixed once, before EnterHiddenState moves the rat there. An escape point that moves later
  // changes where the rat flees to, but not where it hides.
  hiddenPosition = escapePoint ? escapePoint->position() : transform().position();
  if (!animator) animator = gameObject().GetComponentInChildren<Animator>(true);
  walker->speed = baseMoveSpeed;
  walker->stoppingDistance = pickDistance;
  walker->updateRotation = true;
  walker->SetEnabled(true);
  currentMoveSpeed = baseMoveSpeed;
  EnterHiddenState();
}

void TikusHama::OnEnable() { spawnRoutine = StartCoroutine(AppearanceLoop()); }

void TikusHama::OnDisable() {
  if (IsRoutineRunning(spawnRoutine)) StopCoroutine(spawnRoutine);
}

void TikusHama::OnValidate() {
  // A maximum below its minimum is raised to it: 300 and 240 become 300 and 300, so the random
  // ranges are never reversed.
  maxSpawnDelaySeconds = std::max(maxSpawnDelaySeconds, minSpawnDelaySeconds);
  maxIdlePickDelaySeconds = std::max(maxIdlePickDelaySeconds, minIdlePickDelaySeconds);
  maxVerticalReach = std::max(0.0f, maxVerticalReach);
  fruitScanInterval = std::max(kLeastScanInterval, fruitScanInterval);
  if (smallChance + mediumChance + largeChance <= 0) {
    smallChance = 0.6f;
    mediumChance = 0.3f;
    largeChance = 0.1f;
  }
  if (testSpawnNow) {
    // Cleared before the spawn, so that Update, which calls this method while the flag is set,
    // runs one attempt per request.
    testSpawnNow = false;
    ForceSpawnForTest();
  }
}

void TikusHama::Update() {
  if (testSpawnNow) OnValidate();
  switch (state) {
    case RatState::HuntingFruit:
      UpdateHunting();
      break;
    case RatState::Fleeing:
      UpdateFleeing();
      break;
    case RatState::Hidden:
    case RatState::PickingFruit:
      break;
  }
}

// --- finding bunches -----------------------------------------------------------------------------

bool TikusHama::IsValidFruit(const GameObject* fruit) const {
  // The tag test also rules out bunches already on a rat's back, since TakeFruit changes their
  // tag.
  return fruit && fruit->activeInHierarchy() && fruit->CompareTag(fruitTag) && fruit->GetComponent<FallenFruitSaveable>() &&
         !HeldByPlayer(*fruit);
}

bool TikusHama::RefreshFruitCache() {
  const float now = Time::time();
  // Between full scans the list can only shrink. After a scan at 10.0 s with an interval of 0.35,
  // a call at 10.2 drops bunches that are no longer valid, and a new bunch is first seen by a call
  // from 10.35 on.
  if (now < nextFruitScanTime) {
    std::erase_if(cachedValidFruits, [this](const Ref<GameObject>& f) { return !IsValidFruit(f.get()); });
    return !cachedValidFruits.empty();
  }
  nextFruitScanTime = now + std::max(fruitScanInterval, kLeastScanInterval);
  cachedValidFruits.clear();
  for (GameObject* fruit : GameObject::FindGameObjectsWithTag(fruitTag)) {
    if (IsValidFruit(fruit)) cachedValidFruits.emplace_back(fruit);
  }
  return !cachedValidFruits.empty();
}

bool TikusHama::TryAcquireRandomFruitTarget() {
  if (!RefreshFruitCache()) {
    currentFruitTarget = nullptr;
    return false;
  }
  // The upper bound is exclusive, so the index stays inside the list, which RefreshFruitCache has
  // just shown not to be empty.
  const int pick = random_.Range(0, static_cast<int>(cachedValidFruits.size()));
  currentFruitTarget = cachedValidFruits[static_cast<std::size_t>(pick)];
  return true;
}

// --- appearing -----------------------------------------------------------------------------------

Routine TikusHama::AppearanceLoop() {
  while (true) {
    if (!randomSpawnEnabled) {
      // Waiting a frame is what lets the rest of the game run while random spawning is off;
      // without it this loop would never yield.
      co_await NextFrame{};
      continue;
    }
    co_await WaitForSeconds{random_.Range(minSpawnDelaySeconds, maxSpawnDelaySeconds)};
    // The timer also runs while the rat is out, and a check that finds it out has no effect. With
    // waits of 240 to 300 s and a chance of 0.75, a hidden rat with bunches around comes out after
    // about 270 / 0.75 = 360 s on average. A target left from a failed draw is harmless: it is
    // replaced at the next attempt.
    if (state == RatState::Hidden && TryAcquireRandomFruitTarget() && random_.value() <= spawnChancePerCheck) {
      EnterHuntingState();
    }
  }
}

void TikusHama::ForceSpawnForTest() {
  if (state != RatState::Hidden) return;
  if (TryAcquireRandomFruitTarget()) {
    EnterHuntingState();
  } else {
    Log::Info("[TikusHama] Test spawn gagal: tidak ada buah aktif dengan tag buah.");
  }
}

// Expects currentFruitTarget to be set by the caller. The size profile comes before HeadForTarget
// because it sets the speed that MoveTo hands to the agent.
void TikusHama::EnterHuntingState() {
  state = RatState::HuntingFruit;
  isPickRoutineRunning = false;
  gameObject().SetActive(true);
  if (NavMeshAgent* walker = agent.get()) walker->SetEnabled(true);
  ApplySizeProfile();
  HeadForTarget();
  SetRun(true);
  onActionStarted.Invoke();
  Info("[TikusHama] Tikus muncul dan menuju buah.");
}

void TikusHama::ApplySizeProfile() {
  RatSizeTier tier = RatSizeTier::Small;
  switch (testSizeOverride) {
    case RatSizeOverride::Small:
      tier = RatSizeTier::Small;
      break;
    case RatSizeOverride::Medium:
      tier = RatSizeTier::Medium;
      break;
    case RatSizeOverride::Large:
      tier = RatSizeTier::Large;
      break;
    case RatSizeOverride::Random: {
      const float weights = smallChance + mediumChance + largeChance;
      const float v = random_.value();
      // The chances are weights and need not add up to 1. With 0.6, 0.3 and 0.1, a draw of 0.5 is
      // below 0.6 and gives Small, 0.7 leaves 0.1, which is below 0.3, and gives Medium, and 0.95
      // leaves 0.35 and gives Large.
      if (weights <= 0 || weights * v < smallChance) {
        tier = RatSizeTier::Small;
      } else if (weights * v - smallChance < mediumChance) {
        tier = RatSizeTier::Medium;
      } else {
        tier = RatSizeTier::Large;
      }
      break;
    }
  }
  sizeTier = tier;
  float scale = smallScale, speedFactor = smallSpeedMultiplier;
  int least = smallMinStealCount, most = smallMaxStealCount;
  if (tier == RatSizeTier::Medium) {
    scale = mediumScale, speedFactor = mediumSpeedMultiplier, least = mediumMinStealCount, most = mediumMaxStealCount;
  } else if (tier == RatSizeTier::Large) {
    scale = largeScale, speedFactor = largeSpeedMultiplier, least = largeMinStealCount, most = largeMaxStealCount;
  }
  // The tier's scale is the rat's size: a rat that came out before does not grow or shrink on.
  transform().SetLocalScale(Vector3::one() * scale);
  // Computed from the base speed each time, which also undoes the boost a hit gave on an earlier
  // outing. A small rat gets 1.45 * 3.5 = 5.075 m/s.
  currentMoveSpeed = speedFactor * baseMoveSpeed;
  // One is added because the upper bound is exclusive: 2 to 3 bunches is drawn from Range(2, 4). A
  // maximum below the minimum counts as the minimum.
  targetStealCount = random_.Range(least, std::max(least, most) + 1);
  Info(Format("[TikusHama] Profile: {0} | scale {1} | speed {2:F2} | target curi {3}", TierName(tier), scale,
              currentMoveSpeed, targetStealCount));
}

// --- moving --------------------------------------------------------------------------------------

void TikusHama::MoveTo(const Vector3& destination, float stoppingDistance) {
  NavMeshAgent* walker = agent.get();
  if (!walker) return;
  if (!walker->enabled()) walker->SetEnabled(true);
  walker->isStopped = false;
  // The agent learns of a new currentMoveSpeed only here, so a change of speed has to come before
  // the next MoveTo.
  walker->speed = currentMoveSpeed;
  walker->stoppingDistance = stoppingDistance;
  walker->SetDestination(destination);
}

void TikusHama::HeadForTarget() {
  const GameObject* fruit = currentFruitTarget.get();
  if (!fruit) return;
  Vector3 destination = fruit->transform().position();
  // Stores the real position, before the height is replaced, for UpdateHunting to compare with.
  // The agent is then told to stop at 1.25 - 0.05 = 1.2 m from the bunch.
  targetPlace_ = destination;
  if (ignoreFruitHeight) destination.y = transform().position().y;
  MoveTo(destination, std::max(0.0f, pickDistance - kReachMargin));
}

bool TikusHama::InReach(const GameObject& fruit) const {
  const Vector3 at = fruit.transform().position();
  const Vector3 self = transform().position();
  if (FlatOffset(at, self).magnitude() > pickDistance) return false;
  // Height counts only when ignoreFruitHeight is off; then a bunch 2 m above the rat is out of
  // reach with the default limit of 1.5.
  return ignoreFruitHeight || std::abs(at.y - self.y) <= maxVerticalReach;
}

void TikusHama::UpdateHunting() {
  GameObject* fruit = currentFruitTarget.get();
  if (!IsValidFruit(fruit)) {
    if (!TryAcquireRandomFruitTarget()) {
      StartFlee();
      return;
    }
    HeadForTarget();
    // The pointer has to be read again, because the code below would otherwise go on with the
    // bunch that was just rejected.
    fruit = currentFruitTarget.get();
  } else if (FlatOffset(fruit->transform().position(), targetPlace_).magnitude() > pickDistance) {
    HeadForTarget();  // moved since the rat set out (thrown or put down elsewhere): after it
  }
  // Keeps later frames from starting a second pick while one is under way.
  if (isPickRoutineRunning) return;
  if (InReach(*fruit)) {
    StartCoroutine(PickRoutine());
    return;
  }
  // Arrived, or no way there, and still out of reach: the bunch lies where the rat cannot get.
  const NavMeshAgent* walker = agent.get();
  if (!walker || !walker->hasPath() || walker->remainingDistance() <= walker->stoppingDistance + kArrived) {
    Info("[TikusHama] Buah tidak terjangkau, tikus menyerah.");
    StartFlee();
  }
}

// Handles one pick: stop, wait, try to take the bunch, then flee or go back to hunting.
// UpdateHunting starts it anew for the next bunch.
Routine TikusHama::PickRoutine() {
  isPickRoutineRunning = true;
  if (state == RatState::HuntingFruit) {
    state = RatState::PickingFruit;
    // Drops the path so that the rat stands still during the pause.
    if (NavMeshAgent* walker = agent.get()) walker->ResetPath();
    SetRun(false);
    co_await WaitForSeconds{random_.Range(minIdlePickDelaySeconds, maxIdlePickDelaySeconds)};
    // A hit during the wait has already set the rat fleeing; going on would take a bunch or send
    // it hunting again.
    if (state == RatState::PickingFruit) {
      // The bunch may have gone, been picked up by the player or moved off while the rat waited.
      GameObject* fruit = currentFruitTarget.get();
      if (IsValidFruit(fruit) && InReach(*fruit)) TakeFruit(*fruit);
      // A failed pick does not end the outing: the count stays the same and the rat looks for
      // another bunch until it has targetStealCount.
      if (CarriedCount() >= targetStealCount) {
        StartFlee();
      } else if (TryAcquireRandomFruitTarget()) {
        state = RatState::HuntingFruit;
        HeadForTarget();
        SetRun(true);
      } else {
        StartFlee();
      }
    }
  }
  isPickRoutineRunning = false;
}

// --- carrying ------------------------------------------------------------------------------------

void TikusHama::TakeFruit(GameObject& fruit) {
  const auto already = [&](const Ref<GameObject>& f) { return f.get() == &fruit; };
  if (std::any_of(carriedFruits.begin(), carriedFruits.end(), already)) return;
  if (!fruit.CompareTag(fruitTag) || !fruit.GetComponent<FallenFruitSaveable>()) return;
  if (Rigidbody* body = fruit.GetComponent<Rigidbody>()) {
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    body->SetVelocity(Vector3::zero());
    body->SetAngularVelocity(Vector3::zero());
  }
  SetCollidersEnabled(fruit, false);
  // The world scale and tag must be read before the lines below change the tag and the parent;
  // PutDownCarried uses the stored scale.
  carriedFruitOriginalWorldScales.try_emplace(&fruit, fruit.transform().lossyScale());
  carriedFruitOriginalTags.try_emplace(&fruit, fruit.tag());
  // Without its tag the bunch fails IsValidFruit, so neither this rat nor another picks it as a
  // target while it is carried.
  fruit.SetTag("Untagged");
  Transform& parent = carryPoint ? *carryPoint : transform();
  fruit.transform().SetParent(&parent, true);
  // The number already carried is the new bunch's slot, so this must be read before the bunch is
  // added to the list.
  const std::size_t slot = carriedFruits.size();
  if (slot < carrySlotAnchors.size() && carrySlotAnchors[slot]) {
    fruit.transform().SetLocalPosition(parent.InverseTransformPoint(carrySlotAnchors[slot]->position()));
  } else {
    // The spacing is in the parent's local units: the third bunch, slot 2, sits at 2 * 0.2 = 0.4,
    // and a larger rat spreads its stack in proportion.
    fruit.transform().SetLocalPosition({0, stackSpacing * static_cast<float>(slot), 0});
  }
  fruit.transform().SetLocalRotation(Quaternion::identity());
  const Vector3 world = carriedFruitOriginalWorldScales[&fruit];
  const Vector3 parentScale = parent.lossyScale();
  Vector3 local = fruit.transform().localScale();
  // Dividing by the parent's scale keeps the bunch at its own size on a scaled rat: a world scale
  // of 1 under a parent scale of 2 becomes a local 0.5. An axis where the parent's scale is zero
  // keeps its local value.
  if (parentScale.x != 0) local.x = world.x / parentScale.x;
  if (parentScale.y != 0) local.y = world.y / parentScale.y;
  if (parentScale.z != 0) local.z = world.z / parentScale.z;
  fruit.transform().SetLocalScale(local);
  carriedFruits.emplace_back(&fruit);
  onFruitPickedUp.Invoke(&fruit);
  Info(Format("[TikusHama] Buah ke-{0} berhasil diambil dan ditumpuk.", carriedFruits.size()));
}

// Reverses TakeFruit for each bunch that still exists. With physics the bunches fall; without it
// they stay where they are let go, as kinematic bodies.
void TikusHama::PutDownCarried(bool withPhysics) {
  for (const Ref<GameObject>& ref : carriedFruits) {
    GameObject* fruit = ref.get();
    if (!fruit) continue;
    fruit->transform().SetParent(nullptr, true);
    fruit->SetTag(fruitTag);
    if (const auto scale = carriedFruitOriginalWorldScales.find(fruit); scale != carriedFruitOriginalWorldScales.end()) {
      // Comes after the detaching, since only without a parent is the local scale the same as the
      // stored world scale.
      fruit->transform().SetLocalScale(scale->second);
    }
    SetCollidersEnabled(*fruit, true);
    if (Rigidbody* body = fruit->GetComponent<Rigidbody>()) {
      body->SetIsKinematic(!withPhysics);
      body->SetUseGravity(withPhysics);
    }
    carriedFruitOriginalWorldScales.erase(fruit);
    carriedFruitOriginalTags.erase(fruit);
  }
  carriedFruits.clear();
}

// --- fleeing and hiding --------------------------------------------------------------------------

void TikusHama::StartFlee() {
  const bool carrying = std::any_of(carriedFruits.begin(), carriedFruits.end(), [](const Ref<GameObject>& f) { return f; });
  // Leaving the hunting and picking states also makes a waiting PickRoutine end without taking
  // anything. With no escape point the rat gets no destination, and the next UpdateFleeing hides
  // it directly.
  state = RatState::Fleeing;
  isPickRoutineRunning = false;
  if (escapePoint) {
    MoveTo(escapePoint->position(), stopDistanceToEscape);
    SetRun(true);
  } else {
    SetRun(false);
  }
  Info(carrying ? "[TikusHama] Membawa buah dan kabur ke titik aman." : "[TikusHama] Kabur tanpa buah ke titik aman.");
}

void TikusHama::UpdateFleeing() {
  if (escapePoint) {
    // A rat with no way home (no surface under it) slips home at once rather than run in place.
    const NavMeshAgent* walker = agent.get();
    const bool stuck = !walker || !walker->hasPath();
    const bool atPathEnd = walker && walker->remainingDistance() <= walker->stoppingDistance + kArrived;
    const bool near = Vector3::Distance(transform().position(), escapePoint->position()) <= stopDistanceToEscape;
    if (!stuck && !atPathEnd && !near) return;
    onReachedBase.Invoke();
    int stolen = 0;
    for (const Ref<GameObject>& ref : carriedFruits) {
      GameObject* fruit = ref.get();
      if (!fruit) continue;
      // Listeners get the bunch before it is destroyed, so they can still read it.
      onFruitSuccessfullyStolen.Invoke(fruit);
      carriedFruitOriginalTags.erase(fruit);
      carriedFruitOriginalWorldScales.erase(fruit);
      Destroy(fruit);
      ++stolen;
    }
    if (stolen > 0) GamePerformanceStats::RecordFruitsStolenByRat(stolen);
    // Emptied before EnterHiddenState, whose PutDownCarried would otherwise set the destroyed
    // bunches down again.
    carriedFruits.clear();
  }
  EnterHiddenState();
}

void TikusHama::EnterHiddenState() {
  state = RatState::Hidden;
  isPickRoutineRunning = false;
  currentFruitTarget = nullptr;
  // Without an escape point the rat vanishes where it stands: what it carried drops to the
  // ground there instead of hanging in the air.
  PutDownCarried(true);
  if (NavMeshAgent* walker = agent.get(); walker && walker->enabled()) walker->ResetPath();
  transform().SetPosition(hiddenPosition);
  SetRun(false);
}

// --- being hit -----------------------------------------------------------------------------------

bool TikusHama::IsHitSource(const GameObject& other) const {
  // The collider that touches the rat may be a child of the tool, so a tag on any object up the
  // hierarchy counts.
  for (const Transform* t = &other.transform(); t; t = t->parent()) {
    const GameObject& go = t->gameObject();
    if (go.CompareTag(axeTag) || go.CompareTag(runcingTag)) return true;
  }
  return other.GetComponentInParent<AxeHitbox>(true) || other.GetComponentInParent<RuncingHitbox>(true);
}

void TikusHama::OnCollisionEnter(const Collision& collision) {
  if (collision.collider) OnTriggerEnter(*collision.collider);
}

void TikusHama::OnTriggerEnter(Collider& other) {
  if (state == RatState::Hidden || !IsHitSource(other.gameObject())) return;
  HandleHit(other.gameObject());
}

void TikusHama::HandleHit(const GameObject& /*source*/) {
  const int carrying = static_cast<int>(
      std::count_if(carriedFruits.begin(), carriedFruits.end(), [](const Ref<GameObject>& f) { return f; }));
  // A rat that flees with nothing is already chased off, so more blows do not count. After the
  // first counted hit the rat is fleeing and empty, which limits the mission progress and the
  // speed boost to one per outing.
  if (state == RatState::Fleeing && carrying == 0) return;
  onHitByPlayer.Invoke();
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::UsirTikus, 1);
  if (carrying > 0) {
    GamePerformanceStats::RecordFruitsPreventedFromRat(carrying);
    PutDownCarried(true);
  }
  // Must come before StartFlee, which passes the speed on: a medium rat goes from 3.5 to 7 m/s.
  // The load was counted earlier for a similar reason, as PutDownCarried empties the list.
  currentMoveSpeed *= hitFleeSpeedMultiplier;
  StartFlee();
  Info("[TikusHama] Tikus terkena pukul dan langsung kabur.");
}

void TikusHama::SetRun(bool running) {
  Animator* controller = animator.get();
  // A rat with no animator or no parameter name still behaves normally, just without the running
  // animation.
  if (!controller || runBoolParameter.empty()) return;
  controller->SetBool(runBoolParameter, running);
}

}  // namespace palmgrove
