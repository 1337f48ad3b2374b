/*
 * Turns pointer events on widgets into the named buttons and axes of the controls layer. The
 * controls share held_, and the base class's OnDisable lets go through the virtual PointerUp. A
 * button may put its release off to a later Update, a stick keeps its axes until the pointer moves
 * or lifts, and a touch pad's axes are zeroed by a coroutine at the end of the frame.
 */
#include "engine/ui/on_screen_controls.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"

namespace engine {

namespace {
Vector2 CentreOf(const Component& control) {
  const UiRect* rect = control.GetComponent<UiRect>();
  if (!rect) return {};
  const UiRect::Area a = rect->WorldArea();
  return {a.x + a.width * 0.5f, a.y + a.height * 0.5f};
}
}  // namespace

void OnScreenControl::OnDisable() {
  // A control hidden under a held finger lets go, so nothing stays pressed.
  if (held_) PointerUp();
}

void OnScreenButton::PointerDown(Vector2 /*canvasPoint*/) {
  held_ = true;
  // A new press cancels a release still waiting, which would otherwise lift the button under the
  // finger.
  releasePending_ = false;
  pressedFrame_ = Time::frameCount();
  Input::Controls().SetButton(controlName, true);
}

void OnScreenButton::PointerUp() {
  if (!held_) return;
  held_ = false;
  // No frame has seen the press yet: keep it down for one frame.
  if (Time::frameCount() == pressedFrame_ && isActiveAndEnabled()) {
    // Update finishes the release. A button that is not active cannot count on one, so it goes
    // straight to Release instead.
    releasePending_ = true;
    return;
  }
  Release();
}

void OnScreenButton::Update() {
  if (releasePending_) Release();
}

void OnScreenButton::OnDisable() {
  OnScreenControl::OnDisable();
  // Catches a release put off earlier in this frame, since a disabled button gets no Update to
  // finish it.
  if (releasePending_) Release();
}

void OnScreenButton::Release() {
  releasePending_ = false;
  Input::Controls().SetButton(controlName, false);
}

void OnScreenStick::PointerDrag(Vector2 canvasPoint) {
  held_ = true;
  const Vector2 centre = CentreOf(*this);
  Vector2 offset{canvasPoint.x - centre.x, canvasPoint.y - centre.y};
  // Keeps the divisions below from dividing by zero.
  const float range = movementRange > 0 ? movementRange : 1.0f;
  const float length = std::sqrt(offset.x * offset.x + offset.y * offset.y);
  // With range 60, an offset of (80, 60) is 100 long and becomes (48, 36), so the axes read 0.8
  // and 0.6.
  if (length > range) offset = {offset.x * range / length, offset.y * range / length};
  knob_ = offset;
  Input::Controls().SetAxis(horizontalAxis, offset.x / range);
  Input::Controls().SetAxis(verticalAxis, offset.y / range);
}

void OnScreenStick::PointerUp() {
  held_ = false;
  knob_ = {};
  Input::Controls().SetAxis(horizontalAxis, 0);
  Input::Controls().SetAxis(verticalAxis, 0);
}

void OnScreenTouchPad::OnEnable() {
  StopCoroutine(clearing_);
  clearing_ = StartCoroutine(ClearAfterEachFrame());
}

void OnScreenTouchPad::OnDisable() {
  OnScreenControl::OnDisable();
  StopCoroutine(clearing_);
  Clear();
}

void OnScreenTouchPad::Clear() {
  // An idle pad writes nothing, so it does not zero axes that something else has set under the
  // same names.
  if (delta_.x == 0 && delta_.y == 0) return;
  delta_ = {};
  Input::Controls().SetAxis(horizontalAxis, 0);
  Input::Controls().SetAxis(verticalAxis, 0);
}

void OnScreenTouchPad::PointerDown(Vector2 canvasPoint) {
  held_ = true;
  last_ = canvasPoint;
}

void OnScreenTouchPad::PointerDrag(Vector2 canvasPoint) {
  if (!held_) return;
  // Several drags in one frame add up: 3 and then 4 units at sensitivity 0.1 set the axis to 0.7.
  delta_.x += canvasPoint.x - last_.x;
  delta_.y += canvasPoint.y - last_.y;
  last_ = canvasPoint;
  Input::Controls().SetAxis(horizontalAxis, delta_.x * sensitivity);
  Input::Controls().SetAxis(verticalAxis, delta_.y * sensitivity);
}

Routine OnScreenTouchPad::ClearAfterEachFrame() {
  while (true) {
    co_await WaitForEndOfFrame{};
    Clear();
  }
}

}  // namespace engine
