#pragma once
// The on-screen controls layer: virtual buttons and axes looked up by name. On-screen widgets
// (or a script) press them; in keyboard control a key table feeds the same names, so code that
// reads the layer works on a keyboard too, and the mouse may move an axis as a look pad would
// (while the pointer is locked for looking). Names are trimmed; a blank name is never pressed.

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/key_code.h"

namespace engine {

class InputSystem;

// Mouse motion that moves an axis: this frame's "Mouse X" or "Mouse Y", kept within -1..1.
enum class MouseAxis { None, X, Y };

struct ControlBinding {
  std::string name;
  std::vector<KeyCode> positive;   // a button's keys, or an axis's +1 keys
  std::vector<KeyCode> negative;   // an axis's -1 keys; empty for a button
  std::vector<MouseButton> mouse;  // mouse buttons that also press a button
  bool isAxis = false;
  MouseAxis mouseAxis = MouseAxis::None;  // an axis the mouse moves
};

class VirtualControls {
 public:
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  float GetAxis(std::string_view name) const;

  // Pressed by on-screen widgets and scripts.
  void SetButton(std::string_view name, bool down);
  void SetAxis(std::string_view name, float value);

  // The key table, and whether it feeds the layer (keyboard control).
  void SetBindings(std::vector<ControlBinding> bindings) { bindings_ = std::move(bindings); }
  const std::vector<ControlBinding>& bindings() const { return bindings_; }
  void SetKeyFeedEnabled(bool on) { keyFeed_ = on; }
  bool keyFeedEnabled() const { return keyFeed_; }

  // Called by the input system once the frame's events are applied.
  void BeginFrame(std::uint64_t frame, const InputSystem& input);

 private:
  struct ButtonState {
    bool widget = false;  // held by a widget or script
    bool held = false;    // widget or keys, as read this frame
    std::uint64_t downFrame = 0;
    std::uint64_t upFrame = 0;
  };
  static std::string Key(std::string_view name);
  const ButtonState* Find(std::string_view name) const;

  std::map<std::string, ButtonState, std::less<>> buttons_;
  std::map<std::string, float, std::less<>> widgetAxes_;
  std::map<std::string, float, std::less<>> keyAxes_;
  std::vector<ControlBinding> bindings_;
  bool keyFeed_ = true;
  std::uint64_t frame_ = 0;
};

}  // namespace engine
