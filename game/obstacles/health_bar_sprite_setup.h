#pragma once
// Builds the floating health bar on an obstacle: a child "HealthBar_Sprite" with its
// HealthBarSprite, holding the sprites "Background" and "Fill" of the bar's size. The templates
// run it once when they are made; an obstacle put together by hand gets its bar on its first
// frame. Run again, it reapplies the look to the bar it made.

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "engine/render/renderers.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class HealthBarSprite;

class HealthBarSpriteSetup : public Behaviour {
 public:
  static constexpr const char* kRootName = "HealthBar_Sprite";

  bool autoSetupOnStart = true;
  bool setupNow = false;  // a one-shot switch: runs the setup at the next frame and turns itself off
  Vector3 healthBarOffset{0, 2, 0};
  Vector2 barSize{1, 0.1f};
  Color backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
  Color fullHealthColor = Color::green();
  Color lowHealthColor = Color::red();

  void Start() override;
  void Update() override;

  void SetupHealthBar();
  // What SetupHealthBar leaves, without its log line: the templates build every obstacle's bar
  // this way, as the tool's one run on a template would have left it. False when it only
  // reapplied the look to the bar already there.
  bool Build();
  void RemoveHealthBar();
  // The bar's HealthBarSprite, or null.
  HealthBarSprite* GetHealthBar() const;

  GameObject* root() const { return healthBarRoot.get(); }

 private:
  SpriteRenderer* MakeSprite(const char* name, const Color& colour, int order);
  void ApplyLook();

  Ref<GameObject> healthBarRoot;
  Ref<SpriteRenderer> backgroundSprite;
  Ref<SpriteRenderer> fillSprite;
};

}  // namespace palmgrove
