#pragma once
// The scene's light and air: the ambient light that the sky, the horizon and the ground give
// (lighting what the sun does not reach), the sky a camera clearing to the sky draws, and the
// distance fog. The farm sets them; the window reads them every frame. Headless runs keep them as
// state.

#include "engine/core/runtime.h"
#include "engine/math/color.h"

namespace engine {

class RenderSettings : public RuntimeSystem {
 public:
  explicit RenderSettings(Runtime& /*runtime*/) {}

  // Ambient light: from above, from the horizon, from below.
  Color ambientSkyColor{0.45f, 0.45f, 0.45f, 1};
  Color ambientEquatorColor{0.45f, 0.45f, 0.45f, 1};
  Color ambientGroundColor{0.45f, 0.45f, 0.45f, 1};

  // The sky: overhead, at the horizon, and below the horizon.
  Color skyZenithColor{0.3f, 0.5f, 0.85f, 1};
  Color skyHorizonColor{0.75f, 0.85f, 0.95f, 1};
  Color skyGroundColor{0.45f, 0.45f, 0.42f, 1};

  // Linear fog: nothing before the start distance, full fog colour from the end distance on.
  // What lies wholly beyond the end is not drawn at all.
  bool fog = false;
  Color fogColor{0.75f, 0.85f, 0.95f, 1};
  float fogStartDistance = 0;
  float fogEndDistance = 300;

  static RenderSettings& Current() { return Runtime::Current().System<RenderSettings>(); }
};

}  // namespace engine
