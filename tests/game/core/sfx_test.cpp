/*
 * Checks how the shared sound set is found and how it plays: only an active one is found, a second
 * one removes itself, and playing again restarts the source.
 */
#include "game/core/sfx.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_system.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::SFX;

namespace {

class SfxTest : public testing_support::RuntimeTest {};

TEST_F(SfxTest, InstanceIsFoundOnceOneIsAddedAndPlaysRestartTheirSource) {
  EXPECT_EQ(SFX::Instance(), nullptr);
  GameObject* go = CreateGameObject("SFX");
  auto* cash = go->AddComponent<AudioSource>([](AudioSource& s) {
    s.playOnAwake = false;
    s.clip = AudioClip::Silent("cash", 1.0f);
  });
  auto* sfx = go->AddComponent<SFX>([&](SFX& s) { s.cash = cash; });
  EXPECT_EQ(SFX::Instance(), sfx);
  sfx->PlayCash();
  RunFor(0.5);
  // Half a second into a clip of one second the source is still playing, so a time of 0 proves a
  // restart.
  sfx->PlayCash();
  EXPECT_FLOAT_EQ(cash->time(), 0.0f);
  EXPECT_EQ(rt().System<AudioSystem>().CountStarted("cash"), 2);
  sfx->PlayGagal();  // unassigned: ignored
  Destroy(go);
  Step();
  EXPECT_EQ(SFX::Instance(), nullptr);
}

TEST_F(SfxTest, AnInactiveSetIsNotFoundAndASecondSetRemovesItself) {
  GameObject* hidden = CreateGameObject("hidden");
  hidden->SetActive(false);
  hidden->AddComponent<SFX>();
  EXPECT_EQ(SFX::Instance(), nullptr);
  auto* first = CreateGameObject("first")->AddComponent<SFX>();
  // The Ref turns false once its object is destroyed, where a plain pointer would dangle after the
  // step below.
  Ref<GameObject> second(CreateGameObject("second"));
  second->AddComponent<SFX>();
  Step();
  EXPECT_FALSE(second);
  EXPECT_EQ(SFX::Instance(), first);
}

}  // namespace
