/*
 * Plays a person at the controls by queueing input events and then stepping the runtime, so
 * nothing queued takes effect until the next frame runs. Looking and walking are closed loops:
 * they read the body's position, yaw and pitch, turn the difference into mouse pixels or held
 * keys, step, and read again. The player's state is read through the FirstPersonController
 * instance, which must exist before any aiming or walking.
 */
#include "scenario/farm_player.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/ui/text.h"
#include "game/player/first_person_controller.h"

namespace scenario {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;
using palmgrove::FirstPersonController;

namespace {
// The input layer's mouse axes read 0.1 per pixel; the controller turns that many degrees times
// its look sensitivity.
constexpr float kAxisPerPixel = 0.1f;
// Closer than this the direction to a point is noise.
constexpr float kTooCloseToFace = 0.05f;
}  // namespace

// --- time ----------------------------------------------------------------------------------

void FarmPlayer::Frames(int count) {
  for (int i = 0; i < count; ++i) runtime_.Step(kFrame);
}

// Rounds up to whole frames: 0.15 s is 7.5 frames, so 8 run. The 1e-9 keeps floating-point error
// just above a whole number from costing an extra frame.
void FarmPlayer::Wait(double seconds) { Frames(static_cast<int>(std::ceil(seconds / kFrame - 1e-9))); }

bool FarmPlayer::WaitUntil(const std::function<bool()>& done, double seconds) {
  for (double waited = 0; waited < seconds; waited += kFrame) {
    if (done()) return true;
    Frames();
  }
  // The loop checks before each step, so the state after the last step still needs this look.
  return done();
}

bool FarmPlayer::WaitUntilStill(const std::function<std::vector<Vector3>()>& where, double seconds) {
  constexpr float kStill = 0.001f;  // m
  std::vector<Vector3> before = where();
  // Without this step the first comparison would set a frame against itself and report stillness
  // at once.
  Frames();
  return WaitUntil(
      [&] {
        const std::vector<Vector3> now = where();
        bool still = now.size() == before.size();
        for (std::size_t i = 0; still && i < now.size(); ++i) still = Vector3::Distance(now[i], before[i]) < kStill;
        // Each frame is compared with the one before, not with the start, so a drift slower than 1
        // mm a frame (5 cm/s) counts as still.
        before = now;
        return still;
      },
      seconds);
}

// --- keys, mouse and the interface -----------------------------------------------------------

void FarmPlayer::Hold(KeyCode key) { Input().QueueKey(key, true); }
void FarmPlayer::Release(KeyCode key) { Input().QueueKey(key, false); }

void FarmPlayer::TapKey(KeyCode key) {
  Hold(key);
  // The step between press and release lets the game see a frame with the key down.
  Frames();
  Release(key);
  Frames();
}

void FarmPlayer::Click() {
  Input().QueueMouseButton(engine::MouseButton::Left, true);
  Frames();
  Input().QueueMouseButton(engine::MouseButton::Left, false);
  Frames();
}

void FarmPlayer::ClickOn(const std::string& objectName) {
  engine::InputEvent click;
  click.type = engine::InputEvent::Type::Click;
  click.name = objectName;
  Input().Queue(click);
  Frames();
}

void FarmPlayer::ChooseTool(int number) { TapKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + number)); }

// --- looking -----------------------------------------------------------------------------------

float FarmPlayer::DegreesPerPixel() {
  const FirstPersonController* controller = FirstPersonController::Instance();
  return kAxisPerPixel * (controller ? controller->GetLookSensitivity() : 1.0f);
}

void FarmPlayer::QueueTurnToward(const Vector3& point) {
  if (Across(Feet(), point) < kTooCloseToFace) return;
  // DeltaAngle takes the short way round: from yaw 350 to heading 10 is 20 degrees, or 40 pixels
  // at sensitivity 5.
  const float turn = engine::Mathf::DeltaAngle(Yaw(), HeadingTo(Feet(), point));
  Input().QueueMouseMotion(turn / DegreesPerPixel(), 0);
}

void FarmPlayer::TurnToward(const Vector3& point) {
  QueueTurnToward(point);
  Frames();
}

void FarmPlayer::LookDown(float degrees) {
  // Moving the mouse up looks up.
  Input().QueueMouseMotion(0, -(degrees - Pitch()) / DegreesPerPixel());
  Frames();
}

void FarmPlayer::AimAt(const Vector3& point) {
  TurnToward(point);
  // Read after the turn, which has already stepped a frame. An eye 1.6 m above the point and 1.6 m
  // away across the ground looks down 45 degrees.
  const Vector3 eye = Eye().position();
  LookDown(std::atan2(eye.y - point.y, Across(eye, point)) * engine::Mathf::Rad2Deg);
}

// --- walking -------------------------------------------------------------------------------------

bool FarmPlayer::WalkTo(const Vector3& point, float within, double seconds) {
  TurnToward(point);
  bool arrived = Across(Feet(), point) <= within;
  float closest = Across(Feet(), point);
  double sinceCloser = 0;
  Hold(KeyCode::W);
  for (double walked = 0; !arrived && walked < seconds && sinceCloser < 1.0; walked += kFrame) {
    QueueTurnToward(point);
    Frames();
    const float left = Across(Feet(), point);
    arrived = left <= within;
    // Only a gain of over 1 cm restarts the one-second limit, so jitter against an obstacle does
    // not keep the walk going.
    if (left < closest - 0.01f) {
      closest = left;
      sinceCloser = 0;
    } else {
      sinceCloser += kFrame;
    }
  }
  Release(KeyCode::W);
  Frames();
  return arrived;
}

void FarmPlayer::StepForward() {
  Hold(KeyCode::W);
  Frames();
  Release(KeyCode::W);
  Frames();
}

void FarmPlayer::StepBack() {
  Hold(KeyCode::S);
  Frames();
  Release(KeyCode::S);
  Frames();
}

// --- what the player sees ------------------------------------------------------------------------

GameObject& FarmPlayer::Body() { return FirstPersonController::Instance()->gameObject(); }

engine::Transform& FarmPlayer::Eye() { return *FirstPersonController::Instance()->GetCameraTransform(); }

float FarmPlayer::Pitch() { return FirstPersonController::Instance()->Pitch(); }

std::string FarmPlayer::Label(const std::string& objectName) {
  const GameObject* go = GameObject::Find(objectName);
  const auto* text = go ? go->GetComponent<engine::Text>() : nullptr;
  return text ? text->text : "<no label " + objectName + " on screen>";
}

float FarmPlayer::Across(const Vector3& a, const Vector3& b) { return std::hypot(b.x - a.x, b.z - a.z); }

float FarmPlayer::HeadingTo(const Vector3& from, const Vector3& to) {
  // Zero is along +z and 90 along +x, hence x comes first; the result lies within -180 to 180.
  return std::atan2(to.x - from.x, to.z - from.z) * engine::Mathf::Rad2Deg;
}

}  // namespace scenario
