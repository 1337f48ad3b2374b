#pragma once
// The service that applies the graphics and audio settings to the engine: the frame cap, the
// sun's shadows, the texture resolution, the listener and music volumes and the render scale,
// and that can draw a frame-rate counter. One instance lives for the whole run; the settings
// panel writes its fields and asks it to apply them.

#include <cstdint>
#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/render/renderers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class PerformanceManager : public Behaviour {
 public:
  enum class QualityPreset : std::int32_t { PalingKentang = 0, Kentang = 1, Normal = 2, Tinggi = 3, Ultra = 4 };
  // The value is the frame cap; Unlimited leaves the frame rate to the platform.
  enum class FPSTarget : std::int32_t { FPS_30 = 30, FPS_60 = 60, FPS_120 = 120, FPS_240 = 240, Unlimited = -1 };
  // The value is the global mipmap limit: 2 draws textures at a quarter of their size, 0 whole.
  enum class TextureQuality : std::int32_t { Burik = 2, Normal = 1, Tinggi = 0 };

  // The window never draws the 3D view smaller than this share of its pixels; a scale of 0 would
  // leave nothing to draw.
  static constexpr float kMinRenderScale = 0.25f;

  QualityPreset qualityPreset = QualityPreset::Normal;  // the preset last applied
  FPSTarget targetFPS = FPSTarget::FPS_60;
  TextureQuality textureQuality = TextureQuality::Normal;
  bool shadowEnabled = true;
  bool noShadows = false;       // shadows stay off whatever shadowEnabled says
  float renderScale = 1;        // kMinRenderScale..1
  float masterVolume = 1;       // 0..1
  float bgmVolume = 1;          // 0..1
  Ref<Light> directionalLight;  // none: the scene's sun
  Ref<AudioSource> bgmSource;   // none: no music to set
  bool showFPSCounter = false;
  bool logSettings = false;

  // Raised after each application whose preset differs from the one applied before (the first
  // application always raises it): detail that follows the quality level listens here.
  Event<QualityPreset> OnQualityPresetChanged;

  static PerformanceManager* Instance() { return instance_.get(); }
  // The quality level in force: the live manager's applied preset, Normal without a manager.
  static QualityPreset CurrentQualityPreset();

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Applies every field to the engine, in the order: frame rate, shadows, textures, volumes,
  // render scale.
  void ApplySettings();
  // Each clamps its value, stores it and applies that one setting.
  void SetMasterVolume(float value);
  void SetBGMVolume(float value);
  void SetRenderScale(float value);
  // Each stores its flag and applies the shadows.
  void SetShadow(bool enabled);
  void SetNoShadows(bool value);
  FPSTarget GetFPSValue() const { return targetFPS; }

  // The rate the counter shows: frames per real second over the last half second.
  float currentFPS() const { return _currentFPS; }

  static const char* Name(QualityPreset preset);
  static const char* Name(FPSTarget target);
  static const char* Name(TextureQuality quality);

 private:
  void ApplyFrameRate() const;
  void ApplyShadows() const;
  void ApplyTextureQuality() const;
  void ApplyMasterVolume() const;
  void ApplyBGMVolume() const;
  void ApplyRenderScale() const;
  Light* SunLight() const;

  float _fpsTimer = 0;
  int _fpsCount = 0;
  float _currentFPS = 0;
  float _defaultShadowDistance = 0;
  bool presetApplied_ = false;
  QualityPreset appliedPreset_ = QualityPreset::Normal;
  static inline Ref<PerformanceManager> instance_;
};

}  // namespace palmgrove
