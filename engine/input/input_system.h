#pragma once
// Keyboard, mouse and the controls layer for one runtime. Events are queued by the window or a
// script and applied at the start of the next frame, so "pressed this frame" means the same
// thing for everything that runs in that frame.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/hold_set.h"
#include "engine/core/runtime.h"
#include "engine/input/input_event.h"
#include "engine/input/key_code.h"
#include "engine/input/virtual_controls.h"
#include "engine/math/vector3.h"

namespace engine {

struct TimedInputEvent {
  double time = 0;  // seconds on the runtime's real clock
  InputEvent event;
  bool releaseNextFrame = false;  // a tap: the matching release follows one frame later
};

class InputSystem : public RuntimeSystem {
 public:
  explicit InputSystem(Runtime& runtime) : runtime_(runtime) {}

  void Queue(InputEvent e) { queued_.push_back(std::move(e)); }
  void QueueKey(KeyCode key, bool down);
  void QueueMouseButton(MouseButton button, bool down);
  void QueueMouseMotion(float dx, float dy);
  // Plays timed events as the real clock passes their time.
  void AddScript(std::vector<TimedInputEvent> events);
  bool scriptFinished() const { return script_.empty() && releases_.empty(); }

  void BeginFrame() override;

  bool GetKey(KeyCode key) const { return keys_[Index(key)].held; }
  bool GetKeyDown(KeyCode key) const { return keys_[Index(key)].downFrame == frame_; }
  bool GetKeyUp(KeyCode key) const { return keys_[Index(key)].upFrame == frame_; }
  bool GetMouseButton(int button) const;
  bool GetMouseButtonDown(int button) const;
  bool GetMouseButtonUp(int button) const;
  // "Mouse X", "Mouse Y": this frame's mouse motion (0.1 per pixel); "Horizontal", "Vertical":
  // A/D and W/S or the arrows, -1..1. Unknown names read 0.
  float GetAxis(std::string_view name) const;
  float GetAxisRaw(std::string_view name) const { return GetAxis(name); }
  // "Fire1" (left mouse or LeftControl), "Jump" (Space), "Submit" (Return), "Cancel" (Escape).
  bool GetButton(std::string_view name) const;
  bool GetButtonDown(std::string_view name) const;
  bool GetButtonUp(std::string_view name) const;
  Vector2 mousePosition() const { return mousePosition_; }
  void SetMousePosition(Vector2 p) { mousePosition_ = p; }
  bool anyKeyDown() const { return anyKeyDown_; }
  // Text typed this frame (for input fields).
  const std::string& inputString() const { return typed_; }

  // While `capture` says a text field has the keyboard, key presses go to the field only: the
  // game sees none of them (no key, axis or button of the controls layer goes down), and the
  // field reads them from capturedKeyDowns(). Releases still arrive, so a key held before the
  // field took the keyboard comes up as usual.
  using KeyboardCapture = std::function<bool()>;
  void SetKeyboardCapture(KeyboardCapture capture) { keyboardCapture_ = std::move(capture); }
  const std::vector<KeyCode>& capturedKeyDowns() const { return capturedKeys_; }

  VirtualControls& controls() { return controls_; }
  const VirtualControls& controls() const { return controls_; }

  // The pointer, as the window shows it: locked to the centre and hidden while the game wants
  // it locked for mouse look and no owner holds it free (an open panel, a held key, on-screen
  // controls); visible and free otherwise.
  void SetCursorLockWanted(bool locked) { cursorLockWanted_ = locked; }
  bool cursorLockWanted() const { return cursorLockWanted_; }
  void SetPointerFree(HoldSet::Owner owner, bool free) { pointerFreeHolds_.Set(owner, free); }
  bool PointerHeldFreeBy(HoldSet::Owner owner) const { return pointerFreeHolds_.HeldBy(owner); }
  bool cursorLocked() const { return cursorLockWanted_ && !pointerFreeHolds_.Held(); }
  bool cursorVisible() const { return !cursorLocked(); }

  // Where scripted clicks on objects go (the UI layer sets it).
  using ClickHandler = std::function<bool(const std::string& objectName)>;
  void SetClickHandler(ClickHandler handler) { clickHandler_ = std::move(handler); }
  // Where scripted values for widgets go (a dropdown's option, a slider's value).
  using ValueHandler = std::function<bool(const std::string& objectName, float value)>;
  void SetValueHandler(ValueHandler handler) { valueHandler_ = std::move(handler); }

 private:
  struct Edge {
    bool held = false;
    std::uint64_t downFrame = 0;
    std::uint64_t upFrame = 0;
  };
  static std::size_t Index(KeyCode key) { return static_cast<std::size_t>(key); }
  void Apply(const InputEvent& e);
  bool ButtonFromKeys(std::string_view name, int which) const;

  Runtime& runtime_;
  std::array<Edge, static_cast<std::size_t>(KeyCode::Count)> keys_{};
  std::array<Edge, 3> mouse_{};
  Vector2 mouseDelta_{};
  Vector2 mousePosition_{};
  std::vector<InputEvent> queued_;
  std::deque<TimedInputEvent> script_;
  std::vector<InputEvent> releases_;
  VirtualControls controls_;
  ClickHandler clickHandler_;
  ValueHandler valueHandler_;
  KeyboardCapture keyboardCapture_;
  std::vector<KeyCode> capturedKeys_;
  HoldSet pointerFreeHolds_;
  bool cursorLockWanted_ = false;
  std::string typed_;
  std::uint64_t frame_ = 0;
  bool anyKeyDown_ = false;
};

// The live runtime's input, as game code reads it.
namespace Input {
InputSystem& System();
bool GetKey(KeyCode key);
bool GetKeyDown(KeyCode key);
bool GetKeyUp(KeyCode key);
bool GetMouseButton(int button);
bool GetMouseButtonDown(int button);
bool GetMouseButtonUp(int button);
float GetAxis(std::string_view name);
float GetAxisRaw(std::string_view name);
bool GetButton(std::string_view name);
bool GetButtonDown(std::string_view name);
Vector2 mousePosition();
VirtualControls& Controls();
}  // namespace Input

// Reads a timed input script (see the README for its lines). Errors name the line.
bool ParseInputScript(std::string_view text, std::vector<TimedInputEvent>& out, std::string& error);

}  // namespace engine
