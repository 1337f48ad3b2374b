/*
 * Turns queued window events and timed script events into per-frame input state that game code
 * polls. BeginFrame gathers the waiting events in a fixed order, passes them to Apply, refreshes
 * the controls layer, and last hands scripted clicks and values to their handlers. Keys and mouse
 * buttons keep the frame number of their latest press and release; the Down and Up queries compare
 * it with the current frame, so these edges need no clearing. ParseInputScript builds the timed
 * events that AddScript takes.
 */
#include "engine/input/input_system.h"

#include <cmath>
#include <sstream>

#include "engine/log/log.h"

namespace engine {

void InputSystem::QueueKey(KeyCode key, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::KeyDown : InputEvent::Type::KeyUp;
  e.key = key;
  Queue(std::move(e));
}

void InputSystem::QueueMouseButton(MouseButton button, bool down) {
  InputEvent e;
  e.type = down ? InputEvent::Type::MouseDown : InputEvent::Type::MouseUp;
  e.mouse = button;
  Queue(std::move(e));
}

void InputSystem::QueueMouseMotion(float dx, float dy) {
  InputEvent e;
  e.type = InputEvent::Type::MouseMove;
  e.x = dx;
  e.y = dy;
  Queue(std::move(e));
}

void InputSystem::AddScript(std::vector<TimedInputEvent> events) {
  // The sort is stable so that lines with the same time play in the order written. Only the new
  // events are sorted: they go behind those still waiting, so an event at 1.0 added now plays
  // after an earlier script's event at 5.0.
  std::stable_sort(events.begin(), events.end(),
                   [](const TimedInputEvent& a, const TimedInputEvent& b) { return a.time < b.time; });
  for (auto& e : events) script_.push_back(std::move(e));
}

namespace {
// Copies the whole event so that the release names the same key, mouse button or control as the
// press.
InputEvent ReleaseOf(const InputEvent& e) {
  InputEvent r = e;
  switch (e.type) {
    case InputEvent::Type::KeyDown:
      r.type = InputEvent::Type::KeyUp;
      break;
    case InputEvent::Type::MouseDown:
      r.type = InputEvent::Type::MouseUp;
      break;
    case InputEvent::Type::ButtonDown:
      r.type = InputEvent::Type::ButtonUp;
      break;
    default:
      break;
  }
  return r;
}
}  // namespace

void InputSystem::BeginFrame() {
  frame_ = runtime_.time().frameCount;
  mouseDelta_ = {};
  typed_.clear();
  capturedKeys_.clear();
  anyKeyDown_ = false;

  // Releases of last frame's taps, then script events that are due, then what the window queued.
  // Script events of one time share a frame, but each later time gets a frame of its own even
  // when slow frames let several fall due at once: a scripted player, like a person, sees what
  // one input did (a panel opened) before the next input acts on it.
  std::vector<InputEvent> events;
  // The swap empties releases_, so releases pushed below wait for the next frame. Old releases go
  // first so that tapping one key on two frames in a row gives a release and then a fresh press;
  // the other way round, the press would find the key still held and be ignored.
  events.swap(releases_);
  const double now = runtime_.time().realtimeSinceStartup;
  // Kept as a copy because the front changes as events are popped. With events at 1.0, 1.0 and 1.2
  // and the clock at 1.5, this frame takes the two at 1.0 and the next frame the one at 1.2. The
  // 1e-9 keeps rounding in the clock from putting an event off by a frame.
  const double due = script_.empty() ? 0 : script_.front().time;
  while (!script_.empty() && script_.front().time <= now + 1e-9 && script_.front().time == due) {
    TimedInputEvent t = std::move(script_.front());
    script_.pop_front();
    if (t.releaseNextFrame) releases_.push_back(ReleaseOf(t.event));
    events.push_back(std::move(t.event));
  }
  for (auto& e : queued_) events.push_back(std::move(e));
  queued_.clear();

  std::vector<std::string> clicks;
  std::vector<const InputEvent*> values;
  for (const InputEvent& e : events) {
    if (e.type == InputEvent::Type::Click) {
      clicks.push_back(e.name);
    } else if (e.type == InputEvent::Type::SetValue) {
      // Points into events, which must not grow or move from here until the value handler has run.
      values.push_back(&e);
    } else {
      Apply(e);
    }
  }
  // Must follow the loop above, because the layer reads this frame's keys and mouse from this
  // object. The handlers run later still, so they see the frame's finished input state.
  controls_.BeginFrame(frame_, *this);
  for (const std::string& name : clicks) {
    if (!clickHandler_ || !clickHandler_(name)) Log::Warning("[Input] Nothing to click named '" + name + "'");
  }
  for (const InputEvent* e : values) {
    if (!valueHandler_ || !valueHandler_(e->name, e->x)) {
      Log::Warning("[Input] No dropdown or slider to set named '" + e->name + "'");
    }
  }
}

void InputSystem::Apply(const InputEvent& e) {
  // Stamps a frame only when the state changes, so a repeated KeyDown for a held key is not a new
  // press. A press and release in one frame leave held false but set both stamps, so GetKeyDown
  // and GetKeyUp both report it.
  auto press = [this](Edge& edge, bool down) {
    if (down && !edge.held) {
      edge.downFrame = frame_;
      anyKeyDown_ = true;
    }
    if (!down && edge.held) edge.upFrame = frame_;
    edge.held = down;
  };
  switch (e.type) {
    case InputEvent::Type::KeyDown:
      // Asked for each press, not once a frame. A captured press leaves the key's Edge alone, so
      // if the key was up before, its later KeyUp gives no release edge either.
      if (keyboardCapture_ && keyboardCapture_()) {
        capturedKeys_.push_back(e.key);
      } else {
        press(keys_[Index(e.key)], true);
      }
      break;
    case InputEvent::Type::KeyUp:
      press(keys_[Index(e.key)], false);
      break;
    case InputEvent::Type::MouseDown:
      press(mouse_[static_cast<std::size_t>(e.mouse)], true);
      break;
    case InputEvent::Type::MouseUp:
      press(mouse_[static_cast<std::size_t>(e.mouse)], false);
      break;
    case InputEvent::Type::MouseMove:
      mouseDelta_.x += e.x;
      mouseDelta_.y += e.y;
      break;
    case InputEvent::Type::ButtonDown:
      controls_.SetButton(e.name, true);
      break;
    case InputEvent::Type::ButtonUp:
      controls_.SetButton(e.name, false);
      break;
    case InputEvent::Type::Axis:
      controls_.SetAxis(e.name, e.x);
      break;
    case InputEvent::Type::Text:
      typed_ += e.name;
      break;
    case InputEvent::Type::Quit:
      runtime_.RequestQuit();
      break;
    // BeginFrame handles these two itself, once the controls layer is up to date.
    case InputEvent::Type::Click:
    case InputEvent::Type::SetValue:
      break;
  }
}

bool InputSystem::GetMouseButton(int button) const {
  return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].held;
}
bool InputSystem::GetMouseButtonDown(int button) const {
  // downFrame starts at 0, so without the test on frame_ an untouched button would read as just
  // pressed while the frame count is still 0.
  return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].downFrame == frame_ && frame_ != 0;
}
bool InputSystem::GetMouseButtonUp(int button) const {
  return button >= 0 && button < 3 && mouse_[static_cast<std::size_t>(button)].upFrame == frame_ && frame_ != 0;
}

float InputSystem::GetAxis(std::string_view name) const {
  constexpr float kMousePerPixel = 0.1f;
  if (name == "Mouse X") return mouseDelta_.x * kMousePerPixel;
  if (name == "Mouse Y") return mouseDelta_.y * kMousePerPixel;
  // Two keys for one direction count once and opposite directions cancel: D with RightArrow gives
  // 1, D with A gives 0.
  auto axis = [this](KeyCode p1, KeyCode p2, KeyCode n1, KeyCode n2) {
    float v = 0.0f;
    if (GetKey(p1) || GetKey(p2)) v += 1.0f;
    if (GetKey(n1) || GetKey(n2)) v -= 1.0f;
    return v;
  };
  if (name == "Horizontal") return axis(KeyCode::D, KeyCode::RightArrow, KeyCode::A, KeyCode::LeftArrow);
  if (name == "Vertical") return axis(KeyCode::W, KeyCode::UpArrow, KeyCode::S, KeyCode::DownArrow);
  return 0.0f;
}

// The which argument picks the query: 0 for held, 1 for went down this frame, 2 for went up. Each
// key or mouse button is asked separately, so pressing LeftControl while the left mouse button is
// held makes Fire1 read as down again.
bool InputSystem::ButtonFromKeys(std::string_view name, int which) const {
  auto key = [&](KeyCode k) { return which == 0 ? GetKey(k) : (which == 1 ? GetKeyDown(k) : GetKeyUp(k)); };
  auto mouse = [&](int b) {
    return which == 0 ? GetMouseButton(b) : (which == 1 ? GetMouseButtonDown(b) : GetMouseButtonUp(b));
  };
  if (name == "Fire1") return mouse(0) || key(KeyCode::LeftControl);
  if (name == "Fire2") return mouse(1) || key(KeyCode::LeftAlt);
  if (name == "Jump") return key(KeyCode::Space);
  if (name == "Submit") return key(KeyCode::Return);
  if (name == "Cancel") return key(KeyCode::Escape);
  return false;
}

bool InputSystem::GetButton(std::string_view name) const { return ButtonFromKeys(name, 0); }
bool InputSystem::GetButtonDown(std::string_view name) const { return ButtonFromKeys(name, 1); }
bool InputSystem::GetButtonUp(std::string_view name) const { return ButtonFromKeys(name, 2); }

namespace Input {
// Looked up anew on each call, so these functions follow whichever runtime is current.
InputSystem& System() { return Runtime::Current().System<InputSystem>(); }
bool GetKey(KeyCode key) { return System().GetKey(key); }
bool GetKeyDown(KeyCode key) { return System().GetKeyDown(key); }
bool GetKeyUp(KeyCode key) { return System().GetKeyUp(key); }
bool GetMouseButton(int button) { return System().GetMouseButton(button); }
bool GetMouseButtonDown(int button) { return System().GetMouseButtonDown(button); }
bool GetMouseButtonUp(int button) { return System().GetMouseButtonUp(button); }
float GetAxis(std::string_view name) { return System().GetAxis(name); }
float GetAxisRaw(std::string_view name) { return System().GetAxisRaw(name); }
bool GetButton(std::string_view name) { return System().GetButton(name); }
bool GetButtonDown(std::string_view name) { return System().GetButtonDown(name); }
Vector2 mousePosition() { return System().mousePosition(); }
VirtualControls& Controls() { return System().controls(); }
}  // namespace Input

namespace {
std::optional<MouseButton> MouseFromName(std::string_view name) {
  if (name == "left") return MouseButton::Left;
  if (name == "right") return MouseButton::Right;
  if (name == "middle") return MouseButton::Middle;
  return std::nullopt;
}

// Script values are refused unless finite and in range: a look of 3e38 pixels would turn the
// player's position into NaN.
constexpr double kMaxScriptTime = 1e7;     // seconds, some four months of play
constexpr float kMaxMouseMove = 10000;     // pixels in one frame
constexpr float kMaxAxis = 1;              // the controls layer's axes are -1..1
constexpr float kMaxWidgetValue = 1e6f;    // a slider's value or a dropdown's option

// The limit is inclusive and holds for both signs. A missing or malformed number fails the read
// itself and is refused too.
bool ReadBounded(std::istringstream& in, float& out, float limit) {
  return static_cast<bool>(in >> out) && std::isfinite(out) && std::fabs(out) <= limit;
}

std::string RestOfLine(std::istringstream& in) {
  std::string rest;
  std::getline(in, rest);
  const auto start = rest.find_first_not_of(" \t");
  if (start == std::string::npos) return {};
  rest = rest.substr(start);
  // Drops the carriage return of a CRLF line end. If that is all that is left, end is npos, end +
  // 1 wraps to 0 and the result is empty.
  const auto end = rest.find_last_not_of(" \t\r");
  return rest.substr(0, end + 1);
}
}  // namespace

// Stops at the first bad line; out then still holds the events of the lines before it, since each
// good line is appended as it is read. Times need not be in order, because AddScript sorts them.
bool ParseInputScript(std::string_view text, std::vector<TimedInputEvent>& out, std::string& error) {
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const auto hash = line.find('#');
    // Cuts comments before parsing, so a # cannot be part of a name or of typed text: "type a#b"
    // types only a.
    if (hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    double time = 0;
    std::string command;
    if (!(in >> time)) {
      // Blank and comment-only lines are skipped but still counted, so that errors name the right
      // line.
      if (line.find_first_not_of(" \t\r") == std::string::npos) continue;  // blank
      error = "line " + std::to_string(number) + ": expected a time in seconds";
      return false;
    }
    if (!std::isfinite(time) || time < 0 || time > kMaxScriptTime) {
      error = "line " + std::to_string(number) + ": the time must be seconds from 0 to 10000000";
      return false;
    }
    if (!(in >> command)) {
      error = "line " + std::to_string(number) + ": expected a command after the time";
      return false;
    }
    TimedInputEvent t;
    t.time = time;
    InputEvent& e = t.event;
    auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (command == "key_down" || command == "key_up" || command == "key_tap") {
      std::string name;
      in >> name;
      const auto key = KeyFromName(name);
      if (!key) return fail("unknown key '" + name + "'");
      e.type = command == "key_up" ? InputEvent::Type::KeyUp : InputEvent::Type::KeyDown;
      e.key = *key;
      t.releaseNextFrame = command == "key_tap";
    } else if (command == "mouse_down" || command == "mouse_up" || command == "mouse_tap") {
      std::string name;
      in >> name;
      const auto button = MouseFromName(name);
      if (!button) return fail("unknown mouse button '" + name + "' (left, right or middle)");
      e.type = command == "mouse_up" ? InputEvent::Type::MouseUp : InputEvent::Type::MouseDown;
      e.mouse = *button;
      t.releaseNextFrame = command == "mouse_tap";
    } else if (command == "mouse_move") {
      if (!ReadBounded(in, e.x, kMaxMouseMove) || !ReadBounded(in, e.y, kMaxMouseMove)) {
        return fail("mouse_move needs DX DY in pixels, each from -10000 to 10000");
      }
      e.type = InputEvent::Type::MouseMove;
    } else if (command == "button_down" || command == "button_up" || command == "button_tap") {
      e.name = RestOfLine(in);
      if (e.name.empty()) return fail(command + " needs a control name");
      e.type = command == "button_up" ? InputEvent::Type::ButtonUp : InputEvent::Type::ButtonDown;
      t.releaseNextFrame = command == "button_tap";
    } else if (command == "axis") {
      // Reading the name with >> ends it at the first space, while button and click names take the
      // rest of the line.
      if (!(in >> e.name) || !ReadBounded(in, e.x, kMaxAxis)) return fail("axis needs NAME VALUE, the value from -1 to 1");
      e.type = InputEvent::Type::Axis;
    } else if (command == "click") {
      e.name = RestOfLine(in);
      if (e.name.empty()) return fail("click needs an object name");
      e.type = InputEvent::Type::Click;
    } else if (command == "select" || command == "slide") {
      if (!(in >> e.name) || !ReadBounded(in, e.x, kMaxWidgetValue)) {
        return fail(command + " needs NAME VALUE, the value from -1000000 to 1000000");
      }
      // An option is a whole number carried in a float: 0 and 2 pass, -1 and 2.5 do not.
      if (command == "select" && (e.x < 0 || e.x != std::floor(e.x))) return fail("select needs an option number from 0");
      e.type = InputEvent::Type::SetValue;
    } else if (command == "type") {
      e.name = RestOfLine(in);
      e.type = InputEvent::Type::Text;
    } else if (command == "quit") {
      e.type = InputEvent::Type::Quit;
    } else {
      return fail("unknown command '" + command + "'");
    }
    out.push_back(std::move(t));
  }
  return true;
}

}  // namespace engine
