/*
 * Drives the first-person controller through simulated input and checks the movement, stamina,
 * view, sound and cursor state that come out of it. Build makes a rig and steps 30 frames, so that
 * Start has run and the body rests on the ground before anything is measured. Input is queued or
 * set first and takes effect on the next stepped frame, which is why checks follow a Step or
 * StepFrames unless they cover a call that must act at once. Distances become speeds through the
 * fixed 60 frames per second. Settings that must be in place before the controller starts go
 * through RigOptions::tune.
 */
#include "game/player/first_person_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/audio/audio_system.h"
#include "engine/prefs/player_prefs.h"
#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::FirstPersonController;
using player_testing::BuildPlayerRig;
using player_testing::Flat;
using player_testing::PlayerRig;
using player_testing::Press;
using player_testing::Release;
using player_testing::RigOptions;
using Mode = FirstPersonController::ControllerMode;

namespace {

// Length of one simulated frame in seconds. Speeds are derived from it and not from the wall
// clock, so the results do not depend on how fast the test runs.
constexpr double kFrame = 1.0 / 60.0;

class FirstPersonControllerTest : public testing_support::RuntimeTest {
 protected:
  // Builds the player and lets it settle on the ground.
  PlayerRig Build(const RigOptions& options = {}) {
    PlayerRig built = BuildPlayerRig(options);
    StepFrames(30);
    return built;
  }

  // Horizontal metres per second over `frames` frames with `keys` held.
  float MeasureSpeed(PlayerRig& r, std::initializer_list<KeyCode> keys, int frames = 60) {
    for (KeyCode k : keys) Press(k);
    // Read after the keys are queued but before a frame runs, so that exactly `frames` frames of
    // movement lie between start and end.
    const Vector3 start = r.position();
    StepFrames(frames);
    const Vector3 end = r.position();
    for (KeyCode k : keys) Release(k);
    // One more frame lets the releases take effect, so the keys of this measurement do not leak
    // into the next one.
    Step();
    // For example, 2.5 m over 30 frames is 2.5 / 0.5 s = 5 m/s.
    return Flat(start, end) / static_cast<float>(frames * kFrame);
  }
};

TEST_F(FirstPersonControllerTest, KeysWalkSprintAndCombineAxesAtTheTunedSpeeds) {
  struct Case {
    const char* what;
    std::initializer_list<KeyCode> keys;
    float speed;
  };
  // Each axis adds its own 5 m/s, so W with D gives √(25 + 25) = 7.07 m/s. A movement vector
  // scaled to length one would fail that row.
  const Case cases[] = {
      {"walk forward", {KeyCode::W}, 5.0f},
      {"walk back on the arrow", {KeyCode::DownArrow}, 5.0f},
      {"strafe", {KeyCode::A}, 5.0f},
      {"both axes, not normalised", {KeyCode::W, KeyCode::D}, 5.0f * std::sqrt(2.0f)},
      {"sprint", {KeyCode::W, KeyCode::LeftShift}, 8.0f},
  };
  PlayerRig r = Build();
  for (const Case& c : cases) {
    // Starts each row with full stamina, so that a sprint row does not depend on the rows before
    // it.
    r.stats->RefillStamina();
    EXPECT_NEAR(MeasureSpeed(r, c.keys, 30), c.speed, c.speed * 0.01f) << c.what;
  }
}

TEST_F(FirstPersonControllerTest, ForwardFollowsTheBodysTurn) {
  PlayerRig r = Build();
  // A yaw of 90 degrees turns the body's forward from +z to +x, so one second of W has to show up
  // in x with nothing left in z.
  r.player->transform().SetRotation(Quaternion::Euler(0, 90, 0));
  Press(KeyCode::W);
  const Vector3 start = r.position();
  StepFrames(60);
  const Vector3 moved = r.position() - start;
  EXPECT_NEAR(moved.x, 5.0f, 0.05f);
  EXPECT_NEAR(moved.z, 0.0f, 0.05f);
}

TEST_F(FirstPersonControllerTest, SpeedFactorsFromCarryingAndStarvingClampAndMultiply) {
  PlayerRig r = Build();
  r.controller->SetMovementSpeedMultiplier(0.0f);  // still 5 % of the speed
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 0.25f, 0.01f);
  // Factors above 1 are clamped to 1, so carrying can slow the player but never speed them up.
  r.controller->SetMovementSpeedMultiplier(7.0f);
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 5.0f, 0.05f);

  // Starving: half speed, and sprint is off without draining stamina.
  r.stats->LoadFromSave(100, 0);
  // The carrying factor is still at its clamped 1 here, so the 2.5 m/s below comes from the
  // starving factor of 0.5 alone.
  ASSERT_TRUE(r.stats->IsKelaparan());
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 2.5f, 0.03f);
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W, KeyCode::LeftShift}), 2.5f, 0.03f);
  EXPECT_FLOAT_EQ(r.stats->GetCurrentStamina(), 100.0f);
  EXPECT_FALSE(r.stats->IsSprinting());

  // Both factors apply together: 5 × 0.5 × 0.6 = 1.5 m/s.
  r.controller->SetMovementSpeedMultiplier(0.6f);
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 1.5f, 0.02f);
}

TEST_F(FirstPersonControllerTest, SprintDrainsStaminaAndTheFrameItRunsOutAlreadyWalks) {
  PlayerRig r = Build();
  r.stats->DrainStamina(90);  // 10 left: half a second of sprinting
  Press(KeyCode::W);
  Press(KeyCode::LeftShift);
  std::vector<float> steps;
  std::vector<float> stamina;
  for (int i = 0; i < 40; ++i) {
    const Vector3 before = r.position();
    Step();
    // Distance covered in a single frame times 60 gives that frame's speed in m/s, which makes the
    // exact frame of the change from 8 to 5 visible.
    steps.push_back(Flat(before, r.position()) * 60.0f);
    stamina.push_back(r.stats->GetCurrentStamina());
  }
  // Sprinting while the stamina lasts, draining 20 per second.
  EXPECT_NEAR(steps[0], 8.0f, 0.08f);
  EXPECT_NEAR(stamina[1] - stamina[2], 20.0f / 60.0f, 1e-4f) << "no refill while sprinting";
  // Index of the first frame that ends with no stamina. Draining 10 at 20 per second takes 0.5 s,
  // so it lands near frame 30, and the tolerance of one allows for rounding.
  std::size_t empty = 0;
  while (empty < stamina.size() && stamina[empty] > 0) ++empty;
  // Stops the test if the stamina never ran out, because steps[empty] would then read past the
  // end.
  ASSERT_LT(empty, stamina.size());
  EXPECT_NEAR(static_cast<float>(empty), 30.0f, 1.0f);
  EXPECT_NEAR(steps[empty], 5.0f, 0.05f) << "the frame that empties the stamina walks";
  EXPECT_NEAR(steps[empty - 1], 8.0f, 0.08f);
  // With shift still held: no refill while sprint is asked for, walking on.
  EXPECT_FALSE(r.stats->IsSprinting());
  // The last of the 40 frames comes about ten frames after the stamina ran out. A refill in
  // between would let the sprint flicker back on and show up as 8 m/s.
  EXPECT_NEAR(steps.back(), 5.0f, 0.05f);
}

TEST_F(FirstPersonControllerTest, WalkedMetresOnTheGroundGoToTheMissions) {
  // The mission manager is in place before the player walks, so the metres are counted from the
  // first step.
  palmgrove::MissionManager* missions = player_testing::BuildPlayerMissions();
  PlayerRig r = Build();
  // Progress is a whole number, hence the tolerance of 1 in the checks below: a part of a metre
  // may or may not have been counted yet.
  auto walked = [&] { return missions->GetProgressData("jalan").currentProgress; };
  MeasureSpeed(r, {KeyCode::W}, 120);  // 10 m
  EXPECT_NEAR(walked(), 10, 1);
  r.stats->RefillStamina();
  const int before = walked();
  MeasureSpeed(r, {KeyCode::W, KeyCode::LeftShift}, 60);  // 8 m
  EXPECT_NEAR(walked() - before, 8, 1);

  // A long jump forward is not walked.
  Press(KeyCode::W);
  StepFrames(10);
  // Taken while still walking on the ground. The 31 frames that follow cover about 2.6 m at 5 m/s,
  // so counting them would raise the progress by at least 2 and break the limit of 1.
  const int takeOff = walked();
  Press(KeyCode::Space);
  Step();
  Release(KeyCode::Space);
  StepFrames(30);  // in the air for about a second
  EXPECT_LE(walked() - takeOff, 1);
}

TEST_F(FirstPersonControllerTest, WithoutVitalsThePlayerWalksButNeverSprints) {
  RigOptions options;
  options.withStats = false;
  PlayerRig r = Build(options);
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W, KeyCode::LeftShift}), 5.0f, 0.05f);
  // The view widens with a sprint, so an exact 60 shows that holding shift did not start one.
  EXPECT_FLOAT_EQ(r.cameraComponent->fieldOfView, 60.0f);
}

TEST_F(FirstPersonControllerTest, JumpRisesToTheTunedHeightAndLands) {
  PlayerRig r = Build();
  const float ground = r.position().y;
  Press(KeyCode::Space);
  Step();
  Release(KeyCode::Space);
  // √(1.5 × 2 × 9.81) = 5.42 m/s, less one frame of gravity.
  EXPECT_NEAR(r.controller->Velocity().y, std::sqrt(1.5f * 2 * 9.81f) - 9.81f / 60.0f, 1e-3f);
  float peak = ground;
  // The flight lasts about 2 × 5.42 / 9.81 = 1.1 s, so 120 frames cover the rise, the fall and the
  // landing.
  for (int i = 0; i < 120; ++i) {
    Step();
    peak = std::max(peak, r.position().y);
  }
  EXPECT_NEAR(peak - ground, 1.5f, 0.1f);
  EXPECT_NEAR(r.position().y, ground, 0.05f);
  EXPECT_TRUE(r.controller->IsGrounded());
}

TEST_F(FirstPersonControllerTest, FrozenControlIgnoresInputButStillFallsAndLands) {
  PlayerRig r = Build();
  const float ground = r.position().y;
  Press(KeyCode::Space);
  Step();
  Release(KeyCode::Space);
  StepFrames(10);
  // Makes sure the freeze below happens in mid-air. After 11 frames the player is roughly 0.8 m
  // up, and without this check the landing test could pass without any fall.
  ASSERT_GT(r.position().y, ground + 0.5f);
  r.controller->SetControlEnabled(false, this);
  // Pressed while frozen and held from then on. It must move nothing during the freeze, yet it
  // walks the player as soon as control returns.
  Press(KeyCode::W);
  const Vector3 frozenAt = r.position();
  StepFrames(120);
  EXPECT_NEAR(Flat(frozenAt, r.position()), 0.0f, 1e-4f);
  EXPECT_NEAR(r.position().y, ground, 0.05f);
  EXPECT_TRUE(r.controller->IsGrounded());

  r.controller->SetControlEnabled(true, this);
  const Vector3 freed = r.position();
  StepFrames(30);
  // Half a second at 5 m/s, from the key that was already down when control came back.
  EXPECT_NEAR(Flat(freed, r.position()), 2.5f, 0.05f);
}

TEST_F(FirstPersonControllerTest, FreezingStopsTheFootstepsAtOnceAndClearsTheSprint) {
  PlayerRig r = Build();
  Press(KeyCode::W);
  Press(KeyCode::LeftShift);
  // One second of sprinting uses 20 of the 100 stamina, so the sprint is still running when
  // control is taken away, and the sound has time to blend to the sprint volume and pitch.
  StepFrames(60);
  EXPECT_TRUE(r.footsteps->isPlaying());
  EXPECT_TRUE(r.footsteps->loop);
  EXPECT_NEAR(r.footsteps->volume, 0.7f, 0.05f);
  EXPECT_NEAR(r.footsteps->pitch, 1.3f, 0.05f);
  EXPECT_TRUE(r.stats->IsSprinting());
  r.controller->SetControlEnabled(false, this);
  // No frame is stepped since the freeze, so the sound and the sprint flag must be cleared inside
  // SetControlEnabled itself and not by a later update.
  EXPECT_FALSE(r.footsteps->isPlaying());
  EXPECT_FLOAT_EQ(r.footsteps->volume, 0.0f);
  EXPECT_FALSE(r.stats->IsSprinting());
}

TEST_F(FirstPersonControllerTest, FootstepsBlendToTheWalkAndStopOnceFadedAfterStopping) {
  PlayerRig r = Build();
  EXPECT_FALSE(r.footsteps->isPlaying());
  Press(KeyCode::W);
  StepFrames(60);
  EXPECT_TRUE(r.footsteps->isPlaying());
  EXPECT_NEAR(r.footsteps->volume, 0.5f, 0.01f);
  EXPECT_NEAR(r.footsteps->pitch, 1.0f, 0.01f);
  Release(KeyCode::W);
  // Ten frames after the key is released the volume is still on its way down. The source has to
  // keep playing until it has faded, as stopping it here would cut the sound off.
  StepFrames(10);
  EXPECT_TRUE(r.footsteps->isPlaying()) << "fading out";
  StepFrames(120);
  EXPECT_FALSE(r.footsteps->isPlaying());
  EXPECT_LE(r.footsteps->volume, 0.01f);
}

TEST_F(FirstPersonControllerTest, ShiftStandingStillWidensTheViewWithoutDrainButTheScreenButtonDoesNot) {
  PlayerRig r = Build();
  EXPECT_FLOAT_EQ(r.cameraComponent->fieldOfView, 60.0f);
  Press(KeyCode::LeftShift);
  // The view moves towards its goal over several frames, so 90 frames are given for it to come
  // within 0.05 degrees of 75.
  StepFrames(90);
  EXPECT_NEAR(r.cameraComponent->fieldOfView, 75.0f, 0.05f);
  EXPECT_FLOAT_EQ(r.stats->GetCurrentStamina(), 100.0f);
  Release(KeyCode::LeftShift);
  StepFrames(90);
  EXPECT_NEAR(r.cameraComponent->fieldOfView, 60.0f, 0.05f);

  // The on-screen button is treated differently from the key: it widens the view only together
  // with movement. The same held button is therefore checked first at rest and then with the
  // Vertical axis set.
  Input::Controls().SetButton("Sprint", true);
  StepFrames(90);
  EXPECT_NEAR(r.cameraComponent->fieldOfView, 60.0f, 0.05f);
  Input::Controls().SetAxis("Vertical", 1);  // moving with the button held
  StepFrames(90);
  EXPECT_NEAR(r.cameraComponent->fieldOfView, 75.0f, 0.05f);
  EXPECT_LT(r.stats->GetCurrentStamina(), 100.0f);
}

TEST_F(FirstPersonControllerTest, MouseTurnsTheBodyAndPitchesTheCameraWithinTheLimits) {
  PlayerRig r = Build();
  rt().System<InputSystem>().QueueMouseMotion(50, 0);  // 5 × sensitivity 4 = 20° right
  Step();
  EXPECT_NEAR(r.player->transform().eulerAngles().y, 20.0f, 0.01f);
  // Ten pixels make 1 on the look axis, times sensitivity 4 is 4 degrees. Looking up lowers the
  // pitch, hence -4.
  rt().System<InputSystem>().QueueMouseMotion(0, 10);  // the look axis up looks up
  Step();
  EXPECT_NEAR(r.controller->Pitch(), -4.0f, 1e-4f);
  // 1000 pixels ask for 400 degrees, far past the limit, and the pitch stops at -80. The opposite
  // motion below asks for 2000 degrees and must stop at +80, so no excess is carried over from the
  // first one.
  rt().System<InputSystem>().QueueMouseMotion(0, 1000);
  Step();
  EXPECT_FLOAT_EQ(r.controller->Pitch(), -80.0f);
  rt().System<InputSystem>().QueueMouseMotion(0, -5000);
  Step();
  EXPECT_FLOAT_EQ(r.controller->Pitch(), 80.0f);
  const Vector3 camForward = r.camera->transform().forward();
  // At a pitch of 80 degrees forward().y is -sin 80° = -0.98.
  EXPECT_LT(camForward.y, -0.9f) << "positive pitch looks down";
}

// A look that overflows (the window or a script feeding a huge motion) never turns the player
// by infinity, which would leave every rotation and position after it NaN.
TEST_F(FirstPersonControllerTest, ALookThatWouldTurnByANonFiniteAngleIsIgnored) {
  PlayerRig r = Build();
  // Two motions of 3e38 pixels in one frame add up to infinity.
  for (int i = 0; i < 2; ++i) rt().System<InputSystem>().QueueMouseMotion(3e38f, -3e38f);
  Step();
  EXPECT_NEAR(r.player->transform().eulerAngles().y, 0.0f, 1e-4f);
  EXPECT_NEAR(r.controller->Pitch(), 0.0f, 1e-4f);
  // Walking half a second afterwards shows that no NaN was left behind in the rotation, since the
  // direction of movement comes from it.
  const Vector3 start = r.player->transform().position();
  Input::Controls().SetAxis("Vertical", 1);
  StepFrames(30);
  const Vector3 p = r.player->transform().position();
  EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
  EXPECT_GT(Vector3::Distance(p, start), 0.5f) << "and walking still works";
}

TEST_F(FirstPersonControllerTest, MobileControlLooksWithTheScreenAxesAndShowsTheScreenControls) {
  GameObject* stick = CreateGameObject("Joystick");
  RigOptions options;
  // Set before Start, so the controller comes up in Mobile control by itself. The null entry
  // checks that a missing on-screen object is skipped.
  options.tune = [stick](FirstPersonController& c) {
    c.controllerMode = Mode::Mobile;
    c.mobileUIObjects = {stick, nullptr};
  };
  PlayerRig r = Build(options);
  EXPECT_TRUE(stick->activeSelf());
  EXPECT_FALSE(Input::Controls().keyFeedEnabled());

  // The keys feed nothing now; the on-screen stick walks, the look pad turns, the mouse does not.
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 0.0f, 1e-4f);
  Input::Controls().SetAxis("Vertical", 1);
  Input::Controls().SetAxis("X", 0.5f);
  // If the mouse were still read, these 100 pixels would add 40 degrees to the 2 expected from the
  // look axis.
  rt().System<InputSystem>().QueueMouseMotion(100, 0);
  const Vector3 start = r.position();
  Step();
  // The look axis keeps its value until it is changed, so it is put back after one frame. That
  // leaves a single turn of 0.5 × 4 = 2 degrees.
  Input::Controls().SetAxis("X", 0);
  EXPECT_NEAR(r.player->transform().eulerAngles().y, 2.0f, 0.01f);
  // Together with the frame above this makes 60, one second at 5 m/s.
  StepFrames(59);
  EXPECT_NEAR(Flat(start, r.position()), 5.0f, 0.05f);

  r.controller->SetControllerMode(Mode::PC);
  EXPECT_FALSE(stick->activeSelf());
  EXPECT_TRUE(Input::Controls().keyFeedEnabled());
}

TEST_F(FirstPersonControllerTest, TheKeyTableFeedsTheNamedControlsInPcControlOnly) {
  PlayerRig r = Build();
  // A reference to the live controls, so the checks below see each new frame without fetching it
  // again.
  const VirtualControls& controls = Input::Controls();
  Press(KeyCode::W);
  Press(KeyCode::B);
  Press(KeyCode::Space);
  rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, true);
  // Exactly one frame, because GetButtonDown holds just for the frame in which the button goes
  // down.
  Step();
  EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 1.0f);
  EXPECT_TRUE(controls.GetButton("Maju"));
  EXPECT_TRUE(controls.GetButton("Bel"));
  EXPECT_TRUE(controls.GetButton("Rem"));
  EXPECT_TRUE(controls.GetButtonDown("Jump"));
  EXPECT_TRUE(controls.GetButtonDown("Tap"));
  EXPECT_FALSE(controls.GetButton("Kiri"));
  EXPECT_FLOAT_EQ(controls.GetAxis("X"), 0.0f);

  // The keys and the mouse button are still held. After the switch their controls must fall back
  // to zero instead of staying stuck at the last value fed.
  r.controller->SetControllerMode(Mode::Mobile);
  Step();
  EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 0.0f);
  EXPECT_FALSE(controls.GetButton("Maju"));
  EXPECT_FALSE(controls.GetButton("Tap"));
}

TEST_F(FirstPersonControllerTest, CurrentControllerModeFollowsTheLiveControllerAndIsPcWithoutOne) {
  EXPECT_EQ(FirstPersonController::CurrentControllerMode(), Mode::PC);
  FirstPersonController::SetCurrentControllerMode(Mode::Mobile);  // nothing to set
  EXPECT_EQ(FirstPersonController::CurrentControllerMode(), Mode::PC);

  GameObject* stick = CreateGameObject("Joystick");
  RigOptions options;
  options.tune = [stick](FirstPersonController& c) { c.mobileUIObjects = {stick}; };
  PlayerRig r = Build(options);
  EXPECT_FALSE(stick->activeSelf());
  // Unlike SetControllerMode on the instance, the static setter changes the mode but does not show
  // or hide the on-screen objects.
  FirstPersonController::SetCurrentControllerMode(Mode::Mobile);
  EXPECT_EQ(FirstPersonController::CurrentControllerMode(), Mode::Mobile);
  EXPECT_EQ(r.controller->controllerMode, Mode::Mobile);
  EXPECT_FALSE(stick->activeSelf()) << "the on-screen objects are left as they were";
}

TEST_F(FirstPersonControllerTest, StoredSensitivityIsClampedAndAMissingKeyKeepsTheEditorValue) {
  PlayerRig first = Build();
  EXPECT_FLOAT_EQ(first.controller->GetLookSensitivity(), 4.0f);
  first.controller->SetLookSensitivity(0.01f);
  EXPECT_FLOAT_EQ(first.controller->GetLookSensitivity(), 0.1f);

  PlayerPrefs::SetFloat(FirstPersonController::PREF_CAMERA_SENSITIVITY, 25.0f);
  // The first player has to be gone before the second is built, because a controller that finds
  // another one alive removes its own object.
  Destroy(first.player);
  Step();
  PlayerRig second = Build();
  // The stored 25 is cut to the upper limit of 10 when the new controller loads it.
  EXPECT_FLOAT_EQ(second.controller->GetLookSensitivity(), 10.0f);
}

TEST_F(FirstPersonControllerTest, StartLocksAndHidesThePointerUnlessTurnedOff) {
  Build();
  EXPECT_TRUE(rt().System<InputSystem>().cursorLocked());
  EXPECT_FALSE(rt().System<InputSystem>().cursorVisible());
}

TEST_F(FirstPersonControllerTest, CursorStaysFreeAndVisibleWithoutTheLock) {
  RigOptions options;
  options.tune = [](FirstPersonController& c) { c.enableCursorLock = false; };
  Build(options);
  EXPECT_FALSE(rt().System<InputSystem>().cursorLocked());
  EXPECT_TRUE(rt().System<InputSystem>().cursorVisible());
}

TEST_F(FirstPersonControllerTest, LeavingAVehicleClearsRollAndBobButKeepsThePitch) {
  PlayerRig r = Build();
  Press(KeyCode::W);
  Press(KeyCode::LeftShift);
  // Fifty pixels down are 5 × 4 = 20 degrees of pitch, the value that has to survive the reset
  // below.
  rt().System<InputSystem>().QueueMouseMotion(0, -50);
  StepFrames(20);
  // These two checks make sure there is roll and bob to clear. (0, 0.7, 0) is the camera's resting
  // place in the body.
  ASSERT_NE(r.controller->CurrentTilt(), 0.0f);
  ASSERT_NE(r.camera->transform().localPosition(), Vector3(0, 0.7f, 0));
  r.controller->ResetViewAfterVehicleExit();
  EXPECT_EQ(r.controller->CurrentTilt(), 0.0f);
  EXPECT_EQ(r.camera->transform().localPosition(), Vector3(0, 0.7f, 0));
  const Vector3 e = r.camera->transform().localEulerAngles();
  EXPECT_NEAR(e.x, 20.0f, 1e-3f);  // still looking down as before
  EXPECT_NEAR(e.y, 0.0f, 1e-3f);
  EXPECT_NEAR(e.z, 0.0f, 1e-3f);
}

TEST_F(FirstPersonControllerTest, HeadBobsWhileWalkingAndRollsWithTheSway) {
  PlayerRig r = Build();
  // The extremes over two seconds are kept. The lower bounds checked at the end prove that the
  // head moves at all, the upper ones that it stays within the tuned amplitude.
  float highest = 0;
  float widest = 0;
  float strongestRoll = 0;
  Press(KeyCode::W);
  for (int i = 0; i < 120; ++i) {
    Step();
    const Vector3 offset = r.camera->transform().localPosition() - Vector3(0, 0.7f, 0);
    highest = std::max(highest, offset.y);
    widest = std::max(widest, std::fabs(offset.x));
    strongestRoll = std::max(strongestRoll, std::fabs(r.controller->CurrentTilt()));
  }
  EXPECT_GT(highest, 0.03f);
  EXPECT_LE(highest, 0.05f);
  EXPECT_GT(widest, 0.005f);
  EXPECT_LE(widest, 0.015f);  // amplitude 0.05 × side factor 0.3
  EXPECT_GT(strongestRoll, 0.5f);
  EXPECT_LE(strongestRoll, 1.0f);
}

TEST_F(FirstPersonControllerTest, WithoutACameraTheLookStepIsSkippedAndWalkingGoesOn) {
  RigOptions options;
  options.withCamera = false;
  PlayerRig r = Build(options);
  rt().System<InputSystem>().QueueMouseMotion(50, 20);
  EXPECT_NEAR(MeasureSpeed(r, {KeyCode::W}), 5.0f, 0.05f);
  EXPECT_FLOAT_EQ(r.controller->Pitch(), 0.0f);
  // Both resets must return quietly when there is no camera to move.
  r.controller->ResetViewAfterVehicleExit();
  r.controller->ResetCameraPosition();
  EXPECT_EQ(r.controller->GetCameraTransform(), nullptr);
}

TEST_F(FirstPersonControllerTest, ASecondControllerWarnsAndRemovesItsOwnObject) {
  PlayerRig r = Build();
  GameObject* copy = CreateGameObject("Player (copy)");
  // Added first so that the copy is set up like a real player. The warning is expected as soon as
  // the controller is added, while the object itself is gone after the next frame.
  copy->AddComponent<CharacterController>();
  copy->AddComponent<FirstPersonController>();
  EXPECT_TRUE(
      log().Has(LogLevel::Warning, "[FirstPersonController] Multiple instances detected! Destroying duplicate."));
  Step();
  EXPECT_EQ(FirstPersonController::Instance(), r.controller);
  EXPECT_EQ(GameObject::Find("Player (copy)"), nullptr);
}

TEST_F(FirstPersonControllerTest, QuitLogsWhereThePlayerStands) {
  PlayerRig r = Build();
  // No frame runs between this and Quit, so gravity cannot change the position that gets logged.
  // The expected line uses decimal commas and three places, with semicolons between the values.
  r.player->transform().SetPosition({1.5f, 1, -2.25f});
  rt().Quit();
  EXPECT_TRUE(log().Contains("[FirstPersonController] Posisi pemain saat keluar: 1,500; 1,000; -2,250"));
}

}  // namespace
