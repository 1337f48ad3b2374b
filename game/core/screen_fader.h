#pragma once
// A full-screen overlay of one colour on its own canvas, above every other interface, faded in
// (the screen turns to the colour) or out (the screen clears) over game time, or set at once.
// While it is clear it lets every tap through; while any of it shows it blocks the pointer.

#include <functional>
#include <optional>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/color.h"
#include "engine/routines/routine.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class ScreenFader : public Behaviour {
 public:
  enum class FadeType { In = 0, Out = 1 };
  using Callback = std::function<void()>;

  float defaultDuration = 1;  // s
  Color fadeColor{0, 0, 0, 1};
  CanvasRenderMode renderMode = CanvasRenderMode::ScreenSpaceOverlay;
  int sortOrder = 9999;

  // Builds the overlay, clear.
  void Awake() override;

  // Opacity 0 to 1 over `duration` (the default one when none).
  void FadeIn(std::optional<float> duration = std::nullopt, Callback onComplete = nullptr);
  // Opacity 1 to 0.
  void FadeOut(std::optional<float> duration = std::nullopt, Callback onComplete = nullptr);
  // Stops a running fade (its callback never comes) and starts this one.
  void StartFade(FadeType type, float duration, Callback onComplete);
  void SetAlpha(float alpha);
  void SetFadeColor(const Color& color);
  void SetBlackScreen();
  void SetClearScreen();
  bool IsFading() const { return IsRoutineRunning(runningFade); }

  float alpha() const;
  CanvasGroup* canvasGroup() const { return group.get(); }
  Image* fadeImage() const { return image.get(); }

 private:
  Routine Fade(float from, float to, float duration, Callback onComplete);
  void StopRunningFade();

  Ref<Canvas> canvas;
  Ref<Image> image;
  Ref<CanvasGroup> group;
  RoutineHandle runningFade;
};

}  // namespace palmgrove
