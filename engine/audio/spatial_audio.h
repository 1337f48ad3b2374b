#pragma once
// How loud a positioned sound is in each ear: the source's distance from the active audio
// listener attenuates it by its roll-off (full up to the minimum distance; linear roll-off falls
// to silence at the maximum distance, logarithmic roll-off as minimum / distance down to its
// value there), and its direction pans it toward the ear it is on. The source's spatial blend
// mixes this with the unpositioned sound (0: every ear at full volume, interface sounds).

#include <optional>

#include "engine/audio/audio_source.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"

namespace engine {

class Scene;

// Where the sounds are heard from this frame.
struct ListenerPose {
  Vector3 position;
  Quaternion rotation;
};

struct StereoGain {
  float left = 1;
  float right = 1;
};

// The gain of a positioned source at `distance` from the listener, 0..1.
float DistanceGain(AudioRolloffMode mode, float minDistance, float maxDistance, float distance);

// The gains of a source at `position` (of the source's settings) heard from `listener`; without a
// listener a source sounds unpositioned.
StereoGain SpatialGain(const AudioSource& source, const Vector3& position, const std::optional<ListenerPose>& listener);

// The active listener of the scene: the first enabled AudioListener on an active object.
std::optional<ListenerPose> ActiveListener(const Scene& scene);

}  // namespace engine
