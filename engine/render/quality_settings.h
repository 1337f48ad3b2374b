#pragma once
// How hard the window works for a frame: a frame cap, vertical sync, shadows, the sharpness of
// textures and the resolution the 3D view is drawn at. The game's settings set these; the window reads them every frame.
// Headless runs keep them as state.

#include "engine/core/runtime.h"

namespace engine {

enum class ShadowQuality { Disable, HardOnly, All };

class QualitySettings : public RuntimeSystem {
 public:
  explicit QualitySettings(Runtime& /*runtime*/) {}

  // The quality level 0..5, lowest to highest, that level-of-detail settings (the terrain's
  // distances) follow; the middle level until something chooses another.
  int qualityLevel = 2;
  int targetFrameRate = -1;  // frames per second; -1 or 0: as fast as vsync or the machine allows
  int vSyncCount = 1;        // 0: no vertical sync; 1 or more: wait for the display
  ShadowQuality shadows = ShadowQuality::All;
  float shadowDistance = 40;  // metres from the camera that shadows reach
  float renderScale = 1;      // 0.25..1 of the window's pixels for the 3D view
  int globalTextureMipmapLimit = 0;  // textures drawn from this mipmap level: 0 full size, 1 half, 2 quarter

  // The values as the window uses them, brought into their ranges.
  int frameCap() const { return targetFrameRate > 0 ? targetFrameRate : 0; }
  float clampedRenderScale() const {
    if (!(renderScale <= 1)) return 1;  // also a NaN
    return renderScale < 0.25f ? 0.25f : renderScale;
  }
  int clampedMipmapLimit() const { return globalTextureMipmapLimit < 0 ? 0 : (globalTextureMipmapLimit > 3 ? 3 : globalTextureMipmapLimit); }
  bool shadowsOn() const { return shadows != ShadowQuality::Disable && shadowDistance > 0; }

  // The live runtime's settings.
  static QualitySettings& Current() { return Runtime::Current().System<QualitySettings>(); }
};

}  // namespace engine
