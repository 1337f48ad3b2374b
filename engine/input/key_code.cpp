/*
 * Translates between key names as text and KeyCode values. Letters and digits are worked out from
 * their place in the enum, F10 to F12 are tested one by one, and the other named keys come from a
 * table that both directions search. A new key outside these ranges needs a row there or a test in
 * both functions, or KeyName returns "None" for it.
 */
#include "engine/input/key_code.h"

#include <array>
#include <utility>

namespace engine {

namespace {
// The size must match the number of rows: a spare pair would hold a null text, which cannot be
// compared with a string_view.
constexpr std::array<std::pair<KeyCode, const char*>, 25> kNamed = {{
    {KeyCode::Space, "Space"},
    {KeyCode::Return, "Return"},
    {KeyCode::Escape, "Escape"},
    {KeyCode::Tab, "Tab"},
    {KeyCode::Backspace, "Backspace"},
    {KeyCode::Delete, "Delete"},
    {KeyCode::LeftShift, "LeftShift"},
    {KeyCode::RightShift, "RightShift"},
    {KeyCode::LeftControl, "LeftControl"},
    {KeyCode::RightControl, "RightControl"},
    {KeyCode::LeftAlt, "LeftAlt"},
    {KeyCode::RightAlt, "RightAlt"},
    {KeyCode::UpArrow, "UpArrow"},
    {KeyCode::DownArrow, "DownArrow"},
    {KeyCode::LeftArrow, "LeftArrow"},
    {KeyCode::RightArrow, "RightArrow"},
    {KeyCode::F1, "F1"},
    {KeyCode::F2, "F2"},
    {KeyCode::F3, "F3"},
    {KeyCode::F4, "F4"},
    {KeyCode::F5, "F5"},
    {KeyCode::F6, "F6"},
    {KeyCode::F7, "F7"},
    {KeyCode::F8, "F8"},
    {KeyCode::F9, "F9"},
}};
}  // namespace

std::optional<KeyCode> KeyFromName(std::string_view name) {
  if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') {
    // Relies on A to Z being consecutive in the enum: "C" is A + 2. Digits work the same way, and
    // both "1" and "Alpha1" give Alpha1.
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (name[0] - 'A'));
  }
  if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[0] - '0'));
  }
  if (name.size() == 6 && name.substr(0, 5) == "Alpha" && name[5] >= '0' && name[5] <= '9') {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + (name[5] - '0'));
  }
  if (name == "F10") return KeyCode::F10;
  if (name == "F11") return KeyCode::F11;
  if (name == "F12") return KeyCode::F12;
  for (const auto& [key, text] : kNamed) {
    if (name == text) return key;
  }
  return std::nullopt;
}

std::string KeyName(KeyCode key) {
  const int k = static_cast<int>(key);
  if (key >= KeyCode::A && key <= KeyCode::Z)
    return std::string(1, static_cast<char>('A' + (k - static_cast<int>(KeyCode::A))));
  if (key >= KeyCode::Alpha0 && key <= KeyCode::Alpha9) {
    return "Alpha" + std::string(1, static_cast<char>('0' + (k - static_cast<int>(KeyCode::Alpha0))));
  }
  if (key == KeyCode::F10) return "F10";
  if (key == KeyCode::F11) return "F11";
  if (key == KeyCode::F12) return "F12";
  for (const auto& [code, text] : kNamed) {
    if (code == key) return text;
  }
  // Reached for None, which KeyFromName does not read back.
  return "None";
}

}  // namespace engine
