#include "game/obstacles/destructible_tree.h"

#include "engine/core/game_object.h"
#include "game/missions/mission_manager.h"
#include "game/plantation/palm_tree_growth.h"

namespace palmgrove {

void DestructibleTree::PlayHitSound() { PlayRandom(chopSounds, chopVolume, chopPitchMin, chopPitchMax); }

void DestructibleTree::CountMission() {
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::TebangPohon, 1);
}

// A palm's colliders sit on its children (the trunk), so the palm is the nearest one up the
// struck object's hierarchy. No mission counts these bunches.
void DestructibleTree::OnCollisionEnter(const Collision& collision) {
  if (!isFalling || !collision.gameObject) return;
  PalmTreeGrowth* palm = collision.gameObject->GetComponentInParent<PalmTreeGrowth>();
  if (!palm) return;
  GameObject& palmObject = palm->gameObject();
  if (harvestedPalmTrees.contains(palmObject.GetInstanceID())) return;
  if (!palm->isReadyToHarvest || palm->hasBeenHarvested) return;
  Debug("[DestructibleTree] Pohon rubuh mengenai pohon sawit " + palmObject.name +
        " yang siap panen - harvesting otomatis!");
  palm->HarvestFruits();
  harvestedPalmTrees.insert(palmObject.GetInstanceID());
}

void DestructibleTree::OnFadeComplete() {
  Debug("[DestructibleTree] " + gameObject().name + " scale fade complete - destroying");
  NotifyTracker();
  Destroy(&gameObject());
}

}  // namespace palmgrove
