#include "engine/audio/spatial_audio.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/scene.h"

namespace engine {

namespace {
// How far a sound from one side is taken out of the far ear: a sound hard right keeps a fifth of
// its loudness on the left, as a head between the ears would leave it.
constexpr float kPanDepth = 0.8f;
}  // namespace

float DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance) {
  const float nearest = std::max(minDistance, 0.0001f);
  const float farthest = std::max(maxDistance, nearest);
  if (!(distance > nearest)) return 1;  // also a NaN distance
  if (mode == AudioRolloffMode::Logarithmic) return nearest / std::min(distance, farthest);
  // Linear (and the custom curve, which the game never sets): silent from the maximum on.
  if (distance >= farthest) return 0;
  return (farthest - distance) / (farthest - nearest);
}

StereoGain SpatialGain(const AudioSource& source, const Vector3& position, const std::optional<ListenerPose>& listener) {
  const float blend = std::clamp(source.spatialBlend, 0.0f, 1.0f);
  if (blend <= 0 || !listener) return {};
  const Vector3 local = Quaternion::Inverse(listener->rotation) * (position - listener->position);
  const float distance = local.magnitude();
  const float gain = DistanceGain(source.rolloffMode, source.minDistance, source.maxDistance, distance);
  const float pan = distance > 1e-4f ? std::clamp(local.x / distance, -1.0f, 1.0f) * kPanDepth : 0.0f;
  const float left = gain * std::min(1.0f, 1.0f - pan);
  const float right = gain * std::min(1.0f, 1.0f + pan);
  return {1 + (left - 1) * blend, 1 + (right - 1) * blend};
}

std::optional<ListenerPose> ActiveListener(const Scene& scene) {
  std::optional<ListenerPose> pose;
  scene.ForEachObjectOfType<AudioListener>([&pose](const AudioListener& l) {
    if (!pose && l.enabled()) pose = ListenerPose{l.transform().position(), l.transform().rotation()};
  });
  return pose;
}

}  // namespace engine
