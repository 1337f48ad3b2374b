/*
 * Drives a button, a stick and a look pad by calling their pointer methods, then reads the outcome
 * from the input system's virtual controls by button or axis name. Pointer calls are made between
 * frames, and a Step carries them into the state the game reads. A button and a stick hold their
 * state until let go, hidden or disabled, while the pad reports movement for a single frame.
 */
#include "engine/ui/on_screen_controls.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class OnScreenControlsTest : public testing_support::RuntimeTest {
 protected:
  // Member initialisers run before this body, so canvas already exists although it is declared
  // further down.
  OnScreenControlsTest() { canvas->AddComponent<Canvas>(); }
  template <class T, class Init>
  T* Control(Vector2 anchor, Vector2 size, Init init) {
    GameObject* go = CreateGameObject("Control");
    go->transform().SetParent(&canvas->transform(), false);
    go->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, {0, 0}, size); });
    return go->AddComponent<T>(init);
  }
  VirtualControls& controls() { return rt().System<InputSystem>().controls(); }
  GameObject* canvas = CreateGameObject("Canvas");
};

TEST_F(OnScreenControlsTest, AButtonHoldsItsNameAndATapBetweenFramesStillCounts) {
  auto* jump = Control<OnScreenButton>({1, 0}, {100, 100}, [](OnScreenButton& b) { b.controlName = "Jump"; });
  Step();
  // Held across frames.
  jump->PointerDown({});
  Step();
  EXPECT_TRUE(controls().GetButtonDown("Jump"));
  Step();
  EXPECT_TRUE(controls().GetButton("Jump"));
  jump->PointerUp();
  Step();
  EXPECT_TRUE(controls().GetButtonUp("Jump"));
  EXPECT_FALSE(controls().GetButton("Jump"));

  // Down and up before any frame ran: the next frame sees the press, the one after the release.
  jump->PointerDown({});
  jump->PointerUp();
  Step();
  EXPECT_TRUE(controls().GetButtonDown("Jump"));
  Step();
  EXPECT_TRUE(controls().GetButtonUp("Jump"));

  // Hidden while held: it lets go, tapped or not.
  jump->PointerDown({});
  Step();
  jump->gameObject().SetActive(false);
  Step();
  EXPECT_FALSE(controls().GetButton("Jump"));
  jump->gameObject().SetActive(true);
  jump->PointerDown({});
  jump->PointerUp();
  // The tap has not yet reached a frame; hiding the button must drop it, so that the next frame
  // does not show it held.
  jump->gameObject().SetActive(false);
  Step();
  EXPECT_FALSE(controls().GetButton("Jump"));
}

TEST_F(OnScreenControlsTest, AStickReadsItsKnobWithinItsRangeAndCentresWhenLetGo) {
  // A stick centred at (640, 360) of the canvas.
  auto* stick = Control<OnScreenStick>({0.5f, 0.5f}, {200, 200}, [](OnScreenStick& s) { s.movementRange = 50; });
  struct Case {
    Vector2 point;
    float horizontal, vertical;
  };
  const Case cases[] = {
      {{640, 360}, 0, 0},  {{665, 360}, 0.5f, 0},          {{900, 360}, 1, 0},
      {{640, 300}, 0, -1}, {{740, 460}, 0.7071f, 0.7071f},
  };
  for (const Case& c : cases) {
    // The offset from the centre is divided by the range of 50 and its length capped at 1: 25 to
    // the right gives 0.5, and (100, 100) gives 0.7071 on both axes. y grows upwards, so 300 gives
    // -1.
    stick->PointerDrag(c.point);
    Step();
    EXPECT_NEAR(controls().GetAxis("Horizontal"), c.horizontal, 1e-3f) << c.point.x << "," << c.point.y;
    EXPECT_NEAR(controls().GetAxis("Vertical"), c.vertical, 1e-3f) << c.point.x << "," << c.point.y;
  }
  stick->PointerUp();
  Step();
  EXPECT_EQ(controls().GetAxis("Horizontal"), 0.0f);
  EXPECT_EQ(stick->knobOffset().x, 0.0f);
  stick->PointerDown({700, 360});
  // The axis is read with no frame after this, so disabling must leave it at rest at once.
  stick->SetEnabled(false);
  EXPECT_EQ(controls().GetAxis("Horizontal"), 0.0f);
}

TEST_F(OnScreenControlsTest, ALookPadGivesThisFramesMovementForOneFrame) {
  auto* pad = Control<OnScreenTouchPad>({0.5f, 0.5f}, {400, 400}, [](OnScreenTouchPad& p) { p.sensitivity = 0.1f; });
  Step();
  pad->PointerDown({600, 300});
  pad->PointerDrag({603, 302});
  // Both moves fall in one frame and add up: 605 - 600 = 5 and 301 - 300 = 1, times the
  // sensitivity of 0.1.
  pad->PointerDrag({605, 301});
  float x = 0, y = 0;
  rt().SetRenderCallback([&] {
    // Read while the frame renders, since the movement lasts for that one frame.
    x = controls().GetAxis("X");
    y = controls().GetAxis("Y");
  });
  Step();
  EXPECT_NEAR(x, 0.5f, 1e-4f);
  EXPECT_NEAR(y, 0.1f, 1e-4f);
  Step();
  EXPECT_EQ(x, 0.0f);
  EXPECT_EQ(y, 0.0f);
  // Moves without a press do nothing.
  pad->PointerUp();
  pad->PointerDrag({700, 400});
  Step();
  EXPECT_EQ(x, 0.0f);
}

}  // namespace
