/*
 * Loads a small registered scene, asks its Restart component to restart, and checks that the scene
 * is rebuilt when the frame is stepped and not during the call.
 */
#include "game/vehicles/restart.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::Torvane::Restart;

class RestartTest : public testing_support::RuntimeTest {};

TEST_F(RestartTest, RestartLoadsTheActiveSceneAgain) {
  int built = 0;
  rt().RegisterScene("Track", [&] {
    ++built;
    CreateGameObject("Start")->AddComponent<Restart>();
  });
  ASSERT_TRUE(rt().LoadSceneNow("Track"));
  // A Ref turns false once its object is destroyed, so it can still be tested after the reload.
  const Ref<GameObject> first = GameObject::Find("Start");
  ASSERT_TRUE(first);
  first->GetComponent<Restart>()->OnRestart();
  EXPECT_EQ(built, 1) << "at the end of the frame";
  Step();
  EXPECT_EQ(built, 2);
  EXPECT_FALSE(first) << "the old scene is gone";
  EXPECT_NE(GameObject::Find("Start"), nullptr);
  EXPECT_EQ(rt().activeSceneName(), "Track");
}

}  // namespace
