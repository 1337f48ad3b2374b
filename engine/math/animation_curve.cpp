/*
 * Builds keyframe curves and samples them. Evaluate finds its segment by binary search, so keys
 * must be in time order: AddKey keeps that order, while the constructor takes the list as given.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>

namespace engine {

AnimationCurve AnimationCurve::Linear(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
  const float slope = (valueEnd - valueStart) / (timeEnd - timeStart);
  // The inner tangents equal the slope, which makes the segment straight: (0, 0) to (2, 4) has
  // slope 2. The outer tangents go unused, since Evaluate holds the end values.
  return AnimationCurve({Keyframe{timeStart, valueStart, 0, slope}, Keyframe{timeEnd, valueEnd, slope, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float timeStart, float valueStart, float timeEnd, float valueEnd) {
  if (timeStart == timeEnd) return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}});
  return AnimationCurve({Keyframe{timeStart, valueStart, 0, 0}, Keyframe{timeEnd, valueEnd, 0, 0}});
}

AnimationCurve AnimationCurve::Constant(float timeStart, float timeEnd, float value) {
  return AnimationCurve({Keyframe{timeStart, value, 0, 0}, Keyframe{timeEnd, value, 0, 0}});
}

void AnimationCurve::AddKey(const Keyframe& key) {
  // A key whose time is already present goes after the existing ones.
  const auto at =
      std::upper_bound(keys_.begin(), keys_.end(), key.time, [](float t, const Keyframe& k) { return t < k.time; });
  keys_.insert(at, key);
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0.0f;
  if (time <= keys_.front().time) return keys_.front().value;
  if (time >= keys_.back().time) return keys_.back().value;
  // The time now lies strictly between the first and last key, so `hi` is neither begin nor end
  // and hi - 1 is valid.
  const auto hi =
      std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
  const Keyframe& k1 = *hi;
  const Keyframe& k0 = *(hi - 1);
  const float dt = k1.time - k0.time;
  if (dt <= 0.0f) return k1.value;
  const float t = (time - k0.time) / dt;
  const float t2 = t * t, t3 = t2 * t;
  const float h00 = 2 * t3 - 3 * t2 + 1, h10 = t3 - 2 * t2 + t, h01 = -2 * t3 + 3 * t2, h11 = t3 - t2;
  // Tangents are slopes per unit of time while t runs from 0 to 1 across the segment, hence the
  // factor dt.
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
