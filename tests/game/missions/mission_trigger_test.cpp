/*
 * Checks when a MissionTrigger component passes progress to the MissionManager: at its start, on
 * being enabled, or when called directly. A trigger finds its mission by type, or by id when
 * missionIdOverride is set. Each trigger made here also raises the fixture's shared counter
 * through onProgressAdded, so the tests can tell how often progress was really added.
 */
#include "game/missions/mission_trigger.h"

#include <gtest/gtest.h>

#include "game/missions/mission_manager.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::MissionData;
using palmgrove::MissionManager;
using palmgrove::MissionTrigger;
using palmgrove::MissionType;

namespace {

class MissionTriggerTest : public testing_support::RuntimeTest {
 protected:
  MissionManager* MakeManager() {
    auto usir = std::make_shared<MissionData>();
    usir->missionId = "usir";
    usir->tipeMisi = MissionType::UsirTikus;
    usir->targetProgress = 10;
    auto khusus = std::make_shared<MissionData>();
    khusus->missionId = "khusus";
    khusus->tipeMisi = MissionType::Custom;
    khusus->targetProgress = 10;
    // Inactive on purpose, so that progress on it can only come from a trigger that names its id.
    khusus->isActive = false;
    return CreateGameObject("MissionManager")->AddComponent<MissionManager>([&](MissionManager& m) {
      m.daftarMisi = {usir, khusus};
    });
  }
  // The listener and the settings are applied in the same setup callback, so the counter already
  // listens when the trigger first fires.
  MissionTrigger* MakeTrigger(const std::function<void(MissionTrigger&)>& init) {
    return CreateGameObject("Trigger")->AddComponent<MissionTrigger>([&](MissionTrigger& t) {
      t.onProgressAdded.AddPersistentListener([this] { ++added; });
      init(t);
    });
  }
  int added = 0;
};

TEST_F(MissionTriggerTest, TriggersOnStartOnEnableAndOnRequest) {
  MissionManager* m = MakeManager();
  MissionTrigger* onStart = MakeTrigger([](MissionTrigger& t) {
    t.tipeMisi = MissionType::UsirTikus;
    t.progressAmount = 2;
    t.triggerOnStart = true;
  });
  EXPECT_EQ(added, 0);
  Step();
  EXPECT_EQ(m->GetProgressData("usir").currentProgress, 2);
  // The amount passed in takes the place of progressAmount: 2 + 3 = 5, not 2 + 2.
  onStart->TriggerMission(3);
  EXPECT_EQ(m->GetProgressData("usir").currentProgress, 5);

  MissionTrigger* onEnable = MakeTrigger([](MissionTrigger& t) {
    t.missionIdOverride = "khusus";  // reaches the inactive mission through its id
    t.triggerOnEnable = true;
  });
  // Switching the object off and on enables it a second time, after the enabling at creation, so
  // "khusus" gets two steps of progress.
  onEnable->gameObject().SetActive(false);
  onEnable->gameObject().SetActive(true);
  Step();
  EXPECT_EQ(m->GetProgressData("khusus").currentProgress, 2);
  EXPECT_EQ(m->GetProgressData("usir").currentProgress, 5);
  // One from the start, one from the request and two from the enablings.
  EXPECT_EQ(added, 4);
}

TEST_F(MissionTriggerTest, WithoutAManagerOnlyThePlainTriggerWarns) {
  MissionTrigger* t = MakeTrigger([](MissionTrigger&) {});
  // The call with an amount stays silent without a manager, while the one without arguments logs a
  // warning. Neither may fire onProgressAdded.
  t->TriggerMission(4);
  EXPECT_TRUE(log().entries().empty());
  t->TriggerMission();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[MissionTrigger] MissionManager tidak ditemukan!"));
  EXPECT_EQ(added, 0);
}

}  // namespace
