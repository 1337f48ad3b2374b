#pragma once
// On-screen controls for touch play: widgets on a screen canvas that press the controls
// layer's named buttons and move its named axes. The window sends them the pointer (mouse or
// finger) that went down on them, in the canvas units of their UiRect, and draws them.

#include <string>

#include "engine/core/behaviour.h"
#include "engine/math/color.h"
#include "engine/math/vector3.h"

namespace engine {

// What a pointer does to a control it went down on.
class OnScreenControl : public Behaviour {
 public:
  Color color{1, 1, 1, 0.35f};
  std::string label;  // drawn on the control

  virtual void PointerDown(Vector2 canvasPoint) = 0;
  virtual void PointerDrag(Vector2 canvasPoint) = 0;
  virtual void PointerUp() = 0;
  bool held() const { return held_; }
  void OnDisable() override;

 protected:
  bool held_ = false;
};

// Holds a named button of the controls layer while a pointer is down on it. A press and release
// that both fall between two frames still shows as one press: the release waits a frame.
class OnScreenButton : public OnScreenControl {
 public:
  std::string controlName;

  void Update() override;
  void OnDisable() override;
  void PointerDown(Vector2 canvasPoint) override;
  void PointerDrag(Vector2 /*canvasPoint*/) override {}
  void PointerUp() override;

 private:
  void Release();
  std::uint64_t pressedFrame_ = 0;
  bool releasePending_ = false;
};

// A thumb stick: the knob follows the pointer within `movementRange` canvas units of the
// stick's centre, and the axes read the knob's offset (-1..1). Letting go centres it.
class OnScreenStick : public OnScreenControl {
 public:
  std::string horizontalAxis = "Horizontal";
  std::string verticalAxis = "Vertical";
  float movementRange = 60;

  void PointerDown(Vector2 canvasPoint) override { PointerDrag(canvasPoint); }
  void PointerDrag(Vector2 canvasPoint) override;
  void PointerUp() override;
  Vector2 knobOffset() const { return knob_; }  // canvas units from the centre

 private:
  Vector2 knob_{};
};

// A look pad: dragging across it sets the axes to this frame's movement (canvas units times
// `sensitivity`), read for one frame and then back to zero, as the mouse axes are.
class OnScreenTouchPad : public OnScreenControl {
 public:
  std::string horizontalAxis = "X";
  std::string verticalAxis = "Y";
  float sensitivity = 0.1f;

  void OnEnable() override;
  void OnDisable() override;
  void PointerDown(Vector2 canvasPoint) override;
  void PointerDrag(Vector2 canvasPoint) override;
  void PointerUp() override { held_ = false; }

 private:
  Routine ClearAfterEachFrame();
  void Clear();
  RoutineHandle clearing_;
  Vector2 last_{};
  Vector2 delta_{};
};

}  // namespace engine
