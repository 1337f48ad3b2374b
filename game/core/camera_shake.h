#pragma once
// Shakes the object it sits on (the player's camera) for named events: axe blows, falling and
// landing trees, bumps, explosions, earthquakes. Each shake follows a preset; its offset follows
// Perlin noise or a sine pattern under a rise-and-fall envelope, eases toward its target every
// frame and fades back to zero at the end. A new shake always replaces the running one.
//
// The offset moves the object sideways and up and down, late in the frame, and is taken out
// again once the frame is drawn: the shake never leaves the object displaced, whether or not
// something else sets its position every frame (the player's controller stops doing so while
// the player is held still).

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class CameraShake : public Behaviour {
 public:
  struct ShakePreset {
    std::string name;         // shown in the debug log
    float duration = 0.3f;    // s before the fade-out
    float magnitude = 0.1f;   // m, the largest offset on each axis
    float frequency = 3;      // speed of the pattern
    float smoothness = 0.8f;  // 0..1: higher is smoother, with a longer fade-out
  };
  enum class ShakeType { PerlinNoise = 0, Sine = 1 };

  ShakeType shakeType = ShakeType::PerlinNoise;
  ShakePreset axeHitLight{"Axe Hit Light", 0.15f, 0.015f, 3, 0.8f};
  ShakePreset axeHitMedium{"Axe Hit Medium", 0.25f, 0.025f, 2.5f, 0.85f};
  ShakePreset axeHitHeavy{"Axe Hit Heavy", 0.35f, 0.04f, 2, 0.9f};
  ShakePreset treeFall{"Tree Fall", 1.2f, 0.06f, 1.5f, 0.95f};
  ShakePreset treeImpact{"Tree Impact Ground", 0.8f, 0.1f, 1.2f, 0.9f};
  ShakePreset lightBump{"Light Bump", 0.15f, 0.01f, 4, 0.7f};
  ShakePreset heavyImpact{"Heavy Impact", 1, 0.08f, 1.5f, 0.9f};
  ShakePreset explosion{"Explosion", 1.5f, 0.15f, 2, 0.85f};
  ShakePreset earthquake{"Earthquake", 3, 0.08f, 0.8f, 0.95f};
  bool showDebug = false;

  // The registered shake of the scene, or null; every caller tests for null.
  static CameraShake* Instance() { return instance_.get(); }

  // A second copy removes only itself; its object stays.
  void Awake() override;
  void OnDestroy() override;
  void OnDisable() override;
  void LateUpdate() override;

  void ShakeAxeHit() { PlayShake(&axeHitLight); }
  void ShakeAxeHitMedium() { PlayShake(&axeHitMedium); }
  void ShakeAxeHitHeavy() { PlayShake(&axeHitHeavy); }
  void ShakeTreeFall() { PlayShake(&treeFall); }
  void ShakeTreeImpact() { PlayShake(&treeImpact); }
  void ShakeLightBump() { PlayShake(&lightBump); }
  void ShakeHeavyImpact() { PlayShake(&heavyImpact); }
  void ShakeExplosion() { PlayShake(&explosion); }
  void ShakeEarthquake() { PlayShake(&earthquake); }

  // Plays any preset, replacing the running shake; none is ignored.
  void PlayShake(const ShakePreset* preset);
  // A preset named "Custom" with smoothness 0.8.
  void Shake(float duration, float magnitude, float frequency);
  // Ends the shake at once: the offset becomes zero.
  void StopShake();
  bool IsShaking() const { return isShaking; }
  void SetShakeType(ShakeType type) { shakeType = type; }
  Vector3 CurrentOffset() const { return currentOffset; }

  // The rise and fall of a shake over its share p (0..1) of the duration.
  static float Envelope(float p);
  // The pattern of the current type at `time` seconds into a shake, before the envelope.
  Vector3 PatternOffset(float seed, float frequency, float magnitude, float time) const;
  // Length of a preset's fade-out after its duration.
  static float FadeTime(const ShakePreset& preset);

 private:
  Routine ShakeRoutine(ShakePreset preset);
  Routine RemoveOffsetAfterDrawing();
  void RemoveAppliedOffset();

  RoutineHandle shakeRoutine;
  RoutineHandle restoreRoutine;
  bool isShaking = false;
  Vector3 currentOffset{};
  // What late update did to the object this frame, so that the end of the frame undoes it.
  bool offsetApplied = false;
  Vector3 restPosition{};
  Vector3 shakenPosition{};
  Vector3 appliedOffset{};
  static inline Ref<CameraShake> instance_;
};

}  // namespace palmgrove
