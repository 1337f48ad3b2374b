#pragma once
// A palm that a falling wild tree can knock over: a body tagged "pohon" that hits it at 2 m/s or
// more makes it stop growing, free its plot and tip over under physics, away from what hit it,
// with a creak at once and a thud a moment later (through the scene's SharedTreeAudio), dust and
// a camera shake; it then shrinks away and is removed. A palm goes down only once.
//
// The palm stands on a kinematic body of its own until it is knocked over.

#include <string>

#include "engine/audio/audio_clip.h"
#include "engine/core/behaviour.h"
#include "engine/math/vector3.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/particle_system.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmTreeGrowth;
class PalmTreeSaveable;
class PlotBehavior;

class PalmTreeDestructible : public Behaviour {
 public:
  std::string destructionTag = "pohon";
  float minCollisionVelocity = 2;  // m/s of relative speed
  float fallForce = 8;             // impulse along the fall direction
  float fallTorque = 5;            // scale of the torque impulse
  float fadeOutTime = 2;           // s of shrinking
  float destroyDelay = 4;          // s from the knock to removal
  ClipRef fallStartSound;          // the creak
  ClipRef fallImpactSound;         // the thud
  float impactSoundDelay = 1.2f;   // s from the knock to the thud
  float fallStartVolume = 0.9f;
  float fallImpactVolume = 1;
  Ref<ParticleSystem> dustEffect;    // at the knock
  Ref<ParticleSystem> impactEffect;  // where the tree lies when it starts shrinking
  bool showDebug = true;

  Ref<Rigidbody> rb;
  bool isDestroyed = false;
  bool isFalling = false;
  Ref<PalmTreeGrowth> growthScript;
  Ref<PalmTreeSaveable> saveableScript;
  Ref<PlotBehavior> parentPlot;

  void Awake() override;
  void OnCollisionEnter(const Collision& collision) override;

  // Knocks the palm over toward `direction`; later calls do nothing.
  void DestroyPalmTree(const Vector3& direction);
  // Knocks it over roughly forward.
  void DestroyPalmTree();
  bool IsDestroyed() const { return isDestroyed; }
  bool IsFalling() const { return isFalling; }

 private:
  void Info(const std::string& text) const;
  Routine ImpactSoundRoutine();
  Routine RemovalRoutine();
};

}  // namespace palmgrove
