#pragma once
// What a rock and a wild tree share: a health counted in axe hits, a hit that lowers it with a
// sound and the floating health bar, and at 0 a fall by physics in the direction the player
// looks, the final and delayed fall sounds, a camera shake, a shrink to nothing at the end, the
// spawner told and a mission counted. The obstacle stands on a kinematic body until it falls.
// DestructibleAxe (rocks) and DestructibleTree (wild trees) add their own sounds and endings.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class HealthBarSprite;
class SpawnedObjectData;

class DestructibleObstacle : public Behaviour {
 public:
  std::int32_t health = 5;               // remaining hits; a hand-placed obstacle starts with 10
  Ref<HealthBarSprite> healthBarSprite;  // empty: the first one among the children
  float fallForce = 5;                   // impulse of the fall; the tipping torque is half of it
  float rollTorque = 2;                  // spin impulse about the world's up axis
  float destroyDelay = 5;                // s from the final hit to the end of the fade
  float fadeOutTime = 1;                 // s of the shrink at the end
  ClipRef finalHitSound;
  ClipRef fallSound;
  float fallSoundDelay = 1.5f;  // s after the final hit
  float finalHitVolume = 1;     // 0..1
  float fallVolume = 1;         // 0..1
  bool showDebug = false;

  // First frame: the health actually used, the kinematic body, the bar.
  void Start() override;

  // One blow; ignored once the obstacle falls, so it never counts twice.
  void TakeDamage(std::int32_t amount);
  bool IsFalling() const { return isFalling; }
  std::int32_t MaxHealth() const { return maxHealth; }

 protected:
  // "[DestructibleAxe] " or "[DestructibleTree] ".
  virtual const char* Prefix() const = 0;
  // What the log says after the name when the obstacle goes down: " jatuh/terhancur!" or " tumbang!".
  virtual const char* FallWords() const = 0;
  virtual float FinalHitVolumeShare() const { return 1; }
  virtual void OnFirstFrame() {}
  virtual void PlayHitSound() = 0;
  // A blow the obstacle survives, after its sound.
  virtual void OnSurvivedHit() {}
  // The final blow, before the fall starts.
  virtual void OnFinalHit() {}
  virtual void CountMission() = 0;
  // The shrink has ended.
  virtual void OnFadeComplete() = 0;

  void PlayAt(const ClipRef& clip, float volume, float pitch) const;
  void PlayRandom(const std::vector<ClipRef>& clips, float volume, float pitchMin, float pitchMax) const;
  // Tells the obstacle's SpawnedObjectTracker, when it has one, that it is gone.
  void NotifyTracker() const;
  void Debug(const std::string& line) const;
  SpawnedObjectData* SpawnData() const;

  bool isFalling = false;

 private:
  void Fall();
  Vector3 FallDirection() const;
  Routine PlayFallSoundLater();
  Routine FadeOut();

  Ref<Rigidbody> rb;
  std::int32_t maxHealth = 0;
};

}  // namespace palmgrove
