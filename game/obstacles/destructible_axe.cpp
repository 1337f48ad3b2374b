#include "game/obstacles/destructible_axe.h"

#include <array>
#include <string_view>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "game/missions/mission_manager.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/tools/axe_hitbox.h"

namespace palmgrove {

namespace {
constexpr std::array<std::string_view, 3> kRockTags{"Rock", "Stone", "Batu"};

float Progress(const AnimationCurve& curve, float t) {
  return Mathf::Clamp01(curve.length() > 0 ? curve.Evaluate(t) : t);
}
}  // namespace

void DestructibleAxe::OnFirstFrame() { originalScale = transform().localScale(); }

void DestructibleAxe::OnTriggerEnter(Collider& other) { TakeBladeHit(other.gameObject()); }

void DestructibleAxe::OnCollisionEnter(const Collision& collision) {
  if (collision.gameObject) TakeBladeHit(*collision.gameObject);
}

// The blade is open only during a swing's window, so each swing enters once per rock collider.
void DestructibleAxe::TakeBladeHit(const GameObject& other) {
  if (isFalling) return;
  if (const AxeHitbox* blade = other.GetComponent<AxeHitbox>()) TakeDamage(blade->GetDamage());
}

void DestructibleAxe::PlayHitSound() { PlayRandom(hitSounds, hitVolume, hitPitchMin, hitPitchMax); }

void DestructibleAxe::OnSurvivedHit() {
  if (!enableImpactScale) return;
  StopCoroutine(squashRoutine);
  squashRoutine = StartCoroutine(Squash());
}

// Down to the squashed size and back; a new blow starts again from wherever the scale is.
Routine DestructibleAxe::Squash() {
  const Vector3 start = transform().localScale();
  const Vector3 squashed = originalScale * impactScaleMin;
  float elapsed = 0;
  while (elapsed < impactScaleInDuration) {
    elapsed += Time::deltaTime();
    const float f = Progress(impactScaleInCurve, elapsed / impactScaleInDuration);
    transform().SetLocalScale(start + (squashed - start) * f);
    co_await NextFrame{};
  }
  transform().SetLocalScale(squashed);
  elapsed = 0;
  while (elapsed < impactScaleOutDuration) {
    elapsed += Time::deltaTime();
    const float f = Progress(impactScaleOutCurve, elapsed / impactScaleOutDuration);
    transform().SetLocalScale(squashed + (originalScale - squashed) * f);
    co_await NextFrame{};
  }
  transform().SetLocalScale(originalScale);
}

void DestructibleAxe::OnFinalHit() {
  ParticleSystem* effect = destroyEffect.get();
  if (!effect) {
    Debug("[DestructibleAxe] Destroy effect tidak di-set pada " + gameObject().name);
    return;
  }
  effect->gameObject().SetActive(true);
  effect->Play();
  Debug(Format("[DestructibleAxe] Destroy effect dimainkan pada {0}, destroy objek dalam {1}s", gameObject().name,
               destroyDelay));
  NotifyTracker();
  Destroy(&gameObject(), destroyDelay);
}

void DestructibleAxe::CountMission() {
  MissionManager* missions = MissionManager::Instance();
  if (!missions) return;
  const SpawnedObjectData* data = SpawnData();
  bool isRock = data && data->isRock;
  for (const std::string_view tag : kRockTags) isRock = isRock || CompareTag(tag);
  if (isRock) missions->AddProgress(MissionType::HancurkanBatu, 1);
}

void DestructibleAxe::OnFadeComplete() {
  Debug("[DestructibleAxe] " + gameObject().name + " scale fade complete");
  // A rock with a destroy effect goes at the moment its effect scheduled; one without goes now,
  // rather than stay in the scene invisible with its body.
  if (destroyEffect) return;
  NotifyTracker();
  Destroy(&gameObject());
}

}  // namespace palmgrove
