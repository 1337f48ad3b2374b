#pragma once
// The watering can in the player's hand. A tap waters the palm the player points at, or failing
// that the nearest palm, when it is still a seedling or waits for water: the watering takes the
// can's watering time, holds the player still with the view turned to the palm, and uses part
// of the can's water. The well refills the can. The can acts only while its hand object is
// active, and leaves a tap alone that a well takes for a refill.

#include <string>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/physics/layers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FirstPersonController;
class PalmTreeGrowth;

class WateringTool : public Behaviour {
 public:
  Ref<Animator> animator;                       // empty: the one on this object
  Ref<FirstPersonController> playerController;  // empty: the scene's player
  std::string siramAnimTrigger = "Menyiram";
  float siramDuration = 3;                         // s at level 1
  float wateringDistance = 5;                      // m: length of the aim test, radius of the nearest-palm search
  float detectionRadius = 0.5f;                    // m: radius of the aim test
  LayerMask interactionLayer = LayerMask::None();  // the scene sets it; an empty mask matches nothing
  float startWaterPercent = 100;                   // 0..100, the level every run starts with
  float waterCostPerTree = 10;                     // 0..100, used by one finished watering
  float cameraTrackingSpeed = 5;
  float cameraDistanceOffset = 2;  // m above the palm's base where the view aims
  bool showDebug = true;
  Ref<AudioSource> sfxMenyiram;       // always played from its start
  float sfxMenyiramPlayDuration = 1;  // s of the sound's beginning that plays

  bool isSiramActive = false;     // read by the mode switch
  float currentWaterPercent = 0;  // 0..100

  // The level is there from the moment the can exists, before it is first taken out.
  void Awake() override;
  void Start() override;
  void Update() override;
  // A can put away mid-watering lets the player go.
  void OnDisable() override;
  void OnDestroy() override;

  // Stops a running watering: the palm stays unwatered and no water is used.
  void CancelMenyiram();
  bool IsSiramActive() const { return isSiramActive; }
  // The watering time of the can's level (siramDuration without tool levels).
  float GetSiramDuration() const;
  PalmTreeGrowth* GetSiramTarget() const;

  float GetCurrentWaterPercent() const { return currentWaterPercent; }
  bool HasWater() const { return currentWaterPercent > 0; }
  void RefillToFull() { currentWaterPercent = 100; }
  void ConsumeWater();

 private:
  bool WellTakesThisTap() const;
  void TryStartWatering();
  PalmTreeGrowth* AimedPalm() const;
  PalmTreeGrowth* NearestPalm() const;
  Routine WateringRoutine();
  void TurnViewTowardPalm(const PalmTreeGrowth& palm) const;
  void ReleaseView();
  void FinishWatering();
  void PlayWateringSound();
  void StopWateringSound();
  Routine StopSoundAfter(float seconds);

  Ref<PalmTreeGrowth> siramTarget;
  RoutineHandle siramRoutine;
  bool cameraLocked = false;
  RoutineHandle soundStopRoutine;
};

}  // namespace palmgrove
