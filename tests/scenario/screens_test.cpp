// The player's screens on the built-in farm, played at the keyboard and mouse: the inventory
// screen (Tas) beside the shop, the mission panel (Misi) while buying seedlings, and the
// food-and-drink bag filled at the warung (T), opened with I and eaten from with keys 1 to 4.
// The player acts only through the input layer and reads what the screens show.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/input/key_code.h"
#include "engine/log/log.h"
#include "engine/ui/widgets.h"
#include "game/content/game_setup.h"
#include "game/economy/money_manager.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_mode_manager.h"
#include "game/player/player_stats.h"
#include "game/tools/watering_tool.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;
using scenario::FarmPlayer;

class ScreensTest : public ::testing::Test {
 protected:
  ScreensTest() {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    palmgrove::StartGame(*runtime_);
    me_ = std::make_unique<FarmPlayer>(*runtime_);
    me_->Frames(3);
  }
  ~ScreensTest() override {
    me_.reset();
    runtime_->Quit();
  }

  // Whether the button `name` is on screen and would take a click.
  static bool Clickable(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    const auto* button = go ? go->GetComponent<engine::Button>() : nullptr;
    return button && button->IsInteractable();
  }
  // How far W held for half a second carries the player.
  float WalkedWhileHoldingW() {
    const Vector3 from = FarmPlayer::Feet();
    me_->Hold(KeyCode::W);
    me_->Wait(0.5);
    me_->Release(KeyCode::W);
    me_->Frames();
    return FarmPlayer::Across(from, FarmPlayer::Feet());
  }
  // The label `child` of the object `name` on screen.
  static std::string ChildLabel(const std::string& name, const std::string& child) {
    GameObject* go = GameObject::Find(name);
    engine::Transform* c = go ? go->transform().Find(child) : nullptr;
    const auto* label = c ? c->gameObject().GetComponent<engine::Text>() : nullptr;
    return label ? label->text : "<no " + child + " on " + name + ">";
  }
  static bool PointerLocked() { return engine::Input::System().cursorLocked(); }
  static palmgrove::PlayerModeManager::PlayerMode Mode() {
    return palmgrove::PlayerModeManager::Instance()->CurrentMode();
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> me_;
};

TEST_F(ScreensTest, ADrinkBoughtAtTheShopIsDrunkFromTheInventoryScreen) {
  me_->ClickOn("TokoButton");
  me_->ClickOn("Beli_es_teh_manis");
  me_->ClickOn("TutupTokoButton");

  ASSERT_TRUE(PointerLocked());
  me_->ClickOn("TasButton");
  ASSERT_TRUE(FarmPlayer::Shows("InventoryPanel"));
  // The open screen frees the pointer and holds the player still.
  EXPECT_FALSE(PointerLocked());
  EXPECT_LT(WalkedWhileHoldingW(), 0.05f);
  me_->ClickOn("Slot_es_teh_manis");
  EXPECT_EQ(FarmPlayer::Label("DetailNamaText"), "Es Teh Manis");
  EXPECT_EQ(FarmPlayer::Label("DetailInfoText"), "Jumlah: 1\nMenambah daya tahan sebanyak +30");
  ASSERT_TRUE(Clickable("GunakanButton"));

  me_->ClickOn("GunakanButton");
  EXPECT_EQ(FarmPlayer::Label("NotificationText"), "Es Teh Manis digunakan!");
  EXPECT_EQ(FarmPlayer::Label("DetailInfoText"), "Jumlah: 0\nMenambah daya tahan sebanyak +30");
  EXPECT_FALSE(Clickable("GunakanButton"));
  ASSERT_TRUE(FarmPlayer::Shows("Slot_es_teh_manis"));
  EXPECT_EQ(ChildLabel("Slot_es_teh_manis", "Jumlah"), "0");
  EXPECT_FALSE(Clickable("Slot_es_teh_manis"));
  EXPECT_TRUE(log_.ContainsPart("[InventoryManager] Menggunakan Es Teh Manis"));

  me_->ClickOn("KembaliButton");
  EXPECT_FALSE(FarmPlayer::Shows("InventoryPanel"));
  EXPECT_TRUE(PointerLocked());
  EXPECT_GT(WalkedWhileHoldingW(), 0.5f);
}

TEST_F(ScreensTest, AnEmptiedWateringCanStillOpensItsDetail) {
  // The can was emptied on the field earlier.
  auto* can = engine::FindObjectOfType<palmgrove::WateringTool>(true);
  ASSERT_NE(can, nullptr);
  can->currentWaterPercent = 0;
  me_->ClickOn("TasButton");
  EXPECT_TRUE(Clickable("Slot_penyiram"));
  me_->ClickOn("Slot_penyiram");
  EXPECT_EQ(FarmPlayer::Label("DetailInfoText"), "Air: 0%\nIsi ulang di Sumur");
  EXPECT_FALSE(FarmPlayer::Shows("GunakanButton"));
  // A refill shows at the next opening.
  can->RefillToFull();
  me_->ClickOn("TasButton");
  me_->ClickOn("TasButton");
  me_->ClickOn("Slot_penyiram");
  EXPECT_EQ(FarmPlayer::Label("DetailInfoText"), "Air: 100%\nIsi ulang di Sumur");
}

TEST_F(ScreensTest, SeedlingsBoughtWithTheMissionPanelOpenCompleteTheMissionAndTheRewardIsClaimed) {
  me_->ClickOn("MisiButton");
  ASSERT_TRUE(FarmPlayer::Shows("MissionPanel"));
  EXPECT_FALSE(FarmPlayer::Shows("Klaim_mission_beli_bibit"));
  me_->ClickOn("TokoButton");
  me_->ClickOn("TabBibitButton");
  me_->ClickOn("TambahBibitButton");
  me_->ClickOn("TambahBibitButton");
  me_->ClickOn("BeliBibitButton");
  EXPECT_EQ(FarmPlayer::Label("UangText"), "Rp 85.000");

  // The row turned green with its claim button at once.
  ASSERT_TRUE(Clickable("Klaim_mission_beli_bibit"));
  GameObject* row = &GameObject::Find("Klaim_mission_beli_bibit")->transform().parent()->gameObject();
  EXPECT_EQ(ChildLabel(row->name, "ProgressText"), "3/3");
  EXPECT_EQ(row->GetComponent<engine::Image>()->color, engine::Color(0.2f, 0.7f, 0.3f, 1));
  me_->ClickOn("Klaim_mission_beli_bibit");
  EXPECT_EQ(FarmPlayer::Label("UangText"), "Rp 90.000");
  EXPECT_EQ(row->GetComponent<engine::Image>()->color, engine::Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_FALSE(row->transform().Find("ProgressBar")->gameObject().activeSelf());
  EXPECT_FALSE(FarmPlayer::Shows("Klaim_mission_beli_bibit"));
  EXPECT_TRUE(row->transform().Find("Checkmark")->gameObject().activeSelf());

  me_->ClickOn("TutupMisiButton");
  me_->ClickOn("TutupTokoButton");
  EXPECT_TRUE(PointerLocked());
}

// The statistics panel over the HUD's day: opened with the figures of the moment (the demo palm,
// the money after shopping and a mission's reward), it frees the pointer and holds the player;
// Escape closes it, and the mouse looks again.
TEST_F(ScreensTest, TheStatisticsPanelShowsTheFiguresOfTheMomentAndEscapeClosesIt) {
  EXPECT_EQ(FarmPlayer::Label("DayText"), "Day 0");
  me_->ClickOn("TokoButton");
  me_->ClickOn("TabBibitButton");
  me_->ClickOn("TambahBibitButton");
  me_->ClickOn("TambahBibitButton");
  me_->ClickOn("BeliBibitButton");
  me_->ClickOn("TutupTokoButton");
  me_->ClickOn("MisiButton");
  me_->ClickOn("Klaim_mission_beli_bibit");
  me_->ClickOn("TutupMisiButton");

  me_->ClickOn("StatistikButton");
  ASSERT_TRUE(FarmPlayer::Shows("StatistikPanel"));
  EXPECT_EQ(FarmPlayer::Label("StatistikText"),
            "- Jumlah total buah sawit : 0\n"
            "- Total pohon sawit dimiliki sekarang: 1\n"
            "- Total uang didapat: Rp 5.000\n"
            "- Total uang sekarang: Rp 90.000\n"
            "- Total berhasil menjual buah: 0\n"
            "- Total buah jatuh saat mengirim: 0\n"
            "- Total berhasil cegah tikus ambil buah: 0\n"
            "- Total tikus berhasil maling buah: 0");
  EXPECT_FALSE(PointerLocked());
  EXPECT_LT(WalkedWhileHoldingW(), 0.01f) << "the open panel holds the player";

  me_->TapKey(KeyCode::Escape);
  EXPECT_FALSE(FarmPlayer::Shows("StatistikPanel"));
  EXPECT_TRUE(PointerLocked());
  EXPECT_GT(WalkedWhileHoldingW(), 1.0f);
  me_->ClickOn("StatistikButton");
  me_->ClickOn("TutupStatistikButton");
  EXPECT_FALSE(FarmPlayer::Shows("StatistikPanel"));
}

TEST_F(ScreensTest, TheWarungFillsTheBagToTwentyAndTheBagIsEatenEmpty) {
  auto* money = palmgrove::MoneyManager::Instance();
  me_->TapKey(KeyCode::T);
  ASSERT_TRUE(FarmPlayer::Shows("ShopPanel"));
  EXPECT_FALSE(PointerLocked());
  EXPECT_LT(WalkedWhileHoldingW(), 0.05f);
  for (int i = 0; i < 20; ++i) me_->ClickOn("ShopItem_gorengan");
  EXPECT_EQ(money->GetMoney(), 60000);
  EXPECT_EQ(FarmPlayer::Label("ShopMoneyText"), "Rp 60.000");
  me_->ClickOn("ShopItem_nasi_goreng");
  EXPECT_TRUE(log_.Has(engine::LogLevel::Warning, "Inventory penuh!"));
  EXPECT_EQ(money->GetMoney(), 60000);

  // With the warung open the number keys eat nothing (and still choose tools).
  me_->ChooseTool(2);
  EXPECT_FALSE(log_.ContainsPart("Quick consume"));
  EXPECT_EQ(Mode(), palmgrove::PlayerModeManager::PlayerMode::Plant);

  me_->TapKey(KeyCode::T);
  EXPECT_FALSE(FarmPlayer::Shows("ShopPanel"));
  EXPECT_TRUE(PointerLocked());
  // Closed, key 2 eats a piece of gorengan and chooses the seedling as well.
  me_->ChooseTool(3);
  me_->ChooseTool(2);
  EXPECT_TRUE(log_.Contains("Quick consume: Gorengan"));
  EXPECT_EQ(Mode(), palmgrove::PlayerModeManager::PlayerMode::Plant);

  me_->TapKey(KeyCode::I);
  ASSERT_TRUE(FarmPlayer::Shows("BagPanel"));
  EXPECT_EQ(FarmPlayer::Label("SlotCountText"), "Slot: 19/20");
  me_->ChooseTool(2);  // the bag's screen takes the keys too
  EXPECT_EQ(FarmPlayer::Label("SlotCountText"), "Slot: 19/20");
  for (int i = 0; i < 18; ++i) me_->ClickOn("BagItem_gorengan");
  EXPECT_EQ(ChildLabel("BagItem_gorengan", "CountText"), "x1");
  me_->ClickOn("BagItem_gorengan");
  EXPECT_FALSE(FarmPlayer::Shows("BagItem_gorengan"));
  EXPECT_EQ(FarmPlayer::Label("SlotCountText"), "Slot: 0/20");
  me_->TapKey(KeyCode::Escape);
  EXPECT_FALSE(FarmPlayer::Shows("BagPanel"));
  me_->ChooseTool(2);
  EXPECT_TRUE(log_.Contains("Tidak punya Gorengan!"));
}

TEST_F(ScreensTest, CtrlTIsNotTheWarungsKey) {
  me_->Hold(KeyCode::LeftControl);
  me_->TapKey(KeyCode::T);
  me_->Release(KeyCode::LeftControl);
  me_->Frames();
  EXPECT_FALSE(FarmPlayer::Shows("ShopPanel"));
  me_->TapKey(KeyCode::T);
  EXPECT_TRUE(FarmPlayer::Shows("ShopPanel"));
}

}  // namespace
