// Things that hold the player still, combined as a person at the keyboard meets them: the well's
// refill, the watering can, a dialog, the shop and LeftAlt each hold the player, and letting go
// of one never frees a player that another still holds. The player here walks the built-in farm
// through the input layer only.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/key_code.h"
#include "engine/log/log.h"
#include "engine/ui/widgets.h"
#include "game/content/game_setup.h"
#include "game/player/dialog_camera_lock.h"
#include "game/player/first_person_controller.h"
#include "game/tools/sumur.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;
using palmgrove::FirstPersonController;
using scenario::FarmPlayer;

class HoldsTest : public ::testing::Test {
 protected:
  HoldsTest() {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    palmgrove::StartGame(*runtime_);
    me_ = std::make_unique<FarmPlayer>(*runtime_);
    me_->Frames(3);
  }
  ~HoldsTest() override {
    me_.reset();
    runtime_->Quit();
  }

  static palmgrove::Sumur& Well() { return *GameObject::Find("Sumur")->GetComponent<palmgrove::Sumur>(); }

  // Starts a refill at the well with the watering can in hand.
  void StartRefill() {
    me_->ChooseTool(4);
    // Around the front of the truck, which stands between the start and the well.
    const Vector3 well = Well().transform().position();
    ASSERT_TRUE(me_->WalkTo({0, 0, 4.5f}, 0.3f));
    ASSERT_TRUE(me_->WalkTo({well.x, 0, 4.5f}, 0.3f));
    ASSERT_TRUE(me_->WalkTo(well, 2.2f));
    me_->Wait(0.2);
    me_->Click();
    ASSERT_TRUE(Well().IsRefilling());
  }

  // Holds W for `seconds` and says how far the player got across the ground.
  float WalkedWhileHolding(double seconds) {
    const Vector3 from = FarmPlayer::Feet();
    me_->Hold(KeyCode::W);
    me_->Wait(seconds);
    me_->Release(KeyCode::W);
    me_->Frames();
    return FarmPlayer::Across(from, FarmPlayer::Feet());
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> me_;
};

TEST_F(HoldsTest, TappingLeftAltDuringARefillDoesNotLetThePlayerWalkOff) {
  StartRefill();
  me_->TapKey(KeyCode::LeftAlt);
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  ASSERT_TRUE(me_->WaitUntil([] { return !Well().IsRefilling(); }, 6));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f) << "the refill's end frees the player";
}

TEST_F(HoldsTest, OpeningAndClosingTheShopDuringARefillKeepsThePlayerAtTheWell) {
  StartRefill();
  me_->ClickOn("TokoButton");
  me_->ClickOn("TutupTokoButton");
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  EXPECT_TRUE(Well().IsRefilling());
  ASSERT_TRUE(me_->WaitUntil([] { return !Well().IsRefilling(); }, 6));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

// The statistics read during a refill: the panel's close lets go of its own hold only, and the
// day's bar goes on filling while the player waits at the well.
TEST_F(HoldsTest, TheStatisticsPanelDuringARefillKeepsThePlayerAtTheWell) {
  StartRefill();
  const float dayBefore = GameObject::Find("DayProgressFill")->GetComponent<engine::Image>()->fillAmount;
  me_->ClickOn("StatistikButton");
  ASSERT_TRUE(FarmPlayer::Shows("StatistikPanel"));
  me_->ClickOn("TutupStatistikButton");
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  EXPECT_TRUE(Well().IsRefilling());
  EXPECT_GT(GameObject::Find("DayProgressFill")->GetComponent<engine::Image>()->fillAmount, dayBefore);
  ASSERT_TRUE(me_->WaitUntil([] { return !Well().IsRefilling(); }, 6));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

TEST_F(HoldsTest, TheShopDuringAWateringKeepsThePlayerStillUntilTheWateringEnds) {
  me_->ClickOn("TokoButton");
  me_->ClickOn("TabBibitButton");
  me_->ClickOn("BeliBibitButton");
  me_->ClickOn("TutupTokoButton");
  const Vector3 plot = GameObject::Find("Plot_3")->transform().position();
  me_->ChooseTool(2);
  me_->AimAt(plot);
  me_->Click();
  ASSERT_NE(GameObject::Find("Tree_Plot_3"), nullptr);

  me_->ChooseTool(4);
  me_->WalkTo(plot, 2.5f);
  me_->AimAt(plot + Vector3(0, 0.2f, 0));
  me_->Click();
  me_->Frames(2);
  ASSERT_FALSE(FirstPersonController::Instance()->IsControlEnabled()) << "the watering holds the player";
  me_->ClickOn("TokoButton");
  me_->ClickOn("TutupTokoButton");
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  ASSERT_TRUE(me_->WaitUntil([] { return FarmPlayer::Label("NotificationText") == "Penyiraman selesai."; }, 5));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

TEST_F(HoldsTest, ADialogHoldsThePlayerThroughLeftAltAndTheShopUntilItFinishes) {
  auto* lock = engine::CreateGameObject("Dialog")->AddComponent<palmgrove::DialogCameraLock>();
  me_->Frames();
  lock->OnDialogStarted();
  me_->TapKey(KeyCode::LeftAlt);
  me_->ClickOn("TokoButton");
  me_->ClickOn("TutupTokoButton");
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  lock->OnDialogFinished();
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

TEST_F(HoldsTest, LeftAltAndTheShopFreeThePointerEachForAsLongAsItIsHeld) {
  engine::InputSystem& input = runtime_->System<engine::InputSystem>();
  ASSERT_TRUE(input.cursorLocked());
  me_->ClickOn("TokoButton");
  me_->Hold(KeyCode::LeftAlt);
  me_->Frames();
  me_->Release(KeyCode::LeftAlt);
  me_->Frames();
  EXPECT_FALSE(input.cursorLocked()) << "the shop still frees it";
  me_->ClickOn("TutupTokoButton");
  EXPECT_TRUE(input.cursorLocked());
}

}  // namespace

namespace {

// Escape with no panel open frees the pointer and holds the player as LeftAlt does, until the
// next Escape; with a panel open it closes the panel instead, and a focused field takes it first.
TEST_F(HoldsTest, EscapeFreesThePointerUntilPressedAgainAndClosesAnOpenPanelFirst) {
  engine::InputSystem& input = runtime_->System<engine::InputSystem>();
  me_->TapKey(KeyCode::Escape);
  EXPECT_FALSE(input.cursorLocked());
  EXPECT_LT(WalkedWhileHolding(0.5), 0.01f);
  me_->TapKey(KeyCode::LeftAlt);
  EXPECT_FALSE(input.cursorLocked()) << "LeftAlt lets go of its own hold only";
  me_->TapKey(KeyCode::Escape);
  EXPECT_TRUE(input.cursorLocked());
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);

  me_->ClickOn("TokoButton");
  me_->ClickOn("TabBibitButton");
  me_->ClickOn("JumlahBibitInput");
  me_->TapKey(KeyCode::Escape);
  EXPECT_TRUE(FarmPlayer::Shows("TokoPanel")) << "the first Escape ends the typing";
  me_->TapKey(KeyCode::Escape);
  EXPECT_FALSE(FarmPlayer::Shows("TokoPanel"));
  EXPECT_TRUE(input.cursorLocked()) << "closing the shop takes no hold of Escape's own";
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

// The warung and the bag close themselves on Escape, the Tas screen and the mission panel by
// their buttons: either way that Escape only closes, and the pointer is the game's again.
TEST_F(HoldsTest, EscapeClosesEveryScreenWithoutFreeingThePointerAfterwards) {
  engine::InputSystem& input = runtime_->System<engine::InputSystem>();
  struct Screen {
    const char* open;  // a key or a button
    const char* panel;
  };
  const Screen screens[] = {{"T", "ShopPanel"},
                            {"I", "BagPanel"},
                            {"TasButton", "InventoryPanel"},
                            {"MisiButton", "MissionPanel"},
                            {"StatistikButton", "StatistikPanel"}};
  for (const Screen& s : screens) {
    if (std::string(s.open).size() == 1) {
      me_->TapKey(*engine::KeyFromName(s.open));
    } else {
      me_->ClickOn(s.open);
    }
    ASSERT_TRUE(FarmPlayer::Shows(s.panel)) << s.panel;
    me_->TapKey(KeyCode::Escape);
    EXPECT_FALSE(FarmPlayer::Shows(s.panel)) << s.panel;
    EXPECT_TRUE(input.cursorLocked()) << s.panel;
  }
}

TEST_F(HoldsTest, EscapeTwiceDuringARefillLeavesThePlayerAtTheWell) {
  StartRefill();
  me_->TapKey(KeyCode::Escape);
  me_->TapKey(KeyCode::Escape);
  EXPECT_LT(WalkedWhileHolding(1), 0.01f);
  ASSERT_TRUE(me_->WaitUntil([] { return !Well().IsRefilling(); }, 6));
  EXPECT_GT(WalkedWhileHolding(0.5), 0.5f);
}

}  // namespace
