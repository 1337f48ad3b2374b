/*
 * Keeps named virtual buttons and axes fed from two sides: widgets and scripts through SetButton
 * and SetAxis, keys and mouse through the bindings. BeginFrame merges the two sides of each button
 * once a frame and stamps changes with the frame number, which the Down and Up queries compare
 * with frame_. InputSystem must apply the frame's events first, since BeginFrame reads its keys
 * and mouse.
 */
#include "engine/input/virtual_controls.h"

#include "engine/input/input_system.h"

namespace engine {

std::string VirtualControls::Key(std::string_view name) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
  while (!name.empty() && space(name.front())) name.remove_prefix(1);
  while (!name.empty() && space(name.back())) name.remove_suffix(1);
  return std::string(name);
}

const VirtualControls::ButtonState* VirtualControls::Find(std::string_view name) const {
  const std::string key = Key(name);
  if (key.empty()) return nullptr;
  const auto it = buttons_.find(key);
  return it == buttons_.end() ? nullptr : &it->second;
}

bool VirtualControls::GetButton(std::string_view name) const {
  const ButtonState* s = Find(name);
  return s && s->held;
}

bool VirtualControls::GetButtonDown(std::string_view name) const {
  const ButtonState* s = Find(name);
  return s && s->downFrame == frame_ && frame_ != 0;
}

bool VirtualControls::GetButtonUp(std::string_view name) const {
  const ButtonState* s = Find(name);
  return s && s->upFrame == frame_ && frame_ != 0;
}

float VirtualControls::GetAxis(std::string_view name) const {
  const std::string key = Key(name);
  if (key.empty()) return 0.0f;
  const auto w = widgetAxes_.find(key);
  // A widget value lasts until it is set again and wins over the keys; at 0 it lets the key value
  // through.
  if (w != widgetAxes_.end() && w->second != 0.0f) return w->second;
  const auto k = keyAxes_.find(key);
  return k == keyAxes_.end() ? 0.0f : k->second;
}

void VirtualControls::SetButton(std::string_view name, bool down) {
  const std::string key = Key(name);
  if (key.empty()) return;
  // Records the level only; held and the edges change in the next BeginFrame, so a press and
  // release before it cancel out.
  buttons_[key].widget = down;
}

void VirtualControls::SetAxis(std::string_view name, float value) {
  const std::string key = Key(name);
  if (key.empty()) return;
  widgetAxes_[key] = value < -1.0f ? -1.0f : (value > 1.0f ? 1.0f : value);
}

void VirtualControls::BeginFrame(std::uint64_t frame, const InputSystem& input) {
  frame_ = frame;
  keyAxes_.clear();
  // Which names the keys hold this frame.
  std::map<std::string, bool, std::less<>> keyHeld;
  if (keyFeed_) {
    for (const ControlBinding& b : bindings_) {
      if (b.isAxis) {
        float v = 0.0f;
        if (b.mouseAxis != MouseAxis::None && input.cursorLocked()) {
          v += input.GetAxis(b.mouseAxis == MouseAxis::X ? "Mouse X" : "Mouse Y");
        }
        for (KeyCode k : b.positive) {
          if (input.GetKey(k)) {
            v += 1.0f;
            break;
          }
        }
        for (KeyCode k : b.negative) {
          if (input.GetKey(k)) {
            v -= 1.0f;
            break;
          }
        }
        // Mouse and keys add up before the limit: 5 pixels give 0.5, and with a positive key 1.5,
        // which becomes 1.
        keyAxes_[b.name] = v < -1.0f ? -1.0f : (v > 1.0f ? 1.0f : v);
        continue;
      }
      bool held = false;
      for (KeyCode k : b.positive) held = held || input.GetKey(k);
      for (MouseButton m : b.mouse) held = held || input.GetMouseButton(static_cast<int>(m));
      // Several bindings may share a name, and any one of them can hold the button.
      keyHeld[b.name] = keyHeld[b.name] || held;
      buttons_[b.name];  // make sure the state exists
    }
  }
  for (auto& [name, state] : buttons_) {
    const auto k = keyHeld.find(name);
    // The button stays held while either side holds it, so letting go of the key under a pressed
    // widget gives no up edge.
    const bool held = state.widget || (k != keyHeld.end() && k->second);
    if (held && !state.held) state.downFrame = frame;
    if (!held && state.held) state.upFrame = frame;
    state.held = held;
  }
}

}  // namespace engine
