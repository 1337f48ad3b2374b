/*
 * Builds an object with HideCursor and checks at once, without stepping a frame, that the pointer
 * is locked and hidden.
 */
#include "game/vehicles/hide_cursor.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::Torvane::HideCursor;

class HideCursorTest : public testing_support::RuntimeTest {};

TEST_F(HideCursorTest, HideCursorLocksThePointerWhenCreated) {
  InputSystem& input = Input::System();
  // Starts with no lock wanted, so the expectations below depend on the component.
  input.SetCursorLockWanted(false);
  {
    BuildScope build;
    CreateGameObject("Cursor")->AddComponent<HideCursor>();
  }
  EXPECT_TRUE(input.cursorLocked());
  EXPECT_FALSE(input.cursorVisible());
}

}  // namespace
