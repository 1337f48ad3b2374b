/*
 * Keeps the graphics and audio settings as fields and pushes them into the engine's quality
 * settings, the sun light, the audio listener and the music source. Awake records the engine's
 * shadow distance before Start makes the first full application, since that record is what brings
 * shadows back later. The setters store one value and push only that one, while the preset, frame
 * cap and texture quality take effect when ApplySettings runs. The frame counter in Update works
 * apart from all this.
 */
#include "game/settings/performance_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/render/quality_settings.h"
#include "engine/text/format.h"
#include "engine/ui/gui_label.h"
#include "game/core/single_instance.h"

namespace palmgrove {

namespace {
constexpr float kFpsSamplePeriod = 0.5f;  // s of real time per counter reading
const Rect kFpsLabelRect{8, 8, 160, 28};
constexpr float kFpsFontSize = 18;
const Color kFpsColor{1, 235.0f / 255.0f, 4.0f / 255.0f, 1};
}  // namespace

PerformanceManager::QualityPreset PerformanceManager::CurrentQualityPreset() {
  const PerformanceManager* manager = Instance();
  return manager ? manager->qualityPreset : QualityPreset::Normal;
}

void PerformanceManager::Awake() {
  // When registration is refused, the method ends here, so this object is not marked to outlive
  // its scene and records no shadow distance.
  if (!RegisterSingleInstance(instance_, *this)) return;
  DontDestroyOnLoad(&gameObject());
  // Must be read before the first ApplyShadows, which can write 0 to this same engine field; read
  // later, shadows could come back with no distance.
  _defaultShadowDistance = QualitySettings::Current().shadowDistance;
}

void PerformanceManager::Start() { ApplySettings(); }

void PerformanceManager::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void PerformanceManager::Update() {
  // A hidden counter neither counts nor times, so a half-finished sample carries on when it is
  // shown again.
  if (!showFPSCounter) return;
  ++_fpsCount;
  _fpsTimer += Time::unscaledDeltaTime();
  if (_fpsTimer >= kFpsSamplePeriod) {
    // Divides by the time that really passed, not the nominal period: 31 frames in 0.51 s give
    // 60.8, drawn as 61. Until the first sample ends the label reads 0.
    _currentFPS = static_cast<float>(_fpsCount) / _fpsTimer;
    _fpsCount = 0;
    _fpsTimer = 0;
  }
  Gui::Label(kFpsLabelRect, Format("FPS: {0:F0}", _currentFPS), kFpsColor, kFpsFontSize);
}

void PerformanceManager::ApplySettings() {
  ApplyFrameRate();
  ApplyShadows();
  ApplyTextureQuality();
  ApplyMasterVolume();
  ApplyBGMVolume();
  ApplyRenderScale();
  if (logSettings) {
    Log::Info(
        Format("[PerfMgr] Applied: preset={0} fps={1} tex={2} shadow={3} noShadows={4} effectiveShadow={5} "
               "scale={6:F2}",
               Name(qualityPreset), Name(targetFPS), Name(textureQuality), shadowEnabled, noShadows,
               !noShadows && shadowEnabled, renderScale));
  }
  // The flag lets the first application raise the event even when the preset is Normal, which
  // appliedPreset_ already holds at the start.
  if (!presetApplied_ || appliedPreset_ != qualityPreset) {
    // Recorded before the event goes out, so a listener that applies the same preset again does
    // not raise it a second time.
    presetApplied_ = true;
    appliedPreset_ = qualityPreset;
    OnQualityPresetChanged.Invoke(qualityPreset);
  }
}

void PerformanceManager::SetMasterVolume(float value) {
  masterVolume = Mathf::ClampStored(value, 0, 1);
  ApplyMasterVolume();
}

void PerformanceManager::SetBGMVolume(float value) {
  bgmVolume = Mathf::ClampStored(value, 0, 1);
  ApplyBGMVolume();
}

void PerformanceManager::SetRenderScale(float value) {
  renderScale = Mathf::ClampStored(value, kMinRenderScale, 1);
  ApplyRenderScale();
}

void PerformanceManager::SetShadow(bool enabled) {
  shadowEnabled = enabled;
  ApplyShadows();
}

void PerformanceManager::SetNoShadows(bool value) {
  noShadows = value;
  ApplyShadows();
}

void PerformanceManager::ApplyFrameRate() const {
  QualitySettings& quality = QualitySettings::Current();
  quality.vSyncCount = 0;
  quality.targetFrameRate = static_cast<int>(targetFPS);
}

// noShadows wins over shadowEnabled but leaves it untouched, so clearing noShadows brings back the
// earlier choice, along with the distance recorded in Awake.
void PerformanceManager::ApplyShadows() const {
  QualitySettings& quality = QualitySettings::Current();
  Light* sun = SunLight();
  if (noShadows) {
    quality.shadows = ShadowQuality::Disable;
    quality.shadowDistance = 0;
    if (sun) sun->shadows = LightShadows::None;
    return;
  }
  quality.shadows = shadowEnabled ? ShadowQuality::All : ShadowQuality::Disable;
  quality.shadowDistance = _defaultShadowDistance;
  if (sun) sun->shadows = shadowEnabled ? LightShadows::Soft : LightShadows::None;
}

void PerformanceManager::ApplyTextureQuality() const {
  QualitySettings::Current().globalTextureMipmapLimit = static_cast<int>(textureQuality);
}

// Clamped again although the setter has done so, because the field is public and can be written
// directly.
void PerformanceManager::ApplyMasterVolume() const { AudioListener::SetVolume(Mathf::ClampStored(masterVolume, 0, 1)); }

void PerformanceManager::ApplyBGMVolume() const {
  if (bgmSource) bgmSource->volume = Mathf::ClampStored(bgmVolume, 0, 1);
}

// The window always draws the 3D view through a target it can scale, so the scale always applies.
void PerformanceManager::ApplyRenderScale() const {
  QualitySettings::Current().renderScale = Mathf::ClampStored(renderScale, kMinRenderScale, 1);
}

// An assigned light wins even when it is disabled; otherwise the first enabled directional light
// is taken. The find is not stored, so each application searches the current scene again, and the
// result may be null.
Light* PerformanceManager::SunLight() const {
  if (directionalLight) return directionalLight.get();
  for (Light* light : FindObjectsOfType<Light>()) {
    if (light->enabled() && light->type == LightType::Directional) return light;
  }
  return nullptr;
}

const char* PerformanceManager::Name(QualityPreset preset) {
  switch (preset) {
    case QualityPreset::PalingKentang:
      return "PalingKentang";
    case QualityPreset::Kentang:
      return "Kentang";
    case QualityPreset::Normal:
      return "Normal";
    case QualityPreset::Tinggi:
      return "Tinggi";
    case QualityPreset::Ultra:
      return "Ultra";
  }
  return "Normal";
}

const char* PerformanceManager::Name(FPSTarget target) {
  switch (target) {
    case FPSTarget::FPS_30:
      return "FPS_30";
    case FPSTarget::FPS_60:
      return "FPS_60";
    case FPSTarget::FPS_120:
      return "FPS_120";
    case FPSTarget::FPS_240:
      return "FPS_240";
    case FPSTarget::Unlimited:
      return "Unlimited";
  }
  return "Unlimited";
}

const char* PerformanceManager::Name(TextureQuality quality) {
  switch (quality) {
    case TextureQuality::Burik:
      return "Burik";
    case TextureQuality::Normal:
      return "Normal";
    case TextureQuality::Tinggi:
      return "Tinggi";
  }
  return "Normal";
}

}  // namespace palmgrove
