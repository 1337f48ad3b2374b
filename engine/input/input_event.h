#pragma once

#include <string>

#include "engine/input/key_code.h"

namespace engine {

struct InputEvent {
  enum class Type {
    KeyDown, KeyUp, MouseDown, MouseUp, MouseMove, ButtonDown, ButtonUp, Axis, Click, SetValue, Text, Quit
  };
  Type type = Type::KeyDown;
  KeyCode key = KeyCode::None;
  MouseButton mouse = MouseButton::Left;
  float x = 0, y = 0;  // mouse motion, or an axis or widget value in x
  std::string name;    // on-screen control, clicked or set object, or typed text
};

}  // namespace engine
