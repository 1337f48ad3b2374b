/*
 * Builds two root canvases: a HUD root at sorting order 10, and a toast canvas holding a single
 * message strip that starts hidden. The strip's label, animator, audio source and canvas group are
 * made first, because the two components added last are wired to them by pointer. Both of those
 * share the one animator, while only ToastShowAnimation receives the group.
 */
#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/farm_scene.h"
#include "game/content/sounds.h"
#include "game/content/toast_animation.h"
#include "game/core/notification_ui.h"

namespace palmgrove {

void BuildFarmHud() {
  GameObject* hud = CreateGameObject("HUD");
  hud->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  hud->AddComponent<UiRect>();

  // A dark strip at the top of the screen with the message in it, over every panel. It only
  // tells: clicks pass through it to whatever lies below.
  GameObject* canvas = CreateGameObject("ToastCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = kToastSortingOrder; });
  canvas->AddComponent<UiRect>();
  GameObject* toast = CreateGameObject("Notification");
  toast->transform().SetParent(&canvas->transform(), false);
  toast->AddComponent<UiRect>([](UiRect& r) {
    // Anchors and pivot all sit at the top centre, so the strip's top edge lies 24 below the
    // canvas top and its bottom edge at 24 + 56 = 80, above the username panel, which starts at
    // 96.
    r.anchorMin = r.anchorMax = r.pivot = {0.5f, 1.0f};
    r.anchoredPosition = {0, -24};
    r.sizeDelta = {720, 56};
  });
  auto* group = toast->AddComponent<CanvasGroup>([](CanvasGroup& g) {
    // The strip stays active and is hidden by its alpha alone.
    g.alpha = 0;
    g.interactable = false;
    g.blocksRaycasts = false;
  });
  toast->AddComponent<Image>([](Image& i) {
    i.color = Color(0.08f, 0.1f, 0.08f, 0.8f);
    i.raycastTarget = false;
  });

  GameObject* text = CreateGameObject("NotificationText");
  text->transform().SetParent(&toast->transform(), false);
  text->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  auto* label = text->AddComponent<Text>([](Text& t) { t.fontSize = 28; });

  auto* animator = toast->AddComponent<Animator>();
  auto* source = toast->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  toast->AddComponent<NotificationUI>([&](NotificationUI& n) {
    n.notifText = label;
    n.notifAnimator = animator;
    n.audioSource = source;
    n.notificationSfx = Sounds::Get("notification");
  });
  toast->AddComponent<ToastShowAnimation>([&](ToastShowAnimation& a) {
    a.animator = animator;
    a.group = group;
  });
}

}  // namespace palmgrove
