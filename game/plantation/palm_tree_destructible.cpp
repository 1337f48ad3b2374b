/*
 * Turns the first hard enough hit, or a direct call, into a timed fall. Awake gathers the body and
 * the neighbouring scripts, and DestroyPalmTree uses them to stop growth, release the body and
 * tell the plot. Two coroutines then run side by side, one for the thud and one for shrinking and
 * removal. isDestroyed and isFalling are set together and not cleared here, so every later hit is
 * turned away.
 */
#include "game/plantation/palm_tree_destructible.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/physics/collision.h"
#include "game/core/camera_shake.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_saveable.h"
#include "game/plantation/plot_behavior.h"
#include "game/plantation/shared_tree_audio.h"

namespace palmgrove {

namespace {

constexpr float kShortest = 0.00001f;

// Below the threshold a division would blow up, so a near-zero vector becomes exactly zero.
Vector3 NormalisedOrZero(const Vector3& v) { return v.magnitude() < kShortest ? Vector3::zero() : v / v.magnitude(); }

}  // namespace

void PalmTreeDestructible::Info(const std::string& text) const {
  if (showDebug) Log::Info(text);
}

void PalmTreeDestructible::Awake() {
  Rigidbody* body = gameObject().GetComponent<Rigidbody>();
  if (!body) body = gameObject().AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  rb = body;
  growthScript = gameObject().GetComponent<PalmTreeGrowth>();
  saveableScript = gameObject().GetComponent<PalmTreeSaveable>();
  parentPlot = gameObject().GetComponentInParent<PlotBehavior>(true);
  // The scene's shared source plays the palm's sounds.
  for (AudioSource* source : gameObject().GetComponents<AudioSource>()) Destroy(source);
}

void PalmTreeDestructible::OnCollisionEnter(const Collision& collision) {
  if (isDestroyed || isFalling || !collision.gameObject) return;
  if (!collision.gameObject->CompareTag(destructionTag)) return;
  // A hit at exactly minCollisionVelocity counts.
  if (collision.relativeVelocity.magnitude() < minCollisionVelocity) return;
  Info("[PalmTreeDestructible] " + gameObject().name + " terkena collision dari " + collision.gameObject->name + "!");
  // Without contacts the direction is zero: the push then goes straight up and only the random
  // spin below turns the palm.
  const Vector3 direction = collision.contacts.empty() ? Vector3::zero() : collision.contacts.front().normal;
  DestroyPalmTree(direction);
}

void PalmTreeDestructible::DestroyPalmTree() {
  const Vector3 forward = transform().forward();
  const float u1 = Random::Range(-0.3f, 0.3f);
  const float u2 = Random::Range(-0.3f, 0.3f);
  DestroyPalmTree(NormalisedOrZero(Vector3{forward.x + u1, forward.y + 0.2f, forward.z + u2}));
}

void PalmTreeDestructible::DestroyPalmTree(const Vector3& direction) {
  if (isDestroyed || isFalling) return;
  isDestroyed = true;
  isFalling = true;
  Info("[PalmTreeDestructible] " + gameObject().name + " DESTROYED!");

  // Growth must end before physics takes over, as the trunk's routine writes the root's position
  // and would fight the fall.
  if (PalmTreeGrowth* growth = growthScript.get()) growth->StopGrowing();
  SharedTreeAudio* audio = SharedTreeAudio::Instance();
  if (fallStartSound && audio) audio->PlayFallStart(fallStartSound, transform().position(), fallStartVolume);
  if (ParticleSystem* dust = dustEffect.get()) dust->Play();
  if (CameraShake* shake = CameraShake::Instance()) shake->ShakeTreeFall();

  if (Rigidbody* body = rb.get()) {
    // A kinematic body ignores forces, so this comes before the impulses.
    body->SetIsKinematic(false);
    body->SetUseGravity(true);
    // The lift is added before normalising, so the impulse keeps the strength fallForce: direction
    // (1, 0, 0) becomes about (0.96, 0.29, 0), times 8.
    const Vector3 fall = NormalisedOrZero(direction + Vector3::up() * 0.3f);
    body->AddForce(fall * fallForce, ForceMode::Impulse);
    // The cross product gives the horizontal axis that tips the top toward `direction`.
    body->AddTorque(Vector3::Cross(Vector3::up(), direction) * fallTorque, ForceMode::Impulse);
    const float r1 = Random::Range(-1.0f, 1.0f);
    const float r2 = Random::Range(-0.5f, 0.5f);
    const float r3 = Random::Range(-1.0f, 1.0f);
    body->AddTorque(Vector3{r1, r2, r3} * (fallTorque * 0.3f), ForceMode::Impulse);
  }

  StartCoroutine(ImpactSoundRoutine());
  if (PlotBehavior* plot = parentPlot.get()) {
    plot->OnTreeDestroyed(gameObject());
    Info("[PalmTreeDestructible] Notified parent plot: " + plot->plotId);
  }
  StartCoroutine(RemovalRoutine());
}

Routine PalmTreeDestructible::ImpactSoundRoutine() {
  // The position is read after the wait, so the thud comes from where the palm is by then.
  co_await WaitForSeconds{impactSoundDelay};
  SharedTreeAudio* audio = SharedTreeAudio::Instance();
  if (fallImpactSound && audio) audio->PlayFallImpact(fallImpactSound, transform().position(), fallImpactVolume);
}

Routine PalmTreeDestructible::RemovalRoutine() {
  // At the defaults, 2 s of waiting and 2 s of shrinking. If fadeOutTime exceeds destroyDelay,
  // shrinking starts at once and still takes its full time.
  const float wait = destroyDelay - fadeOutTime;
  if (wait > 0) co_await WaitForSeconds{wait};
  const Vector3 startScale = transform().localScale();
  Info("[PalmTreeDestructible] " + gameObject().name + " starting scale fade out");
  if (ParticleSystem* impact = impactEffect.get()) {
    impact->transform().SetPosition(transform().position());
    impact->Play();
  }
  float elapsed = 0;
  while (elapsed < fadeOutTime) {
    elapsed += Time::deltaTime();
    // The cube makes the shrinking start slowly: halfway through, the palm still has 87.5 % of its
    // size. The clamp catches a last frame that overshoots.
    const float k = std::clamp(std::pow(elapsed / fadeOutTime, 3.0f), 0.0f, 1.0f);
    transform().SetLocalScale(startScale * (1 - k));
    co_await NextFrame{};
  }
  transform().SetLocalScale(Vector3::zero());
  Info("[PalmTreeDestructible] " + gameObject().name + " scale fade complete - destroying");
  Destroy(&gameObject());
}

}  // namespace palmgrove
