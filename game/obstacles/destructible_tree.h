#pragma once
// A wild tree. The axe blade chops it; at 0 it is felled away from the player, and every ripe
// palm it strikes on the way down is harvested (each at most once). It shrinks away and is
// removed at the end.

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/physics/collision.h"
#include "game/obstacles/destructible_obstacle.h"

namespace palmgrove {

class DestructibleTree : public DestructibleObstacle {
 public:
  std::vector<ClipRef> chopSounds;  // one at random per blow
  float chopVolume = 0.8f;
  float chopPitchMin = 0.9f;  // 0.5..1.5
  float chopPitchMax = 1.1f;

  void OnCollisionEnter(const Collision& collision) override;

 protected:
  const char* Prefix() const override { return "[DestructibleTree] "; }
  const char* FallWords() const override { return " tumbang!"; }
  void PlayHitSound() override;
  void CountMission() override;
  void OnFadeComplete() override;

 private:
  // The palms this falling tree has harvested, by object.
  std::unordered_set<std::uint64_t> harvestedPalmTrees;
};

}  // namespace palmgrove
