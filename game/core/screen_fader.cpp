/*
 * Shows a coloured image through the alpha of a canvas group, which a routine changes frame by
 * frame or a call sets at once. Both fades pass through StartFade, which stops the earlier routine
 * first so that two never compete for the alpha. Awake has to come first: without the group
 * SetAlpha does nothing.
 */
#include "game/core/screen_fader.h"

#include <algorithm>

#include "engine/core/time.h"

namespace palmgrove {

void ScreenFader::Awake() {
  Canvas* own = gameObject().GetComponent<Canvas>();
  if (!own) own = gameObject().AddComponent<Canvas>();
  own->renderMode = renderMode;
  own->sortingOrder = sortOrder;
  canvas = own;
  if (!gameObject().GetComponent<UiRect>()) gameObject().AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  CanvasGroup* g = gameObject().GetComponent<CanvasGroup>();
  if (!g) g = gameObject().AddComponent<CanvasGroup>();
  g->interactable = false;
  group = g;

  GameObject* overlay = CreateGameObject("FadeImage");
  overlay->transform().SetParent(&transform(), false);
  overlay->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  image = overlay->AddComponent<Image>([this](Image& i) {
    i.color = fadeColor;
    i.raycastTarget = true;
  });
  SetAlpha(0);
}

float ScreenFader::alpha() const {
  const CanvasGroup* g = group.get();
  return g ? g->alpha : 0;
}

void ScreenFader::SetAlpha(float value) {
  CanvasGroup* g = group.get();
  if (!g) return;
  g->alpha = std::clamp(value, 0.0f, 1.0f);
  // A clear overlay must not swallow the taps meant for what lies under it.
  g->blocksRaycasts = g->alpha > 0;
}

void ScreenFader::SetFadeColor(const Color& color) {
  fadeColor = color;
  if (Image* i = image.get()) i->color = color;
}

void ScreenFader::FadeIn(std::optional<float> duration, Callback onComplete) {
  StartFade(FadeType::In, duration.value_or(defaultDuration), std::move(onComplete));
}

void ScreenFader::FadeOut(std::optional<float> duration, Callback onComplete) {
  StartFade(FadeType::Out, duration.value_or(defaultDuration), std::move(onComplete));
}

void ScreenFader::StartFade(FadeType type, float duration, Callback onComplete) {
  StopRunningFade();
  const bool in = type == FadeType::In;
  // Fades start from a fixed end, not from the current alpha: fading in at 0.4 begins again from
  // 0.
  const float from = in ? 0.0f : 1.0f;
  const float to = in ? 1.0f : 0.0f;
  // Written as a negation so that NaN also lands here, with zero and negative durations. The
  // callback then runs before this call returns.
  if (!(duration > 0)) {
    SetAlpha(to);
    if (onComplete) onComplete();
    return;
  }
  runningFade = StartCoroutine(Fade(from, to, duration, std::move(onComplete)));
}

Routine ScreenFader::Fade(float from, float to, float duration, Callback onComplete) {
  float elapsed = 0;
  while (elapsed < duration) {
    elapsed += Time::deltaTime();
    // Fading out over 2 s, 0.5 s gives 1 - 0.25 = 0.75. The clamp stops a long frame from
    // overshooting.
    SetAlpha(from + (to - from) * std::clamp(elapsed / duration, 0.0f, 1.0f));
    co_await NextFrame{};
  }
  SetAlpha(to);
  // Cleared before the callback, which may start another fade: its new handle must not be wiped
  // afterwards.
  runningFade = {};
  if (onComplete) onComplete();
}

void ScreenFader::StopRunningFade() {
  if (IsRoutineRunning(runningFade)) StopCoroutine(runningFade);
  runningFade = {};
}

void ScreenFader::SetBlackScreen() {
  // A running fade would overwrite the alpha on its next frame.
  StopRunningFade();
  SetAlpha(1);
}

void ScreenFader::SetClearScreen() {
  StopRunningFade();
  SetAlpha(0);
}

}  // namespace palmgrove
