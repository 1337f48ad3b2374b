#pragma once
// A rock (or another obstacle the axe breaks). The rock takes the blow itself when an axe
// blade touches it; each surviving blow squashes it briefly, and the final one plays its
// destroy effect before it tips over and crumbles away.

#include <vector>

#include "engine/audio/audio_clip.h"
#include "engine/math/animation_curve.h"
#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/render/particle_system.h"
#include "game/obstacles/destructible_obstacle.h"

namespace palmgrove {

class DestructibleAxe : public DestructibleObstacle {
 public:
  std::vector<ClipRef> hitSounds;  // one at random per blow
  float hitVolume = 0.8f;
  float hitPitchMin = 0.9f;  // 0.5..1.5
  float hitPitchMax = 1.1f;
  bool enableImpactScale = true;
  float impactScaleMin = 0.85f;  // 0.1..1, share of the rest scale
  float impactScaleInDuration = 0.1f;
  float impactScaleOutDuration = 0.2f;
  AnimationCurve impactScaleInCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  AnimationCurve impactScaleOutCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  // Played at the final blow; it also schedules the rock's removal.
  Ref<ParticleSystem> destroyEffect;

  void OnTriggerEnter(Collider& other) override;
  void OnCollisionEnter(const Collision& collision) override;

  Vector3 OriginalScale() const { return originalScale; }

 protected:
  const char* Prefix() const override { return "[DestructibleAxe] "; }
  const char* FallWords() const override { return " jatuh/terhancur!"; }
  float FinalHitVolumeShare() const override { return 0.5f; }
  void OnFirstFrame() override;
  void PlayHitSound() override;
  void OnSurvivedHit() override;
  void OnFinalHit() override;
  void CountMission() override;
  void OnFadeComplete() override;

 private:
  void TakeBladeHit(const GameObject& other);
  Routine Squash();

  RoutineHandle squashRoutine;
  Vector3 originalScale{1, 1, 1};
};

}  // namespace palmgrove
