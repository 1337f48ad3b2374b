#pragma once
// The small world-space health bar over a rock or wild tree: a dark background and a coloured
// fill. Hidden while the obstacle is untouched, it pops up with an overshoot at the first
// hit, pulses on later hits, hides again 5 s after the last one, follows the obstacle 2 m
// above it facing the camera, runs from green to red as health drops, and fades and shrinks
// away when the obstacle dies.

#include "engine/core/behaviour.h"
#include "engine/math/animation_curve.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class HealthBarSprite : public Behaviour {
 public:
  Ref<SpriteRenderer> backgroundBar;  // empty: the child "Background", made when missing
  Ref<SpriteRenderer> fillBar;        // empty: the child "Fill", made when missing
  Color fullHealthColor = Color::green();
  Color lowHealthColor = Color::red();
  float healthThreshold = 0.3f;  // 0..1: at or below it the fill is lowHealthColor
  Vector3 offset{0, 2, 0};       // above the target
  float barWidth = 1;            // keeps the fill's left edge in place
  bool enableHitAnimation = true;
  float hitScaleDuration = 0.2f;  // s, the whole pulse: half out, half back
  float hitScaleAmount = 1.2f;
  AnimationCurve hitScaleCurve = AnimationCurve::EaseInOut(0, 1, 1, 1);
  bool enableAutoHide = true;
  float autoHideDelay = 5;  // s without hits
  float showScaleDuration = 0.4f;
  float hideScaleDuration = 0.3f;
  AnimationCurve showScaleCurve{{{0, 0, 0, 2}, {0.5f, 1.1f, 0, 0}, {1, 1, -2, 0}}};
  AnimationCurve hideScaleCurve{{{0, 1, -2, 0}, {0.3f, 1.1f, 0, 0}, {1, 0, 0, 0}}};
  bool enableDeathAnimation = true;
  float deathFadeDuration = 0.5f;
  float deathScaleDuration = 0.5f;
  bool billboardToCamera = true;

  // First frame: the rest scale is taken, missing sprites are made, the bar hides.
  void Start() override;
  // Follows the target, after the obstacles have moved.
  void LateUpdate() override;

  // Called by the obstacle on its first frame: no animation, only the fill.
  void Initialize(Transform* target, float maximum, float current);
  // The obstacle's health after a hit.
  void UpdateHealth(float health);
  void SetMaxHealth(float maximum);
  float GetCurrentHealth() const { return currentHealth; }
  // current ÷ max, 0 when the maximum is 0 or less.
  float GetHealthPercent() const;
  bool IsVisible() const { return isVisible; }
  Vector3 OriginalScale() const { return originalScale; }

 private:
  SpriteRenderer* MakeSprite(const char* name, const Color& colour, int order);
  void SetRenderersEnabled(bool on);
  void UpdateFill();
  bool ShowOrHideRunning() const;
  void Show();
  void Hide();
  void Pulse();
  void RestartAutoHide();
  Routine PopUp();
  Routine ShrinkAway();
  Routine PulseRoutine();
  Routine AutoHideTimer();
  Routine DeathRoutine();

  Ref<Transform> targetObject;
  Ref<Camera> mainCamera;
  float currentHealth = 0;
  float maxHealth = 0;
  Vector3 originalScale{1, 1, 1};
  RoutineHandle pulseRoutine;
  RoutineHandle autoHideRoutine;
  RoutineHandle showHideRoutine;
  bool isVisible = false;
};

}  // namespace palmgrove
