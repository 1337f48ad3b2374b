/*
 * Starts the whole game through StartGame and checks when the mouse pointer is locked and when it
 * is free. The fixture's constructor also runs the first frame, so each test begins with the scene
 * live. Input is queued or scripted and acts only once a frame runs, so each check follows a Step.
 */
#include "game/content/pointer_release.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "game/content/game_setup.h"
#include "game/player/first_person_controller.h"
#include "support/test_runtime.h"

using namespace engine;
using namespace palmgrove;

namespace {

class PointerReleaseTest : public testing_support::RuntimeTest {
 protected:
  PointerReleaseTest() {
    StartGame(rt());
    Step();
  }
  InputSystem& input() { return rt().System<InputSystem>(); }
  // Scripts a click on the named control at time 0. Two frames pass before the caller looks, which
  // leaves room for a reaction that comes a frame after the click.
  void Click(const char* name) {
    std::vector<TimedInputEvent> events(1);
    events[0].time = 0;
    events[0].event.type = InputEvent::Type::Click;
    events[0].event.name = name;
    input().AddScript(events);
    Step();
    Step();
  }
};

TEST_F(PointerReleaseTest, HoldingAltFreesThePointerAndHoldsThePlayerStill) {
  auto* player = FirstPersonController::Instance();
  ASSERT_NE(player, nullptr);
  EXPECT_TRUE(input().cursorLocked());
  input().QueueKey(KeyCode::LeftAlt, true);
  Step();
  EXPECT_FALSE(input().cursorLocked());
  EXPECT_TRUE(input().cursorVisible());
  EXPECT_FALSE(player->IsControlEnabled());
  input().QueueKey(KeyCode::LeftAlt, false);
  Step();
  EXPECT_TRUE(input().cursorLocked());
  EXPECT_FALSE(input().cursorVisible());
  EXPECT_TRUE(player->IsControlEnabled());
}

TEST_F(PointerReleaseTest, AnOpenShopKeepsThePointerFree) {
  Click("TokoButton");
  EXPECT_FALSE(input().cursorLocked());
  Click("TutupTokoButton");
  EXPECT_TRUE(input().cursorLocked());
}

}  // namespace
