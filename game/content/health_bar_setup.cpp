#include "game/content/health_bar_setup.h"

#include "engine/render/renderers.h"
#include "game/content/builders.h"
#include "game/obstacles/health_bar_sprite.h"

namespace palmgrove {

namespace {
// The fill is drawn over the background; the bar over the scene, so the obstacle it hangs in
// (a trunk) never hides it.
constexpr int kBackgroundOrder = 100;
constexpr int kFillOrder = 101;

SpriteRenderer* BarSprite(GameObject& bar, const char* name, const Color& colour, int order, Vector2 size) {
  GameObject* go = Child(bar, name);
  go->transform().SetLocalScale({size.x, size.y, 1});
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
    s.sprite = "white";
    s.width = 1;
    s.height = 1;
    s.color = colour;
    s.overlay = true;
    s.sortingOrder = order;
    s.shadowCastingMode = ShadowCastingMode::Off;
  });
}
}  // namespace

HealthBarSprite* SetupHealthBar(GameObject& obstacle, const HealthBarLook& look) {
  GameObject* bar = Child(obstacle, kHealthBarName, look.healthBarOffset);
  SpriteRenderer* background = BarSprite(*bar, "Background", look.backgroundColor, kBackgroundOrder, look.barSize);
  SpriteRenderer* fill = BarSprite(*bar, "Fill", look.fullHealthColor, kFillOrder, look.barSize);
  return bar->AddComponent<HealthBarSprite>([&](HealthBarSprite& h) {
    h.backgroundBar = background;
    h.fillBar = fill;
    h.fullHealthColor = look.fullHealthColor;
    h.lowHealthColor = look.lowHealthColor;
    h.offset = look.healthBarOffset;
    h.barWidth = look.barSize.x;
  });
}

HealthBarSprite* GetHealthBar(const GameObject& obstacle) {
  const Transform* bar = obstacle.transform().Find(kHealthBarName);
  return bar ? bar->gameObject().GetComponent<HealthBarSprite>() : nullptr;
}

}  // namespace palmgrove
