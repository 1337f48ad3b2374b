#pragma once
// The sway of a palm's fronds: every frame (or every N-th) each frond turns back and forth about
// its rest rotation, in its own frame, on a phase of its own so that no two fronds move alike.
// It moves the frond transforms whatever mesh they carry. The palm's growth switches it on or off
// to match its own setting (PalmTreeGrowth::enablePalmLeavesSwaying), and the culling service
// switches it off away from the player; far from the camera it rests as well.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PalmLeavesSwaying : public Behaviour {
 public:
  std::vector<Ref<Transform>> leaves;  // the frond transforms
  float swayAmountY = 5;               // degrees about the frond's Y axis; 0..30
  float swayAmountZ = 10;              // degrees about its Z axis; 0..30
  float swaySpeed = 1;                 // 0.1..5
  float randomness = 0.5f;             // 0..1
  int updateFrameSkip = 1;             // runs every N-th frame; 1..10
  bool useDistanceCulling = true;
  float cullingDistance = 100;         // m from the camera; 10..500

  std::vector<Quaternion> originalRotations;
  std::vector<float> randomOffsets;  // one phase per frond, radians
  int frameCounter = 0;
  Ref<Camera> mainCamera;

  void Start() override;
  void Update() override;

  // Every frond back to its rest rotation.
  void ResetAllLeaves();
  // Every transform below the component's own becomes a frond.
  void AutoAssignChildLeaves();

 private:
  bool ready_ = false;  // fronds found and their rest rotations taken
};

}  // namespace palmgrove
