#pragma once

#include <string>

#include "engine/input/key_code.h"

namespace engine {

struct InputEvent {
  enum class Type { KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, ButtonDown, ButtonUp, Axis, Click, Text, Quit };
  Type type = Type::KeyDown;
  KeyCode key = KeyCode::None;
  MouseButton mouse = MouseButton::Left;
  float x = 0, y = 0;  // mouse motion, or an axis value in x
  std::string name;    // on-screen control, clicked object, or typed text
};

}  // namespace engine
