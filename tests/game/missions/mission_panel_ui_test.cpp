// The mission panel (MissionPanelUI and its rows, MissionItemUI) as the farm builds it, opened
// from its HUD button and claimed by clicks through the input layer.
#include "game/missions/mission_panel_ui.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "game/content/farm_scene.h"
#include "game/content/screens.h"
#include "game/economy/money_manager.h"
#include "game/missions/mission_item_ui.h"
#include "game/missions/mission_manager.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::MissionAsset;
using palmgrove::MissionData;
using palmgrove::MissionItemUI;
using palmgrove::MissionManager;
using palmgrove::MissionPanelUI;
using palmgrove::MissionType;

namespace {

// The title and description are built from the id, so a row can be matched by text: "makan" must
// show "Judul makan" and "Deskripsi makan". The missions are active unless the caller passes false
// as the last argument.
MissionAsset Mission(const char* id, MissionType type, int target, int reward, int sortOrder, bool active = true) {
  auto m = std::make_shared<MissionData>();
  m->missionId = id;
  m->judulMisi = std::string("Judul ") + id;
  m->deskripsiMisi = std::string("Deskripsi ") + id;
  m->tipeMisi = type;
  m->targetProgress = target;
  m->hadiahUang = reward;
  m->sortOrder = sortOrder;
  m->isActive = active;
  return m;
}

// The constructor puts the two managers in place before the farm's screens are built, and SetUp
// then runs one frame, so each test starts with a panel that has been built but not yet opened.
class MissionPanelUITest : public testing_support::RuntimeTest {
 protected:
  MissionPanelUITest() {
    BuildScope build;
    // With the server load at start switched off, the balance stays at the manager's own starting
    // value, which the claim test relies on.
    money = CreateGameObject("MoneyManager")->AddComponent<palmgrove::MoneyManager>([](palmgrove::MoneyManager& m) {
      m.autoLoadDariServerSaatStart = false;
    });
    missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([](MissionManager& m) {
      // The list is deliberately out of order: sort orders 2, 0, 1. The inactive mission has the
      // lowest, so it would head the panel if the active filter failed, and "panen" must come
      // before "makan" although it is listed after it.
      m.daftarMisi = {Mission("makan", MissionType::MakanMakanan, 3, 10000, 2),
                      Mission("tersembunyi", MissionType::MakanMakanan, 1, 5000, 0, false),
                      Mission("panen", MissionType::PanenBuah, 5, 20000, 1)};
    });
    palmgrove::BuildFarmScreens();
    panel = FindObjectOfType<MissionPanelUI>(true);
  }
  void SetUp() override { Step(); }
  // An event is only queued here; the frame that follows delivers it. That is why callers can
  // check the result as soon as Click returns. The target is found by object name, which is how a
  // single row's claim button can be reached.
  void Click(const std::string& name) {
    InputEvent e;
    e.type = InputEvent::Type::Click;
    e.name = name;
    rt().System<InputSystem>().Queue(e);
    Step();
  }
  // The rows as the panel shows them, top left first.
  std::vector<MissionItemUI*> Rows() const {
    // A row replaced by a rebuild can still hang under contentParent until its pending destruction
    // is carried out. Leaving such rows out keeps the indexes pointing at the current ones. The
    // pointers are good only until the next rebuild, so tests that cause one call Rows() again.
    std::vector<MissionItemUI*> rows;
    for (Transform* t : panel->contentParent->children()) {
      if (!t->gameObject().IsDestroyPending()) rows.push_back(t->gameObject().GetComponent<MissionItemUI>());
    }
    return rows;
  }
  // A reference that is not set counts as not shown, so a part can be checked without a separate
  // null test.
  static bool Shows(const Ref<GameObject>& part) { return part && part->activeInHierarchy(); }
  static bool Shows(const GameObject& part) { return part.activeInHierarchy(); }

  palmgrove::MoneyManager* money = nullptr;
  MissionManager* missions = nullptr;
  MissionPanelUI* panel = nullptr;
};

TEST_F(MissionPanelUITest, OpeningListsTheActiveMissionsBySortOrder) {
  // Find by name serves as the open or closed check: it gives null before the first opening and
  // again after closing, although the fixture already holds a pointer to the panel component.
  EXPECT_EQ(GameObject::Find("MissionPanel"), nullptr);
  Click("MisiButton");
  ASSERT_NE(GameObject::Find("MissionPanel"), nullptr);
  const auto rows = Rows();
  ASSERT_EQ(rows.size(), 2u);  // the inactive mission has no row
  EXPECT_EQ(rows[0]->currentMissionId, "panen");
  EXPECT_EQ(rows[1]->currentMissionId, "makan");
  MissionItemUI& makan = *rows[1];
  EXPECT_EQ(makan.judulText->text, "Judul makan");
  EXPECT_EQ(makan.deskripsiText->text, "Deskripsi makan");
  // The "Rp " prefix comes from the farm's row template. A bare MissionItemUI formats the same
  // 10000 as "10.000", as the last test in this suite shows.
  EXPECT_EQ(makan.hadiahText->text, "Rp 10.000");
  EXPECT_EQ(makan.progressText->text, "0/3");
  EXPECT_EQ(makan.progressBar->maxValue, 3);
  EXPECT_EQ(makan.progressBar->value(), 0);
  EXPECT_EQ(makan.backgroundImage->color, makan.colorInProgress);
  EXPECT_FALSE(Shows(makan.claimButton->gameObject()));
  EXPECT_FALSE(Shows(makan.panelCompleted));
  EXPECT_FALSE(Shows(makan.checkmarkIcon));
  EXPECT_FALSE(Shows(makan.ikonMisi->gameObject()));  // no icon of its own
  // The button carries the mission id in its name, and Click("Klaim_makan") in the next test
  // depends on it.
  EXPECT_EQ(makan.claimButton->gameObject().name, "Klaim_makan");

  Click("TutupMisiButton");
  EXPECT_EQ(GameObject::Find("MissionPanel"), nullptr);
}

TEST_F(MissionPanelUITest, AMissionCompletedWhileOpenTurnsGreenAndAClaimGreysIt) {
  Click("MisiButton");
  // Progress and claims change this row in place, so one reference serves until the panel is
  // opened again.
  MissionItemUI& makan = *Rows()[1];
  // No frame runs between AddProgress and the checks: the open row must follow the manager within
  // the call itself. The steps are 0 + 2 = 2 of 3, then 2 + 1 = 3 of 3, which completes the
  // mission.
  missions->AddProgress(MissionType::MakanMakanan, 2);
  EXPECT_EQ(makan.progressText->text, "2/3");
  EXPECT_EQ(makan.progressBar->value(), 2);
  EXPECT_FALSE(Shows(makan.claimButton->gameObject()));
  missions->AddProgress(MissionType::MakanMakanan, 1);
  EXPECT_EQ(makan.backgroundImage->color, makan.colorComplete);
  EXPECT_TRUE(makan.claimButton->IsInteractable());
  EXPECT_TRUE(Shows(makan.panelCompleted));
  EXPECT_FALSE(Shows(makan.panelClaimed));

  Click("Klaim_makan");
  // The reward of 10000 on top of a starting balance of 100000.
  EXPECT_EQ(money->GetMoney(), 110000);
  EXPECT_EQ(makan.backgroundImage->color, makan.colorClaimed);
  EXPECT_FALSE(Shows(makan.progressBar->gameObject()));
  EXPECT_FALSE(Shows(makan.claimButton->gameObject()));
  EXPECT_FALSE(Shows(makan.panelCompleted));
  EXPECT_TRUE(Shows(makan.panelClaimed));
  EXPECT_TRUE(Shows(makan.checkmarkIcon));
  // The claimed row has hidden its button, so a second click must not pay the reward again.
  Click("Klaim_makan");
  EXPECT_EQ(money->GetMoney(), 110000);

  // Opened again, the rebuilt row is still claimed.
  Click("MisiButton");
  // The panel is still open from the start of the test, so the click before this one closes it and
  // this one opens it with new rows.
  Click("MisiButton");
  MissionItemUI& again = *Rows()[1];
  // Only the address of the old row is compared. The row itself may already be destroyed, so its
  // members must not be read any more.
  EXPECT_NE(&again, &makan);
  EXPECT_EQ(again.backgroundImage->color, again.colorClaimed);
  EXPECT_FALSE(Shows(again.claimButton->gameObject()));
}

TEST_F(MissionPanelUITest, AResetRebuildsTheRowsOnlyWhileThePanelIsOpen) {
  Click("MisiButton");
  missions->AddProgress(MissionType::PanenBuah, 4);
  EXPECT_EQ(Rows()[0]->progressText->text, "4/5");
  // A reset replaces the rows, which is why Rows() is called afresh for each check below instead
  // of keeping a reference.
  missions->ResetAllMissions();
  Step();
  ASSERT_EQ(Rows().size(), 2u);
  EXPECT_EQ(Rows()[0]->progressText->text, "0/5");
  Click("TutupMisiButton");
  Step();
  // Taken after closing, whatever the number is, so the check does not depend on what closing does
  // with the list.
  const std::size_t kept = panel->spawnedItems.size();
  missions->ResetAllMissions();
  EXPECT_EQ(panel->spawnedItems.size(), kept);  // nothing rebuilt behind the closed panel
}

TEST_F(MissionPanelUITest, ATemplateWithoutTheRowComponentLeavesNothingBehind) {
  // This template yields an object with a UiRect but no MissionItemUI, so each row built from it
  // has to be given up.
  panel->missionItemPrefab = Template{"BareRow", [](GameObject& root) { root.AddComponent<UiRect>(); }};
  Click("MisiButton");
  panel->RefreshMissionList();
  // The frame lets pending destructions finish before the scene is searched for leftover clones.
  Step();
  // Two active missions, tried once on opening and once by the explicit refresh: 2 x 2 = 4 errors.
  EXPECT_EQ(log().Count("[MissionPanelUI] missionItemPrefab tidak punya komponen MissionItemUI!"), 4);
  EXPECT_TRUE(rt().scene().FindAllByName("BareRow(Clone)", true).empty());
  EXPECT_TRUE(panel->spawnedItems.empty());
}

TEST_F(MissionPanelUITest, MissingPartsAreReportedByName) {
  Click("MisiButton");
  panel->missionItemPrefab = {};
  panel->RefreshMissionList();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[MissionPanelUI] missionItemPrefab belum di-assign!"));
  // The template is put back so that the missing contentParent is the only fault the next refresh
  // can report.
  panel->missionItemPrefab = palmgrove::MissionRowTemplate();
  panel->contentParent = nullptr;
  panel->RefreshMissionList();
  EXPECT_TRUE(log().Has(LogLevel::Error, "[MissionPanelUI] contentParent belum di-assign!"));
  Destroy(&missions->gameObject());
  Step();
  // contentParent is still null here, so the manager's absence must be reported even when that
  // part is missing too.
  panel->RefreshMissionList();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[MissionPanelUI] MissionManager tidak ditemukan!"));
}

TEST_F(MissionPanelUITest, TheRewardUsesTheRowsFormatWithDigitGrouping) {
  EXPECT_EQ(MissionItemUI().formatHadiah, "{0:N0}");
  GameObject* row = CreateGameObject("Row");
  auto* label = row->AddComponent<Text>();
  // Only the reward label is assigned; Setup has to cope with a row whose other parts are unset.
  auto* item = row->AddComponent<MissionItemUI>([&](MissionItemUI& m) { m.hadiahText = label; });
  item->Setup(*Mission("makan", MissionType::MakanMakanan, 3, 10000, 2));
  EXPECT_EQ(label->text, "10.000");
  // The count is logged only as a debug aid, so the flag must be set before the click that fills
  // the list. It reports 2 because the inactive mission is not shown.
  panel->showDebug = true;
  Click("MisiButton");
  EXPECT_TRUE(log().Has(LogLevel::Info, "[MissionPanelUI] 2 misi ditampilkan."));
}

}  // namespace
