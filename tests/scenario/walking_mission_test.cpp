// Walking on the built-in farm reports every metre to the missions. A report that moves no
// mission's progress must not commit the store: once the walking mission is claimed (or waits at
// its target to be claimed), walking writes nothing at all.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/input/key_code.h"
#include "engine/prefs/player_prefs.h"
#include "game/content/game_setup.h"
#include "game/missions/mission_manager.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::KeyCode;
namespace PlayerPrefs = engine::PlayerPrefs;
using palmgrove::MissionManager;
using scenario::FarmPlayer;

class WalkingMissionTest : public ::testing::Test {
 protected:
  ~WalkingMissionTest() override {
    me_.reset();
    if (runtime_) runtime_->Quit();
  }

  // Starts the farm on a store that already holds `missions` as the mission progress.
  void StartWith(const std::string& missions) {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    PlayerPrefs::SetString(MissionManager::SAVE_KEY, missions);
    PlayerPrefs::Save();
    palmgrove::StartGame(*runtime_);
    me_ = std::make_unique<FarmPlayer>(*runtime_);
    me_->Frames(3);
  }

  void WalkForward(double seconds) {
    me_->Hold(KeyCode::W);
    me_->Wait(seconds);
    me_->Release(KeyCode::W);
    me_->Frames();
  }

  static int WalkingProgress() {
    return MissionManager::Instance()->GetProgressData("mission_jalan_kaki").currentProgress;
  }

  testing_support::TempDir dir_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> me_;
};

// Stored as a person's earlier run left it, but spaced so that any rewrite shows.
std::string Stored(int progress, bool claimed) {
  return "{ \"missionProgressList\": [ { \"missionId\": \"mission_jalan_kaki\", \"currentProgress\": " +
         std::to_string(progress) + ", \"isClaimed\": " + (claimed ? "true" : "false") + " } ] }";
}

TEST_F(WalkingMissionTest, WalkingAfterTheWalkingMissionIsClaimedWritesNothing) {
  const std::string stored = Stored(500, true);
  StartWith(stored);
  WalkForward(3);
  EXPECT_EQ(WalkingProgress(), 500);
  EXPECT_EQ(PlayerPrefs::GetString(MissionManager::SAVE_KEY), stored);
}

TEST_F(WalkingMissionTest, WalkingWhileTheCompletedMissionWaitsForItsClaimWritesNothing) {
  const std::string stored = Stored(500, false);
  StartWith(stored);
  WalkForward(3);
  EXPECT_EQ(PlayerPrefs::GetString(MissionManager::SAVE_KEY), stored);
}

TEST_F(WalkingMissionTest, WalkingTowardTheTargetStoresTheMetres) {
  StartWith(Stored(100, false));
  WalkForward(3);  // 5 m/s
  EXPECT_NEAR(WalkingProgress(), 115, 1);
  EXPECT_NE(PlayerPrefs::GetString(MissionManager::SAVE_KEY).find(
                "\"currentProgress\":" + std::to_string(WalkingProgress())),
            std::string::npos);
}

}  // namespace
