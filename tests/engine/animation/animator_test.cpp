#include "engine/animation/animator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

// A tool whose hit window an attack clip opens and closes, noting the game time of each call.
class Hitbox : public Behaviour {
 public:
  bool open = false;
  std::vector<std::string> calls;
  void EnableHitbox() { Note("Enable"); }
  void DisableHitbox() { Note("Disable"); }

 private:
  void Note(const char* what) {
    open = std::string(what) == "Enable";
    calls.push_back(std::string(what) + "@" + std::to_string(static_cast<int>(Time::time() * 1000.0f + 0.5f)));
  }
};

class AnimatorTest : public testing_support::RuntimeTest {
 protected:
  AnimatorTest() {
    GameObject* axe = CreateGameObject("Axe");
    hitbox = axe->AddComponent<Hitbox>();
    animator = axe->AddComponent<Animator>();
    // What the axe's controller holds: an attack clip back to idle, entered by a trigger.
    animator->AddState("Idle", 1.0f, true);
    animator->AddState("Chop", 0.6f, false, "Idle");
    animator->AddTriggerTransition("Chop", "Chop");
    animator->AddClipEvent("Chop", 0.1f, hitbox, &Hitbox::EnableHitbox);
    animator->AddClipEvent("Chop", 0.4f, hitbox, &Hitbox::DisableHitbox);
    animator->Play("Idle");
    Step(0.01);  // Start
  }
  // Steps 10 ms frames until `seconds` of game time have passed.
  void Frames(double seconds) { RunFor(seconds, 0.01); }
  Hitbox* hitbox = nullptr;
  Animator* animator = nullptr;
};

TEST_F(AnimatorTest, ATriggeredAttackOpensAndClosesTheHitboxAtTheClipsTimes) {
  animator->SetTrigger("Chop");  // at 10 ms
  EXPECT_EQ(animator->currentState(), "Chop");
  Frames(0.09);
  EXPECT_FALSE(hitbox->open);
  Frames(0.01);
  EXPECT_TRUE(hitbox->open);
  Frames(0.3);
  EXPECT_FALSE(hitbox->open);
  EXPECT_EQ(hitbox->calls, (std::vector<std::string>{"Enable@110", "Disable@410"}));
  EXPECT_EQ(animator->currentState(), "Chop");
  Frames(0.2);
  EXPECT_EQ(animator->currentState(), "Idle");  // the clip ended and moved on
  Frames(2.0);
  EXPECT_EQ(hitbox->calls.size(), 2u);  // idle has no events
  // Triggers keep their flag and count as they always did.
  EXPECT_TRUE(animator->IsTriggerSet("Chop"));
  EXPECT_EQ(animator->TriggerCount("Chop"), 1);
}

TEST_F(AnimatorTest, ClipsAdvanceOnGameTimeAndTheAnimatorsSpeed) {
  animator->speed = 2;
  animator->SetTrigger("Chop");
  Frames(0.05);
  EXPECT_TRUE(hitbox->open);  // 0.1 s of clip in 0.05 s
  Time::SetTimeScale(0);
  StepFrames(100, 0.01);  // frames pass, game time does not
  EXPECT_TRUE(hitbox->open);
  Time::SetTimeScale(1);
  Frames(0.15);
  EXPECT_FALSE(hitbox->open);
  EXPECT_EQ(hitbox->calls.size(), 2u);
}

TEST_F(AnimatorTest, TriggeringAgainMidClipRestartsItAndEveryEventFiresOncePerPlay) {
  animator->SetTrigger("Chop");
  Frames(0.25);
  animator->SetTrigger("Chop");  // the swing is cut short: its close never comes
  Frames(0.05);
  EXPECT_TRUE(hitbox->open);
  Frames(0.1);
  EXPECT_EQ(hitbox->calls, (std::vector<std::string>{"Enable@110", "Enable@360"}));
  Frames(0.3);
  EXPECT_FALSE(hitbox->open);
  EXPECT_EQ(hitbox->calls.size(), 3u);
}

TEST_F(AnimatorTest, ALongFrameFiresEveryEventItPasses) {
  animator->speed = 2;
  animator->SetTrigger("Chop");
  Step(1.0 / 3.0);  // one long frame: 0.67 s of clip, over both events and the clip's end
  EXPECT_EQ(hitbox->calls.size(), 2u);
  EXPECT_FALSE(hitbox->open);
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, LoopingClipsFireTheirEventsEveryLoop) {
  int steps = 0;
  animator->AddClipEvent("Idle", 0.5f, [&steps] { ++steps; });
  animator->Play("Idle");
  Frames(2.6);
  EXPECT_EQ(steps, 3);  // at 0.5, 1.5 and 2.5 s into the loop
}

TEST_F(AnimatorTest, DisablingStopsTheClipAndAGoneTargetIsSkipped) {
  animator->SetTrigger("Chop");
  Frames(0.15);
  animator->SetEnabled(false);
  Frames(0.5);
  EXPECT_TRUE(hitbox->open);  // the close was dropped with the clip
  animator->SetEnabled(true);
  Destroy(hitbox);
  Step(0.01);
  animator->SetTrigger("Chop");
  Frames(0.6);  // the events find no target and do nothing
  EXPECT_EQ(animator->currentState(), "Idle");
}

TEST_F(AnimatorTest, EventsOnAStateNeverAddedMakeAClipEndingAtTheLast) {
  int calls = 0;
  animator->AddClipEvent("Swing", 0.2f, [&calls] { ++calls; });
  animator->Play("Swing");
  Frames(0.5);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(animator->isPlayingClip());
  EXPECT_NEAR(animator->normalizedTime(), 1.0f, 1e-6f);
}

// Counts the physics steps during which the hit window is open.
class StepWatcher : public Behaviour {
 public:
  Hitbox* hitbox = nullptr;
  int openSteps = 0;
  void FixedUpdate() override { openSteps += hitbox->open ? 1 : 0; }
};

TEST_F(AnimatorTest, WithThePhysicsStepsAShortWindowSpansStepsEvenInALongFrame) {
  // A window of 0.1 s and frames of 0.3 s: with the frame, it opens and closes in one update.
  animator->AddState("Jab", 0.3f, false, "Idle");
  animator->AddTriggerTransition("Jab", "Jab");
  animator->AddClipEvent("Jab", 0.1f, hitbox, &Hitbox::EnableHitbox);
  animator->AddClipEvent("Jab", 0.2f, hitbox, &Hitbox::DisableHitbox);
  auto* watcher = CreateGameObject("Watcher")->AddComponent<StepWatcher>([&](StepWatcher& w) { w.hitbox = hitbox; });
  Step(0.01);
  struct Case {
    AnimatorUpdateMode mode;
    int openSteps;
  };
  for (const Case c : {Case{AnimatorUpdateMode::Normal, 0}, Case{AnimatorUpdateMode::AnimatePhysics, 5}}) {
    animator->updateMode = c.mode;
    watcher->openSteps = 0;
    animator->SetTrigger("Jab");
    StepFrames(2, 0.3);
    EXPECT_FALSE(hitbox->open);
    EXPECT_EQ(watcher->openSteps, c.openSteps) << static_cast<int>(c.mode);
  }
}

}  // namespace
