/*
 * Checks that a dialog freezes the player, swings the camera to the speaker and hands both back
 * when it ends. The fixture makes the speaker and the lock, while a test that needs a player
 * builds the rig itself. Frames are stepped between OnDialogStarted and OnDialogFinished so that
 * the camera has time to turn.
 */
#include "game/player/dialog_camera_lock.h"

#include <gtest/gtest.h>

#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::DialogCameraLock;
using player_testing::BuildPlayerRig;
using player_testing::Flat;
using player_testing::PlayerRig;
using player_testing::Press;

namespace {

class DialogCameraLockTest : public testing_support::RuntimeTest {
 protected:
  // Members are initialised in declaration order, so the speaker must stay above the lock, whose
  // setup lambda takes its transform.
  GameObject* speaker = CreateGameObject("Pak Kades");
  DialogCameraLock* lock = CreateGameObject("DialogLock")->AddComponent<DialogCameraLock>([this](DialogCameraLock& l) {
    l.cameraLockTarget = &speaker->transform();
  });
};

TEST_F(DialogCameraLockTest, ADialogFreezesThePlayerAndTurnsTheCameraToTheSpeaker) {
  PlayerRig r = BuildPlayerRig();
  StepFrames(30);
  speaker->transform().SetPosition(r.camera->transform().position() + Vector3(10, 0, 0));
  lock->OnDialogStarted();
  EXPECT_TRUE(lock->IsDialogActive());
  EXPECT_FALSE(r.controller->IsControlEnabled());

  Press(KeyCode::W);
  // At the default sensitivity 200 pixels would turn the body by 80 degrees, and forward().z after
  // the dialog would be about 0.17 instead of 1.
  rt().System<InputSystem>().QueueMouseMotion(200, 0);
  const Vector3 start = r.position();
  StepFrames(60);
  EXPECT_NEAR(Flat(start, r.position()), 0.0f, 1e-4f);
  const Vector3 facing = r.camera->transform().forward();
  EXPECT_NEAR(facing.x, 1.0f, 0.01f) << "looking at the speaker";

  // Afterwards the camera faces ahead of the body again and walking resumes.
  lock->OnDialogFinished();
  EXPECT_FALSE(lock->IsDialogActive());
  StepFrames(30);
  EXPECT_NEAR(r.camera->transform().forward().z, 1.0f, 0.01f);
  // W is still down from before the dialog ended, so 30 frames at 5 m/s give 2.5 m without a new
  // press.
  EXPECT_NEAR(Flat(start, r.position()), 2.5f, 0.05f);
}

TEST_F(DialogCameraLockTest, WithTheLockOffOrNoSpeakerTheCameraStaysPut) {
  PlayerRig r = BuildPlayerRig();
  StepFrames(30);
  speaker->transform().SetPosition({10, 1.7f, 0});
  lock->lockCameraToTarget = false;
  lock->OnDialogStarted();
  StepFrames(30);
  EXPECT_NEAR(r.camera->transform().forward().z, 1.0f, 1e-4f);
  // With the target destroyed, turning the lock back on must leave the camera alone.
  Destroy(speaker);
  Step();
  lock->lockCameraToTarget = true;
  StepFrames(30);
  EXPECT_NEAR(r.camera->transform().forward().z, 1.0f, 1e-4f);
  lock->OnDialogFinished();
  EXPECT_TRUE(r.controller->IsControlEnabled());
}

TEST_F(DialogCameraLockTest, WithoutAPlayerItOnlyMarksTheDialog) {
  lock->OnDialogStarted();
  EXPECT_TRUE(lock->IsDialogActive());
  StepFrames(5);
  lock->OnDialogFinished();
  EXPECT_FALSE(lock->IsDialogActive());
}

}  // namespace
