/*
 * Checks how the static hooks of MissionTriggerHelper turn gameplay events into progress on the
 * current MissionManager. Walked distance arrives in fractions of a metre, and the helper keeps
 * the remainder between calls, so that shared remainder must not outlive the manager it was
 * gathered under. Money replaces the progress with the balance, while watering adds to it. Each
 * test that needs a manager builds one through MakeManager and reads the result back by mission
 * id.
 */
#include "game/missions/mission_trigger_helper.h"

#include <gtest/gtest.h>

#include "game/missions/mission_manager.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionTriggerHelper;
using palmgrove::MissionType;

namespace {

class MissionTriggerHelperTest : public testing_support::RuntimeTest {
 protected:
  // The frame run before returning lets the manager start up before a hook is called. The two
  // money missions differ only in being active, which shows whether the hook skips the inactive
  // one.
  MissionManager* MakeManager() {
    auto mission = [](const char* id, MissionType type, int target, bool active = true) {
      auto m = std::make_shared<MissionData>();
      m->missionId = id;
      m->tipeMisi = type;
      m->targetProgress = target;
      m->isActive = active;
      return m;
    };
    MissionManager* m = CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& mm) {
      mm.daftarMisi = {mission("jalan", MissionType::JalanKaki, 1000), mission("siram", MissionType::SiramTanaman, 5),
                       mission("uang", MissionType::KumpulkanUang, 300000),
                       mission("uang_lama", MissionType::KumpulkanUang, 300000, false)};
    });
    Step();
    return m;
  }
  int Progress(MissionManager* m, const char* id) { return m->GetProgressData(id).currentProgress; }
};

TEST_F(MissionTriggerHelperTest, WalkingAtAnyPaceCountsEveryWholeMetre) {
  MissionManager* m = MakeManager();
  // 5 m/s at 60 frames per second: a twelfth of a metre a frame.
  for (int frame = 0; frame < 60 * 10; ++frame) MissionTriggerHelper::TriggerJalanKaki(5.0f / 60.0f);
  // 600 frames of 1/12 m make 50 m. No single frame reaches a whole metre, so rounding each frame
  // by itself would leave this at 0.
  EXPECT_EQ(Progress(m, "jalan"), 50);

  // The remainder decides each total: 0.5 is kept, 0.5 + 0.6 = 1.1 gives one metre, 0.1 + 2.5 =
  // 2.6 gives two. Zero and negative distances change nothing, so 0.6 + 0.3 = 0.9 is still short
  // and 0.2 more completes the 54th.
  const struct {
    float metres;
    int total;
  } frames[] = {{0.5f, 50}, {0.6f, 51}, {2.5f, 53}, {0.0f, 53}, {-3.0f, 53}, {0.3f, 53}, {0.2f, 54}};
  for (const auto& f : frames) {
    MissionTriggerHelper::TriggerJalanKaki(f.metres);
    EXPECT_EQ(Progress(m, "jalan"), f.total) << f.metres;
  }
  // A NaN or infinity let into the remainder would spoil every later sum, so both must be dropped.
  MissionTriggerHelper::TriggerJalanKaki(std::numeric_limits<float>::quiet_NaN());
  MissionTriggerHelper::TriggerJalanKaki(std::numeric_limits<float>::infinity());
  EXPECT_EQ(Progress(m, "jalan"), 54);
}

TEST_F(MissionTriggerHelperTest, DistanceWalkedUnderAnEarlierManagerIsNotCarriedOver) {
  MissionTriggerHelper::TriggerJalanKaki(0.9f);  // no manager: dropped
  MissionManager* first = MakeManager();
  MissionTriggerHelper::TriggerJalanKaki(0.9f);
  Destroy(&first->gameObject());
  Step();
  MissionManager* second = MakeManager();
  // Had the 0.9 m survived from the first manager, 0.9 + 0.2 = 1.1 would count a metre here.
  MissionTriggerHelper::TriggerJalanKaki(0.2f);
  EXPECT_EQ(Progress(second, "jalan"), 0);
}

TEST_F(MissionTriggerHelperTest, MoneyMissionsTakeTheBalanceAndWateringsCount) {
  MissionManager* m = MakeManager();
  MissionTriggerHelper::TriggerKumpulkanUang(125000);
  EXPECT_EQ(Progress(m, "uang"), 125000);
  EXPECT_EQ(Progress(m, "uang_lama"), 0);
  // A lower balance takes the progress down again, from 125000 to 40000, and a balance above the
  // target stops at the target, 300000.
  MissionTriggerHelper::TriggerKumpulkanUang(40000);
  EXPECT_EQ(Progress(m, "uang"), 40000);
  MissionTriggerHelper::TriggerKumpulkanUang(900000);
  EXPECT_EQ(Progress(m, "uang"), 300000);
  MissionTriggerHelper::TriggerSiramTanaman(1);
  MissionTriggerHelper::TriggerSiramTanaman(2);
  EXPECT_EQ(Progress(m, "siram"), 3);
}

TEST_F(MissionTriggerHelperTest, WithoutAManagerEveryHookIsANoOp) {
  MissionTriggerHelper::TriggerKumpulkanUang(5);
  MissionTriggerHelper::TriggerSiramTanaman(1);
  MissionTriggerHelper::TriggerJalanKaki(3.0f);
  EXPECT_TRUE(log().entries().empty());
}

}  // namespace
