/*
 * Drives the input system the way a window or a script would: events are queued or scripted, Step
 * advances a frame, and the static Input calls are then read as game code reads them. The first
 * tests cover keys, the named controls layer and its bindings to keys and mouse. The later ones
 * cover scripts, from parsing text into timed events to playing them on the frame clock. Queued
 * and scripted input shows up after a Step, so each check follows one.
 */
#include <gtest/gtest.h>

#include <utility>

#include "engine/input/input_system.h"
#include "engine/ui/widgets.h"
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
  // The key is still held, but its press belongs to the previous frame; code that acts on
  // GetKeyDown therefore acts once per press.
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::W));
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  EXPECT_FLOAT_EQ(Input::GetAxis("Vertical"), 1);
  input().QueueKey(KeyCode::W, false);
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
}

TEST_F(InputTest, ControlsLayerTrimsNamesAndNeverPressesABlankName) {
  // Names are trimmed both when set and when read, so " Tap ", "Tap" and "  Tap" are one button. A
  // name that trims to nothing reads as not pressed.
  Input::Controls().SetButton(" Tap ", true);
  Step();
  EXPECT_TRUE(Input::Controls().GetButtonDown("Tap"));
  EXPECT_TRUE(Input::Controls().GetButton("  Tap"));
  EXPECT_FALSE(Input::Controls().GetButtonDown(""));
  EXPECT_FALSE(Input::Controls().GetButton("   "));
  Step();
  EXPECT_FALSE(Input::Controls().GetButtonDown("Tap"));
  // The layer limits an axis to 1 at most, so 3 reads back as 1, here without a Step in between.
  Input::Controls().SetAxis("X", 3.0f);
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 1.0f);
}

TEST_F(InputTest, KeyTableFeedsTheControlsLayerOnlyWhileEnabled) {
  // The first key list pushes the axis up and the second pushes it down, so holding A gives -1.
  // The entry for the mouse button acts as a button instead of an axis.
  Input::Controls().SetBindings({
      ControlBinding{"Horizontal", {KeyCode::D, KeyCode::RightArrow}, {KeyCode::A, KeyCode::LeftArrow}, {}, true},
      ControlBinding{"Tap", {}, {}, {MouseButton::Left}, false},
  });
  input().QueueKey(KeyCode::A, true);
  input().QueueMouseButton(MouseButton::Left, true);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("Horizontal"), -1);
  EXPECT_TRUE(Input::Controls().GetButtonDown("Tap"));
  // Neither A nor the mouse button is released, so the 0 and the unpressed button below come from
  // the feed being off, not from the devices.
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
  // Motion counts 0.1 per pixel: 4 pixels give 0.4.
  input().QueueMouseMotion(4, 0);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 0.4f);
  // 40 pixels to the left would give -4, which is limited to -1.
  input().QueueMouseMotion(-40, 0);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), -1.0f);
  Step();
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("X"), 0.0f) << "this frame's motion only";
  const int owner = 0;
  // The lock is still wanted, yet an owner that needs the pointer free wins over it: the same 4
  // pixels that gave 0.4 now give 0.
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
  // The event at 0.0 is already due in the first frame.
  Step();
  EXPECT_TRUE(Input::GetKey(KeyCode::W));
  while (Time::realtimeSinceStartup() < 0.5 - 1e-6) Step();
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  // key_up and button_tap share the time 0.5 and so arrive in the same frame. A tap lasts one
  // frame, which is why the next Step finds the button up.
  EXPECT_TRUE(Input::Controls().GetButtonDown("Mode2"));
  Step();
  EXPECT_FALSE(Input::Controls().GetButton("Mode2"));
  while (Time::realtimeSinceStartup() < 0.6 - 1e-6) Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 1.0f);  // 0.1 per pixel, this frame only
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse Y"), -0.5f);
  Step();
  EXPECT_FLOAT_EQ(Input::GetAxis("Mouse X"), 0.0f);
  // Takes the clock from about 0.6 past 0.7, where the script sets the axis. Unlike mouse motion,
  // that value stays.
  RunFor(0.1);
  EXPECT_FLOAT_EQ(Input::Controls().GetAxis("Vertical"), 0.5f);
  EXPECT_TRUE(input().scriptFinished());
}

// A slow frame (the window under a sanitizer) lets several script times fall due at once; each
// time still gets its own frame, so a click never lands before the key that opened its panel.
TEST_F(InputTest, ScriptTimesThatFallDueTogetherTakeAFrameEach) {
  std::vector<TimedInputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript("0.1 key_tap T\n0.2 key_down W\n0.2 key_down A\n0.3 key_up W\n", events, error)) << error;
  input().AddScript(events);
  // After half a second all three times are due, but this frame plays 0.1 alone. The next plays
  // both events of 0.2, and the third plays 0.3.
  Step(0.5);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::T));
  EXPECT_FALSE(Input::GetKey(KeyCode::W));
  Step(0.5);
  // The tap's release comes with the next frame, even though that frame also plays a new script
  // time.
  EXPECT_FALSE(Input::GetKey(KeyCode::T));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::W)) << "one time's events share a frame";
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::A));
  Step(0.5);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::W));
  EXPECT_TRUE(input().scriptFinished());
}

// Scripts choose a dropdown's option and set a slider as a player would: only on active,
// interactable widgets, with the widgets' own clamping and change notices.
TEST_F(InputTest, ScriptsSetDropdownsAndSliders) {
  // Script commands find a widget by its object's name, so these names must match the ones in the
  // script text below.
  auto* dropdown = CreateGameObject("PresetDropdown")->AddComponent<Dropdown>();
  dropdown->AddOptions({"a", "b", "c"});
  auto* slider = CreateGameObject("AudioSlider")->AddComponent<Slider>();
  auto* locked = CreateGameObject("LockedSlider")->AddComponent<Slider>([](Slider& s) { s.interactable = false; });
  std::vector<int> chosen;
  dropdown->onValueChanged.AddListener([&](int v) { chosen.push_back(v); });
  std::vector<TimedInputEvent> events;
  std::string error;
  ASSERT_TRUE(ParseInputScript("0 select PresetDropdown 2\n0.1 slide AudioSlider 0.25\n0.2 slide AudioSlider 7\n"
                               "0.3 slide LockedSlider 0.5\n0.4 select Nothing 1\n",
                               events, error))
      << error;
  input().AddScript(events);
  RunFor(0.5);
  // One notice for one effective choice: the select on the missing widget reaches no listener.
  EXPECT_EQ(chosen, std::vector<int>{2});
  EXPECT_FLOAT_EQ(slider->value(), 1);  // 0.25, then 7 brought to the maximum
  EXPECT_FLOAT_EQ(locked->value(), 0);
  // A widget that exists but is not interactable is reported in the same words as one that does
  // not exist.
  EXPECT_TRUE(log().Contains("[Input] No dropdown or slider to set named 'LockedSlider'"));
  EXPECT_TRUE(log().Contains("[Input] No dropdown or slider to set named 'Nothing'"));
}

TEST_F(InputTest, ScriptErrorsNameTheLine) {
  std::vector<TimedInputEvent> events;
  std::string error;
  // The first line is valid, so the error must count lines and not merely report the first.
  EXPECT_FALSE(ParseInputScript("0 key_down W\n1 key_down Banana\n", events, error));
  EXPECT_EQ(error, "line 2: unknown key 'Banana'");
  EXPECT_FALSE(ParseInputScript("soon key_down W\n", events, error));
  EXPECT_EQ(error, "line 1: expected a time in seconds");
}

// A value that is not finite or out of range is refused: a look of 3e38 pixels turned the
// player's position into NaN.
TEST_F(InputTest, ScriptValuesOutOfRangeAreParseErrors) {
  // Each row pairs a script with its exact message. 3e38 still fits a float while 1e39 does not,
  // so both a huge value and an overflowing one are covered. A nan compares false with any bound,
  // so a check that only asks whether it is too small or too large would let it pass.
  const std::pair<const char*, const char*> refused[] = {
      {"0 mouse_move 3e38 0", "line 1: mouse_move needs DX DY in pixels, each from -10000 to 10000"},
      {"0 mouse_move 5 1e39", "line 1: mouse_move needs DX DY in pixels, each from -10000 to 10000"},
      {"0 mouse_move 10001 0", "line 1: mouse_move needs DX DY in pixels, each from -10000 to 10000"},
      {"0 axis Vertical 1.5", "line 1: axis needs NAME VALUE, the value from -1 to 1"},
      {"0 axis Vertical 1e30", "line 1: axis needs NAME VALUE, the value from -1 to 1"},
      {"0 slide AudioSlider", "line 1: slide needs NAME VALUE, the value from -1000000 to 1000000"},
      {"0 slide AudioSlider nan", "line 1: slide needs NAME VALUE, the value from -1000000 to 1000000"},
      {"0 select PresetDropdown 1.5", "line 1: select needs an option number from 0"},
      {"0 select PresetDropdown -1", "line 1: select needs an option number from 0"},
      {"-1 key_down W", "line 1: the time must be seconds from 0 to 10000000"},
      {"1e300 key_down W", "line 1: the time must be seconds from 0 to 10000000"},
  };
  for (const auto& [line, message] : refused) {
    std::vector<TimedInputEvent> events;
    std::string error;
    EXPECT_FALSE(ParseInputScript(line, events, error)) << line;
    EXPECT_EQ(error, message) << line;
  }
  std::vector<TimedInputEvent> events;
  std::string error;
  // The limits themselves are allowed: -10000, 10000 and -1 all parse.
  EXPECT_TRUE(ParseInputScript("0 mouse_move -10000 10000\n0.5 axis Horizontal -1\n", events, error)) << error;
  EXPECT_EQ(events.size(), 2u);
}

}  // namespace
