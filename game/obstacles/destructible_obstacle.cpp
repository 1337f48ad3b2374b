/*
 * Turns blows into lost health and, at 0, into a physics fall that ends in a shrink. Start settles
 * the maximum and holds the body still; TakeDamage then ends early for a blow the obstacle
 * survives, or runs the final sequence of hook, fall, spawner record and mission. Fall sets
 * isFalling, which closes TakeDamage to further blows, and starts two independent coroutines, one
 * for the late sound and one for the shrink. The shrink ends in OnFadeComplete, where the subclass
 * decides what becomes of the object.
 */
#include "game/obstacles/destructible_obstacle.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/math/random.h"
#include "engine/render/camera.h"
#include "engine/text/format.h"
#include "game/core/audio_manager.h"
#include "game/core/camera_shake.h"
#include "game/core/position_text.h"
#include "game/obstacles/health_bar_sprite.h"
#include "game/obstacles/spawned_object_data.h"
#include "game/obstacles/spawned_object_tracker.h"

namespace palmgrove {

namespace {
// The health of an obstacle placed by hand, without a spawner's record.
constexpr std::int32_t kHandPlacedHealth = 10;
// At or below this length a vector counts as having no direction, which avoids dividing by almost
// nothing.
constexpr float kNoLength = 0.00001f;

Vector3 NormalizedOrZero(const Vector3& v) {
  const float length = v.magnitude();
  return length > kNoLength ? v / length : Vector3::zero();
}
}  // namespace

void DestructibleObstacle::Start() {
  // Without a spawner's record the field's own value is overwritten. maxHealth has to be copied
  // after this, or the bar would measure against the wrong maximum.
  if (!SpawnData()) health = kHandPlacedHealth;
  maxHealth = health;
  rb = GetComponent<Rigidbody>();
  if (!rb) {
    Log::Warning(std::string(Prefix()) + "Rigidbody tidak ditemukan pada " + gameObject().name +
                 ". Menambahkan Rigidbody otomatis.");
    rb = gameObject().AddComponent<Rigidbody>();
  }
  if (Rigidbody* body = rb.get()) body->SetIsKinematic(true);
  OnFirstFrame();
  if (!healthBarSprite) healthBarSprite = GetComponentInChildren<HealthBarSprite>(true);
  if (HealthBarSprite* bar = healthBarSprite.get()) {
    bar->Initialize(&transform(), static_cast<float>(maxHealth), static_cast<float>(health));
  } else {
    Log::Warning(std::string(Prefix()) + "HealthBarSprite not found on " + gameObject().name +
                 ". Please add HealthBar_Sprite child object.");
  }
}

SpawnedObjectData* DestructibleObstacle::SpawnData() const { return GetComponent<SpawnedObjectData>(); }

// --- hits ------------------------------------------------------------------------------------

void DestructibleObstacle::TakeDamage(std::int32_t amount) {
  if (isFalling) return;
  // Subtracting in double keeps an extreme amount from overflowing the 32-bit range. Health may
  // end below 0: 3 left and a blow of 5 gives -2, which counts as a final blow.
  health = Mathf::SaturateToInt(static_cast<double>(health) - static_cast<double>(amount));
  Log::Info(
      Format(std::string(Prefix()) + "{0} menerima {1} damage. Sisa health: {2}", gameObject().name, amount, health));
  // Done before the branch, so the record hears of surviving and final blows alike.
  if (SpawnedObjectData* data = SpawnData()) data->SyncHealthFromDestructible();

  if (health > 0) {
    PlayHitSound();
    OnSurvivedHit();
    if (HealthBarSprite* bar = healthBarSprite.get()) bar->UpdateHealth(static_cast<float>(health));
    return;
  }
  // The final sound replaces the ordinary one. A rock's share of 0.5 turns a finalHitVolume of 1
  // into 0.5, while a tree keeps the full volume.
  if (finalHitSound && AudioManager::Instance()) {
    PlayAt(finalHitSound, finalHitVolume * FinalHitVolumeShare(), 1);
  } else {
    PlayHitSound();
  }
  if (HealthBarSprite* bar = healthBarSprite.get()) bar->UpdateHealth(0);
  OnFinalHit();
  Fall();
  if (SpawnedObjectData* data = SpawnData()) data->MarkAsDestroyed();
  CountMission();
}

// --- the fall --------------------------------------------------------------------------------

void DestructibleObstacle::Fall() {
  // Set before anything else in the fall: a tree's OnCollisionEnter ignores contacts until this is
  // true.
  isFalling = true;
  Log::Info(std::string(Prefix()) + gameObject().name + FallWords());
  StartCoroutine(PlayFallSoundLater());
  if (CameraShake* shake = CameraShake::Instance()) shake->ShakeTreeFall();
  Rigidbody* body = rb.get();
  // A kinematic body does not respond to forces, so it is released before the impulses below.
  if (body) body->SetIsKinematic(false);

  const Vector3 d = FallDirection();
  if (body) {
    body->AddForce(d * fallForce, ForceMode::Impulse);
    // Tips the obstacle over along d, and gives it a little spin.
    body->AddTorque(Vector3::Cross(Vector3::up(), d) * (fallForce * 0.5f), ForceMode::Impulse);
    body->AddTorque(Vector3::up() * rollTorque, ForceMode::Impulse);
  }
  StartCoroutine(FadeOut());
}

// Away from the player: the way the camera looks, across the ground, and a little upward.
Vector3 DestructibleObstacle::FallDirection() const {
  Vector3 forward = transform().forward();
  if (const Camera* camera = Camera::main()) {
    Vector3 flat = camera->transform().forward();
    flat.y = 0;
    // A camera looking straight down leaves no ground direction, so this becomes zero and the
    // result below is straight up.
    forward = NormalizedOrZero(flat);
    Debug(std::string(Prefix()) + "Fall direction: Camera forward (" + PositionText(forward) + ")");
  }
  // A forward of (0, 0, 1) becomes (0, 0.2, 1) and, at unit length, about (0, 0.196, 0.981), so
  // fallForce alone sets the strength of the push.
  return NormalizedOrZero(forward + Vector3::up() * 0.2f);
}

Routine DestructibleObstacle::PlayFallSoundLater() {
  co_await WaitForSeconds{fallSoundDelay};
  // The sound comes from where the obstacle is after the delay, not from where it stood when
  // struck.
  PlayAt(fallSound, fallVolume, 1);
}

Routine DestructibleObstacle::FadeOut() {
  // The shrink fits inside destroyDelay: 5 s with a 1 s fade waits 4 s. If the fade is as long as
  // the delay or longer, it starts at once.
  const float wait = destroyDelay - fadeOutTime;
  if (wait > 0) co_await WaitForSeconds{wait};
  const Vector3 start = transform().localScale();
  Debug(std::string(Prefix()) + gameObject().name + " starting scale fade out");
  float elapsed = 0;
  while (elapsed < fadeOutTime) {
    elapsed += Time::deltaTime();
    const float share = elapsed / fadeOutTime;
    // The cube holds the size at first and drops it late: halfway through, k is 0.125 and the
    // obstacle still has 87.5% of its scale. The clamp covers a last frame that runs past the end.
    const float k = Mathf::Clamp01(share * share * share);
    transform().SetLocalScale(start * (1 - k));
    co_await NextFrame{};
  }
  transform().SetLocalScale(Vector3::zero());
  OnFadeComplete();
}

// --- helpers ---------------------------------------------------------------------------------

void DestructibleObstacle::PlayAt(const ClipRef& clip, float volume, float pitch) const {
  AudioManager* audio = AudioManager::Instance();
  if (!clip || !audio) return;
  audio->PlayOneShot3D(clip, transform().position(), volume, pitch);
}

void DestructibleObstacle::PlayRandom(const std::vector<ClipRef>& clips, float volume, float pitchMin,
                                      float pitchMax) const {
  if (clips.empty()) return;
  // Relies on the integer Range leaving out its upper bound: three clips need an index of 0 to 2.
  const ClipRef& clip = clips[static_cast<std::size_t>(Random::Range(0, static_cast<int>(clips.size())))];
  PlayAt(clip, volume, Random::Range(pitchMin, pitchMax));
}

void DestructibleObstacle::NotifyTracker() const {
  SpawnedObjectTracker* tracker = GetComponent<SpawnedObjectTracker>();
  if (!tracker) return;
  tracker->NotifyDestroyed();
  Debug(std::string(Prefix()) + "Notified SpawnedObjectTracker: " + tracker->GetObjectId());
}

// Callers build the text before the call, so turning showDebug off saves the log line but not the
// string work.
void DestructibleObstacle::Debug(const std::string& line) const {
  if (showDebug) Log::Info(line);
}

}  // namespace palmgrove
