/*
 * Defines the key and mouse button codes that InputSystem uses as array indexes, with conversions
 * between keys and their names.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class KeyCode {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  // The digits, like the letters, must stay consecutive and in order, since the name conversions
  // do arithmetic on them.
  Alpha0,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Space,
  Return,
  Escape,
  Tab,
  Backspace,
  Delete,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  UpArrow,
  DownArrow,
  LeftArrow,
  RightArrow,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  // Must stay last, as it sizes InputSystem's key array.
  Count
};

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// "W", "Space", "LeftShift", "Alpha1" (or "1"), "UpArrow" ...; case-sensitive like the enum.
std::optional<KeyCode> KeyFromName(std::string_view name);
std::string KeyName(KeyCode key);

}  // namespace engine
