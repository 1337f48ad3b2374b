#pragma once
// The floating health bar of an obstacle template, built by its HealthBarSpriteSetup with the
// template's look.

#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class HealthBarSprite;

struct HealthBarLook {
  Vector3 healthBarOffset{0, 2, 0};
  Vector2 barSize{1, 0.1f};
  Color backgroundColor{0.2f, 0.2f, 0.2f, 0.8f};
  Color fullHealthColor = Color::green();
  Color lowHealthColor = Color::red();
};

HealthBarSprite* SetupHealthBar(GameObject& obstacle, const HealthBarLook& look = {});
// The obstacle's bar, or null.
HealthBarSprite* GetHealthBar(const GameObject& obstacle);

}  // namespace palmgrove
