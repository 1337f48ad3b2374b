// The farm's controls as the HUD shows them: Mobile control chosen by the setting or by F2, its
// on-screen controls pressing the controls layer while the keyboard does nothing, the pointer
// free for them, and the crosshair at the centre of the view on foot.

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/ui/on_screen_controls.h"
#include "game/tools/farm_rig.h"
#include "game/vehicles/car_entry_system.h"

namespace {

using namespace farm_testing;
using Mode = FirstPersonController::ControllerMode;

class ControlsHudTest : public FarmTest {
 protected:
  static bool Shows(const char* name) { return GameObject::Find(name) != nullptr; }
  static int Stabs() { return Modes().runcingObject->GetComponent<Animator>()->TriggerCount("Tusuk"); }
};

TEST_F(ControlsHudTest, TheSettingStartsMobileControlWithLiveOnScreenControlsAndAFreePointer) {
  rt().System<SettingsStore>().Set("controls.mode", "mobile");
  StartFarm();
  ASSERT_EQ(Player().controllerMode, Mode::Mobile);
  EXPECT_FALSE(Input().cursorLocked()) << "the mouse must reach the controls";
  ASSERT_TRUE(Shows("MobileControls"));
  const auto* stick = GameObject::Find("Joystick")->GetComponent<OnScreenStick>();
  ASSERT_NE(stick, nullptr);
  EXPECT_EQ(stick->horizontalAxis, "Horizontal");
  EXPECT_EQ(stick->verticalAxis, "Vertical");
  const auto* pad = GameObject::Find("LookPad")->GetComponent<OnScreenTouchPad>();
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->horizontalAxis, "X");
  EXPECT_EQ(pad->verticalAxis, "Y");
  for (const char* name : {"Sprint", "Jump", "Tap", "Mode1", "Mode2", "Mode3", "Mode4", "Mode5"}) {
    const GameObject* go = GameObject::Find(name);
    ASSERT_NE(go, nullptr) << name;
    const auto* button = go->GetComponent<OnScreenButton>();
    ASSERT_NE(button, nullptr) << name;
    EXPECT_EQ(button->controlName, name);
  }

  // The mode buttons choose the tool, the number keys do not.
  TapButton("Mode3");
  EXPECT_TRUE(Modes().IsRuncingMode());
  TapKey(KeyCode::Alpha1);
  EXPECT_TRUE(Modes().IsRuncingMode());
  // "Tap" stabs, the mouse button does not.
  RunFor(1);
  Click();
  EXPECT_EQ(Stabs(), 0);
  TapButton("Tap");
  EXPECT_EQ(Stabs(), 1);
  // "Jump" jumps, Space does not.
  RunFor(1);
  TapKey(KeyCode::Space);
  EXPECT_LE(Player().Velocity().y, 0.0f);
  TapButton("Jump");
  EXPECT_GT(Player().Velocity().y, 1.0f);
}

TEST_F(ControlsHudTest, F2SwitchesBetweenPcAndMobileControl) {
  StartFarm();
  ASSERT_EQ(Player().controllerMode, Mode::PC);
  EXPECT_TRUE(Input().cursorLocked());
  EXPECT_FALSE(Shows("MobileControls"));
  TapKey(KeyCode::F2);
  EXPECT_EQ(Player().controllerMode, Mode::Mobile);
  EXPECT_FALSE(Input().cursorLocked());
  EXPECT_TRUE(Shows("MobileControls"));
  // The look pad turns the player.
  const float yaw = Player().transform().eulerAngles().y;
  SetAxis("X", 1);
  Step();
  SetAxis("X", 0);
  Step();
  EXPECT_NEAR(Mathf::DeltaAngle(yaw, Player().transform().eulerAngles().y), Player().GetLookSensitivity(), 0.01f);
  TapKey(KeyCode::F2);
  EXPECT_EQ(Player().controllerMode, Mode::PC);
  EXPECT_TRUE(Input().cursorLocked());
  EXPECT_FALSE(Shows("MobileControls"));
}

TEST_F(ControlsHudTest, TheCrosshairMarksTheCentreOfTheViewOnFoot) {
  StartFarm();
  const GameObject* crosshair = GameObject::Find("Crosshair");
  ASSERT_NE(crosshair, nullptr);
  const UiRect::Area at = crosshair->GetComponent<UiRect>()->WorldArea();
  EXPECT_FLOAT_EQ(at.x + at.width / 2, 640);
  EXPECT_FLOAT_EQ(at.y + at.height / 2, 360);
  EXPECT_LE(at.width, 12.0f) << "a dot, not a cross";

  GameObject* truck = GameObject::FindWithTag("Truck");
  PlacePlayer(truck->transform().position().x + 2, truck->transform().position().z);
  TapKey(KeyCode::F);
  ASSERT_TRUE(truck->GetComponent<CarEntrySystem>()->IsPlayerInside());
  EXPECT_FALSE(Shows("Crosshair")) << "no aim at the wheel";
  TapKey(KeyCode::F);
  EXPECT_TRUE(Shows("Crosshair"));
}

}  // namespace
