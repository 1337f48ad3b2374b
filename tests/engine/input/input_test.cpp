#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class InputTest : public testing_support::RuntimeTest {
 protected:
  InputSystem& input() { return rt().System<InputSystem>(); }
};

TEST_F(InputTest, KeysArePressedForOneFrameAndHeldUntilReleased) {
  input().QueueKey(KeyCode::W, true);
  Step();
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  input().QueueKey(KeyCode::W, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, ControlsLayerTrimsNamesAndNeverPressesABlankName) {
  Input::Controls().SetButton(" Tap ", true);
  Step();
  EXPECT_TRUE(Input::Controls().GetButtonDown("Tap"));
  EXPECT_TRUE(Input::Controls().GetButton("  Tap"));
  EXPECT_FALSE(Input::Controls().GetButtonDown(""));
  EXPECT_FALSE(Input::Controls().GetButton("   "));
  Step();
  EXPECT_FALSE(Input::Controls().GetButtonDown("Tap"));
  Input::Controls().SetAxis("X", 3.0f);
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 1.0f);
}

TEST_F(InputTest, KeyTableFeedsTheControlsLayerOnlyWhileEnabled) {
  Input::Controls().SetBindings({
      ControlBinding{"Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}, {}, true},
      ControlBinding{"Tap", {}, {}, {MouseButton::Left}, false},
  });
  input().QueueKey(KeyCode::A, true);
  input().QueueMouseButton(MouseButton::Left, true);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("Horizontal"), -1);
  EXPECT_TRUE(Input::Controls().GetButtonDown("Tap"));
  Input::Controls().SetKeyFeedEnabled(false);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("Horizontal"), 0);
  EXPECT_FALSE(Input::Controls().GetButton("Tap"));
}

// The mouse moves a bound axis as a look pad would, within -1..1, and only while the pointer is
// locked for looking: moving it to a button does not turn anything.
TEST_F(InputTest, MouseMotionMovesABoundAxisWhileThePointerIsLocked) {
  Input::Controls().SetBindings({ControlBinding{"X", {}, {}, {}, true, MouseAxis::X}});
  input().SetCursorLockWanted(true);
  input().QueueMouseMotion(4, 0);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 0.4f);
  input().QueueMouseMotion(-40, 0);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), -1.0f);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 0.0f) << "this frame's motion only";
  const int owner = 0;
  input().SetPointerFree(&owner, true);
  input().QueueMouseMotion(4, 0);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 0.0f);
}

TEST_F(InputTest, ScriptsPlayEventsAtTheirTimes) {
  std::vector<TimedInputEvent> events;
  std::string error;
  ASSERT_TRUE(
      ParseInputScript("# walk then tap\n"
                       "0.0 key_down W\n"
                       "0.5 key_up W\n"
                       "0.5 button_tap Mode2\n"
                       "0.6 mouse_move 10 -5\n"
                       "0.7 axis Vertical 0.5\n",
                       events, error))
      << error;
  input().AddScript(events);
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  while (Time::realtimeSinceStartup() < 0.5 - 1e-6) Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  EXPECT_TRUE(Input::Controls().GetButtonDown("Mode2"));
  Step();
  EXPECT_FALSE(Input::Controls().GetButton("Mode2"));
  while (Time::realtimeSinceStartup() < 0.6 - 1e-6) Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);  // 0.1 per pixel, this frame only
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  RunFor(0.1);
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("Vertical"), 0.5f);
  EXPECT_TRUE(input().scriptFinished());
}

TEST_F(InputTest, ScriptErrorsNameTheLine) {
  std::vector<TimedInputEvent> events;
  std::string error;
  EXPECT_FALSE(ParseInputScript("0 key_down W\n1 key_down Banana\n", events, error));
  EXPECT_EQ(error, "line 2: unknown key 'Banana'");
  EXPECT_FALSE(ParseInputScript("soon key_down W\n", events, error));
  EXPECT_EQ(error, "line 1: expected a time in seconds");
}

}  // namespace
