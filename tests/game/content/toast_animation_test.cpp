/*
 * Builds only the farm's HUD, shows one message and samples the toast's opacity before, during and
 * after it.
 */
#include "game/content/toast_animation.h"

#include <gtest/gtest.h>

#include "game/content/farm_scene.h"
#include "game/core/notification_ui.h"
#include "support/test_runtime.h"

using namespace engine;
using namespace palmgrove;

namespace {

class ToastAnimationTest : public testing_support::RuntimeTest {};

TEST_F(ToastAnimationTest, TheFarmToastShowsForItsAnimationAndHidesByItself) {
  {
    BuildScope build;
    BuildFarmHud();
  }
  auto* group = GameObject::Find("Notification")->GetComponent<CanvasGroup>();
  Step();
  EXPECT_FLOAT_EQ(group->alpha, 0);
  NotificationUI::Instance()->ShowNotification("Bibit berhasil ditanam!");
  RunFor(0.5);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_EQ(GameObject::Find("NotificationText")->GetComponent<Text>()->text, "Bibit berhasil ditanam!");
  // This is 3.5 s after the message in all. Nothing here calls HideNotification, so the return to
  // zero has to come from the toast.
  RunFor(3.0);
  EXPECT_FLOAT_EQ(group->alpha, 0);
}

}  // namespace
