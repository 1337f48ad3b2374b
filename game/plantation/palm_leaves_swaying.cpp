/*
 * Computes each frond's angle afresh from the clock, its phase and its rest rotation, so no error
 * builds up over time. Start fills originalRotations and randomOffsets in step with leaves, and
 * Update pairs them by index; the list must therefore be filled before Start runs.
 */
#include "game/plantation/palm_leaves_swaying.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/random.h"
#include "engine/text/format.h"

namespace palmgrove {

namespace {

constexpr float kFullTurn = 6.2831855f;

// The fronds' phases are looks only: they come from a source of their own, so that planting a
// palm leaves the game's shared random numbers (bunch drops, rats, obstacle falls) as they were.
RandomSource& PhaseSource() {
  static RandomSource source(0x5A3D17u);
  return source;
}

// Depth first: a child comes before its own children, and `parent` itself is left out.
void CollectBelow(const Transform& parent, std::vector<Ref<Transform>>& into) {
  for (Transform* child : parent.children()) {
    into.emplace_back(child);
    CollectBelow(*child, into);
  }
}

}  // namespace

void PalmLeavesSwaying::Start() {
  if (leaves.empty()) {
    Log::Warning("[PalmLeavesSwaying] Tidak ada daun yang di-assign! Masukkan transform daun ke list 'leaves' di Inspector.");
    SetEnabled(false);
    return;
  }
  originalRotations.clear();
  randomOffsets.clear();
  for (const Ref<Transform>& leaf : leaves) {
    // An empty slot still gets an entry in both lists, which keeps the indices aligned.
    originalRotations.push_back(leaf ? leaf->localRotation() : Quaternion::identity());
    randomOffsets.push_back(PhaseSource().Range(0.0f, kFullTurn));
  }
  mainCamera = Camera::main();
  ready_ = true;
}

void PalmLeavesSwaying::Update() {
  if (!ready_) return;
  // With a skip of 3, two frames return here and the third moves the fronds.
  if (++frameCounter < updateFrameSkip) return;
  frameCounter = 0;
  if (useDistanceCulling && mainCamera) {
    // Squared distances spare a square root. Beyond the limit the fronds keep their last pose.
    const float distanceSqr = (mainCamera->transform().position() - transform().position()).sqrMagnitude();
    if (distanceSqr > cullingDistance * cullingDistance) return;
  }
  const float t = Time::time();
  for (std::size_t i = 0; i < leaves.size() && i < originalRotations.size(); ++i) {
    Transform* leaf = leaves[i].get();
    if (!leaf) continue;
    const float phase = randomOffsets[i];
    const float a = t * swaySpeed + phase;
    float y = swayAmountY * std::sin(a);
    float z = swayAmountZ * std::cos(0.8f * a);
    // At the defaults this widens the swing to at most 5.5 degrees about Y and 10.25 about Z.
    if (randomness > 0) {
      const float w = std::sin(phase + 0.5f * a);
      y += randomness * w;
      z += randomness * w * 0.5f;
    }
    leaf->SetLocalRotation(originalRotations[i] * Quaternion::Euler(0, y, z));
  }
}

void PalmLeavesSwaying::ResetAllLeaves() {
  // Before Start has run there are no rest rotations, and nothing moves.
  for (std::size_t i = 0; i < leaves.size() && i < originalRotations.size(); ++i) {
    if (Transform* leaf = leaves[i].get()) leaf->SetLocalRotation(originalRotations[i]);
  }
}

void PalmLeavesSwaying::AutoAssignChildLeaves() {
  leaves.clear();
  CollectBelow(transform(), leaves);
  Log::Info(Format("Berhasil assign {0} daun secara otomatis!", leaves.size()));
}

}  // namespace palmgrove
