/*
 * Gives an obstacle its floating health bar by putting a setup component on it, copying the look
 * into that component and building at once, then finds the bar again later by the name of its root
 * object.
 */
#include "game/content/health_bar_setup.h"

#include "game/obstacles/health_bar_sprite.h"
#include "game/obstacles/health_bar_sprite_setup.h"

namespace palmgrove {

HealthBarSprite* SetupHealthBar(GameObject& obstacle, const HealthBarLook& look) {
  HealthBarSpriteSetup* setup = obstacle.AddComponent<HealthBarSpriteSetup>([&](HealthBarSpriteSetup& h) {
    h.autoSetupOnStart = false;  // built here, once per obstacle
    h.healthBarOffset = look.healthBarOffset;
    h.barSize = look.barSize;
    h.backgroundColor = look.backgroundColor;
    h.fullHealthColor = look.fullHealthColor;
    h.lowHealthColor = look.lowHealthColor;
  });
  // Has to follow the copying of the look above, and come before the bar is fetched from the setup
  // below.
  setup->Build();
  return setup->GetHealthBar();
}

// Gives null both when no child has the root name and when that child has no HealthBarSprite.
HealthBarSprite* GetHealthBar(const GameObject& obstacle) {
  const Transform* bar = obstacle.transform().Find(HealthBarSpriteSetup::kRootName);
  return bar ? bar->gameObject().GetComponent<HealthBarSprite>() : nullptr;
}

}  // namespace palmgrove
