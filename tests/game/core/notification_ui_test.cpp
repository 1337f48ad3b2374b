/*
 * Checks a toast that sets a text, fires the animator's "Show" trigger and counts as showing until
 * its time, about 3 s by default, runs out. Most of the tests are about which timer ends it: that
 * of the first message, that of the latest one, or an explicit hide. The fixture wires a label and
 * an animator but no sound, which one test adds itself.
 */
#include "game/core/notification_ui.h"

#include <gtest/gtest.h>

#include "engine/animation/animator.h"
#include "engine/audio/audio_system.h"
#include "engine/ui/text.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::NotificationUI;

namespace {

class NotificationUITest : public testing_support::RuntimeTest {
 protected:
  GameObject* go = CreateGameObject("Notification");
  Text* label = go->AddComponent<Text>();
  Animator* animator = go->AddComponent<Animator>();
  // Members are initialised in the order they are declared, so label and animator must stay above
  // toast, whose setup reads them.
  NotificationUI* toast = go->AddComponent<NotificationUI>([this](NotificationUI& n) {
    n.notifText = label;
    n.notifAnimator = animator;
  });
};

TEST_F(NotificationUITest, ANewMessageReplacesThePendingEnd) {
  toast->ShowNotification("Bibit habis!");
  EXPECT_EQ(label->text, "Bibit habis!");
  EXPECT_TRUE(toast->IsShowing());
  RunFor(1.0);
  toast->ShowNotification("Uang kurang!");
  EXPECT_EQ(animator->TriggerCount("Show"), 2);
  RunFor(2.5);
  EXPECT_TRUE(toast->IsShowing());  // 3.5 s after the first, 2.5 s after the second
  RunFor(0.6);
  EXPECT_FALSE(toast->IsShowing());
}

TEST_F(NotificationUITest, WithoutReplacingTheFirstEndClearsTheFlag) {
  toast->replaceOnNew = false;
  toast->ShowNotification("satu");
  RunFor(1.0);
  toast->ShowNotification("dua");
  // This is 3.1 s after the first message but only 2.1 s after the second: the first timer was
  // left running and ends both.
  RunFor(2.1);
  EXPECT_FALSE(toast->IsShowing());
}

TEST_F(NotificationUITest, ZeroDurationEndsAfterOneFrameAndHideEndsAtOnce) {
  toast->ShowNotification("cepat", 0.0f);
  EXPECT_TRUE(toast->IsShowing());
  Step();
  EXPECT_FALSE(toast->IsShowing());
  toast->ShowNotification("lagi", 10.0f);
  toast->HideNotification();
  EXPECT_FALSE(toast->IsShowing());
  // Goes past the hidden message's 10 s, where its old timer would have fired.
  RunFor(11.0);
  EXPECT_FALSE(toast->IsShowing());
}

TEST_F(NotificationUITest, SoundPlaysOnlyWithBothSourceAndClip) {
  toast->ShowNotification("tanpa suara");
  EXPECT_TRUE(rt().System<AudioSystem>().history().empty());
  EXPECT_TRUE(log().entries().empty());
  // playOnAwake is off so that adding the source starts nothing and the history holds the toast's
  // sound alone.
  auto* source = go->AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  toast->audioSource = source;
  toast->notificationSfx = AudioClip::Silent("ding", 0.3f);
  toast->notificationSfxVolume = 0.6f;
  toast->ShowNotification("dengan suara");
  ASSERT_EQ(rt().System<AudioSystem>().history().size(), 1u);
  EXPECT_FLOAT_EQ(rt().System<AudioSystem>().history()[0].volume, 0.6f);
}

TEST_F(NotificationUITest, MissingReferencesStillCountAsShowingAndASecondToastRemovesItself) {
  // The second toast is removed only once a frame has run, and the Ref then reads as empty. The
  // first one stays registered meanwhile.
  Ref<NotificationUI> bare(CreateGameObject("bare")->AddComponent<NotificationUI>());
  EXPECT_EQ(NotificationUI::Instance(), toast);
  Step();
  EXPECT_FALSE(bare);
  toast->notifText = nullptr;
  toast->notifAnimator = nullptr;
  toast->ShowNotification("x");
  EXPECT_TRUE(toast->IsShowing());
}

}  // namespace
