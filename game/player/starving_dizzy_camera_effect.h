#pragma once
// Sways the camera while the player is starving: a small wandering offset and roll, pitch and
// yaw, blended in and out. It runs late in the frame, after the controller has placed the camera.

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/events/event.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PlayerStats;

class StarvingDizzyCameraEffect : public Behaviour {
 public:
  Ref<PlayerStats> playerStats;  // else the one on this object
  Ref<Transform> targetCamera;   // else the controller's camera on this object
  float moveAmplitude = 0.08f;   // m
  float moveFrequency = 2.7f;
  float rollAmplitude = 6;  // degrees
  float pitchAmplitude = 3;
  float yawAmplitude = 2.5f;
  float rotateFrequency = 2.2f;
  float blendSpeed = 8;  // per second

  void OnEnable() override;
  void LateUpdate() override;
  void OnDisable() override;

  void OnStartKelaparan() { starvingActive = true; }
  void OnStopKelaparan() { starvingActive = false; }

  bool IsActive() const { return starvingActive; }
  float Blend() const { return blend; }

 private:
  void ResolveReferences();
  void RemoveAppliedOffsets();

  bool starvingActive = false;
  float blend = 0;  // 0..1
  Vector3 appliedPosOffset{};
  Quaternion appliedRotOffset = Quaternion::identity();
  // The camera's pose as this effect left it: when someone else has written the pose since,
  // the offsets are already gone and must not be taken off a second time.
  Vector3 leftPosition{};
  Quaternion leftRotation = Quaternion::identity();
  Ref<PlayerStats> subscribedStats;
  Subscription startSubscription = 0;
  Subscription stopSubscription = 0;
};

}  // namespace palmgrove
