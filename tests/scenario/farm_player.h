#pragma once
// A player at the keyboard and mouse of the built-in farm, for scenario tests. Like a person it
// looks at the screen (where things stand, what the labels say) to choose its next input, and it
// acts only through the input layer: keys, mouse motion and buttons, and clicks on interface
// objects by name. It never moves, turns or drives anything itself.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/math/vector3.h"

namespace scenario {

class FarmPlayer {
 public:
  // Frames of 1/50 s: one physics step each.
  static constexpr double kFrame = 1.0 / 50.0;

  explicit FarmPlayer(engine::Runtime& runtime) : runtime_(runtime) {}

  // --- time ---------------------------------------------------------------------------------
  void Frames(int count = 1);
  void Wait(double seconds);
  // Steps until `done` holds, at most `seconds`; whether it held.
  bool WaitUntil(const std::function<bool()>& done, double seconds);
  // Steps until the places `where` reports stop changing from one frame to the next (within a
  // millimetre each, the same number of them), at most `seconds`; whether they did.
  bool WaitUntilStill(const std::function<std::vector<engine::Vector3>()>& where, double seconds);

  // --- keys, mouse and the interface ---------------------------------------------------------
  void Hold(engine::KeyCode key);
  void Release(engine::KeyCode key);
  void TapKey(engine::KeyCode key);
  // The left mouse button, down for one frame.
  void Click();
  // An interface object by its name, as a pointer would click it.
  void ClickOn(const std::string& objectName);
  // The tool keys: 1 axe, 2 seedling, 3 spear, 4 watering can, 5 hand.
  void ChooseTool(int number);

  // --- looking, by mouse motion ----------------------------------------------------------------
  // Turns the body so that it faces `point` across the ground.
  void TurnToward(const engine::Vector3& point);
  // Pitches the view to `degrees` below the horizon (above it when negative).
  void LookDown(float degrees);
  // Puts the crosshair on `point`.
  void AimAt(const engine::Vector3& point);

  // --- walking, by the movement keys -------------------------------------------------------------
  // Walks toward `point` until the feet are within `within` of it across the ground; false when
  // the way is blocked or `seconds` run out.
  bool WalkTo(const engine::Vector3& point, float within, double seconds = 20);
  // One frame forward (W) or back (S).
  void StepForward();
  void StepBack();

  // --- what the player sees ------------------------------------------------------------------------
  static engine::GameObject& Body();
  static engine::Transform& Eye();
  static engine::Vector3 Feet() { return Body().transform().position(); }
  static float Yaw() { return Body().transform().eulerAngles().y; }
  static float Pitch();
  // The text of the label object `objectName`, or a note that there is none on screen.
  static std::string Label(const std::string& objectName);
  // Whether the object `objectName` is on screen (active).
  static bool Shows(const std::string& objectName) { return engine::GameObject::Find(objectName) != nullptr; }
  // Distance across the ground.
  static float Across(const engine::Vector3& a, const engine::Vector3& b);
  // The heading (yaw, degrees) from `from` toward `to` across the ground.
  static float HeadingTo(const engine::Vector3& from, const engine::Vector3& to);

 private:
  engine::InputSystem& Input() { return runtime_.System<engine::InputSystem>(); }
  // The mouse motion that turns the body toward `point` in the next frame.
  void QueueTurnToward(const engine::Vector3& point);
  // Degrees of turn per pixel of mouse motion.
  static float DegreesPerPixel();

  engine::Runtime& runtime_;
};

}  // namespace scenario
