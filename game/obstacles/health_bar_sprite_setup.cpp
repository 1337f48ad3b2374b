/*
 * Makes the bar's objects under the obstacle and connects them to a HealthBarSprite. Start, the
 * setupNow switch and direct calls all lead to Build, which creates the root with its two sprites
 * or, if a root exists, only reapplies the look. healthBarRoot alone decides between the two, so
 * repeated runs do not pile up bars, and RemoveHealthBar clears it so that a later run builds
 * anew.
 */
#include "game/obstacles/health_bar_sprite_setup.h"

#include "engine/core/game_object.h"
#include "engine/log/log.h"
#include "game/obstacles/health_bar_sprite.h"

namespace palmgrove {

namespace {
// The fill is drawn over the background, and the bar over the scene, so the obstacle it hangs
// in (a trunk) never hides it.
constexpr int kBackgroundOrder = 100;
constexpr int kFillOrder = 101;
}  // namespace

void HealthBarSpriteSetup::Start() {
  if (autoSetupOnStart) SetupHealthBar();
}

void HealthBarSpriteSetup::Update() {
  if (!setupNow) return;
  setupNow = false;
  SetupHealthBar();
}

// Needs healthBarRoot to be set already, as the sprite is attached to it.
SpriteRenderer* HealthBarSpriteSetup::MakeSprite(const char* name, const Color& colour, int order) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&healthBarRoot->transform(), false);
  go->transform().SetLocalScale({barSize.x, barSize.y, 1});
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

void HealthBarSpriteSetup::ApplyLook() {
  healthBarRoot->transform().SetLocalPosition(healthBarOffset);
  if (SpriteRenderer* back = backgroundSprite.get()) {
    back->transform().SetLocalScale({barSize.x, barSize.y, 1});
    back->color = backgroundColor;
  }
  if (SpriteRenderer* fill = fillSprite.get()) {
    fill->transform().SetLocalScale({barSize.x, barSize.y, 1});
    fill->color = fullHealthColor;
  }
  if (HealthBarSprite* bar = GetHealthBar()) {
    bar->fullHealthColor = fullHealthColor;
    bar->lowHealthColor = lowHealthColor;
    // The local position set above is only where the bar begins; its LateUpdate then steers it to
    // the target's position plus this offset.
    bar->offset = healthBarOffset;
    // UpdateFill shifts the fill by this width, so it has to match the width given to the sprites.
    bar->barWidth = barSize.x;
  }
}

void HealthBarSpriteSetup::SetupHealthBar() {
  if (healthBarRoot) Log::Info("[HealthBarSetup] Health bar already exists. Updating...");
  if (Build()) Log::Info("[HealthBarSetup] Health bar created successfully!");
}

bool HealthBarSpriteSetup::Build() {
  if (healthBarRoot) {
    ApplyLook();
    return false;
  }
  GameObject* root = CreateGameObject(kRootName);
  root->transform().SetParent(&transform(), false);
  // Stored before the sprites are made, because MakeSprite and ApplyLook both go through it.
  healthBarRoot = root;
  backgroundSprite = MakeSprite("Background", backgroundColor, kBackgroundOrder);
  fillSprite = MakeSprite("Fill", fullHealthColor, kFillOrder);
  // Handing over both sprites keeps HealthBarSprite::Start from searching for them or making its
  // own.
  root->AddComponent<HealthBarSprite>([&](HealthBarSprite& h) {
    h.backgroundBar = backgroundSprite;
    h.fillBar = fillSprite;
  });
  ApplyLook();
  return true;
}

void HealthBarSpriteSetup::RemoveHealthBar() {
  if (GameObject* root = healthBarRoot.get()) {
    Destroy(root);
    // Cleared along with the sprites right away, so a Build straight after this creates a new bar
    // instead of restyling the one being destroyed.
    healthBarRoot.reset();
    backgroundSprite.reset();
    fillSprite.reset();
    Log::Info("[HealthBarSetup] Health bar removed!");
  }
}

HealthBarSprite* HealthBarSpriteSetup::GetHealthBar() const {
  const GameObject* root = healthBarRoot.get();
  return root ? root->GetComponent<HealthBarSprite>() : nullptr;
}

}  // namespace palmgrove
