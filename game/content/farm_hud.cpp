#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/content/farm_scene.h"
#include "game/content/sounds.h"
#include "game/core/notification_ui.h"

namespace palmgrove {

void BuildFarmHud() {
  GameObject* canvas = CreateGameObject("HUD");

  GameObject* toast = CreateGameObject("Notification");
  toast->transform().SetParent(&canvas->transform(), false);
  auto* label = toast->AddComponent<Text>([](Text& t) { t.fontSize = 28; });
  auto* animator = toast->AddComponent<Animator>();
  auto* source = toast->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  toast->AddComponent<NotificationUI>([&](NotificationUI& n) {
    n.notifText = label;
    n.notifAnimator = animator;
    n.audioSource = source;
    n.notificationSfx = Sounds::Get("notification");
  });
}

}  // namespace palmgrove
