// The farm's light and air: a morning sun from the south-east, the blue sky fading to a pale
// haze at the horizon, the light the sky and the grass throw into the shade, and the haze that
// swallows what lies far off, so that the end of the drawn world is never seen as an edge.

#include "engine/core/game_object.h"
#include "engine/render/render_settings.h"
#include "engine/render/renderers.h"
#include "game/content/farm_scene.h"
#include "game/engine_aliases.h"

namespace palmgrove {

namespace {
constexpr Color kHaze{0.78f, 0.84f, 0.88f, 1};
}  // namespace

void BuildFarmSky() {
  GameObject* sun = CreateGameObject("Matahari");
  sun->transform().SetEulerAngles(farm_sky::kSunAngles);
  sun->AddComponent<Light>([](Light& l) {
    l.type = LightType::Directional;
    l.color = {1.0f, 0.95f, 0.85f, 1};
    l.intensity = 1.05f;
    l.shadows = LightShadows::Soft;
  });

  RenderSettings& air = RenderSettings::Current();
  air.ambientSkyColor = {0.55f, 0.62f, 0.72f, 1};
  air.ambientEquatorColor = {0.5f, 0.52f, 0.48f, 1};
  air.ambientGroundColor = {0.3f, 0.32f, 0.22f, 1};
  air.skyZenithColor = {0.22f, 0.45f, 0.82f, 1};
  air.skyHorizonColor = kHaze;
  air.skyGroundColor = {0.42f, 0.46f, 0.36f, 1};
  air.fog = true;
  air.fogColor = kHaze;
  air.fogStartDistance = farm_sky::kFogStart;
  air.fogEndDistance = farm_sky::kFogEnd;
}

}  // namespace palmgrove
