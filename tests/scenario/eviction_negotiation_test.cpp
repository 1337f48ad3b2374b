// The house-eviction negotiation as a player meets it on the built-in farm: walk to Nenek Sumi,
// tap her with the bare hand, read the sentences as they type, continue with the mouse and
// answer by clicking the buttons, and reach an outcome. The player acts only through the input
// layer.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/economy/money_manager.h"
#include "game/player/first_person_controller.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;
using palmgrove::FirstPersonController;
using scenario::FarmPlayer;

class EvictionNegotiationTest : public ::testing::Test {
 protected:
  EvictionNegotiationTest() { Start(); }
  ~EvictionNegotiationTest() override { Stop(); }

  void Start() {
    runtime_ = std::make_unique<engine::Runtime>(engine::RuntimeOptions{dir_.path(), true});
    palmgrove::StartGame(*runtime_);
    me_ = std::make_unique<FarmPlayer>(*runtime_);
    me_->Frames(3);
  }
  void Stop() {
    me_.reset();
    runtime_->Quit();
    runtime_.reset();
  }

  static Vector3 Nenek() { return GameObject::Find("NenekSumi")->transform().position(); }
  // What the dialog's label shows now.
  static std::string Sentence() {
    const GameObject* go = GameObject::Find("DialogText");
    return go ? go->GetComponent<engine::Text>()->VisibleText() : "<no dialog on screen>";
  }
  static bool Answering() { return FarmPlayer::Shows("Jawaban1"); }

  // Walks up to Nenek Sumi and taps her with the bare hand.
  void TalkToNenek() {
    me_->ChooseTool(5);
    ASSERT_TRUE(me_->WalkTo(Nenek(), 2.5f));
    me_->AimAt(Nenek() + Vector3(0, 0.9f, 0));
    EXPECT_EQ(FarmPlayer::Label("InteractionPrompt"), "Nenek Sumi\n<size=80%>[Tap] Interaksi</size>");
    me_->Click();
    ASSERT_TRUE(FarmPlayer::Shows("DialogCanvas"));
  }
  // Clicks through the sentences (a click shows a typing sentence whole, the next goes on) until
  // answers are offered or the dialog is over.
  void ClickUntilAnswersOrEnd() {
    for (int i = 0; i < 40 && !Answering() && FarmPlayer::Shows("DialogCanvas"); ++i) {
      me_->Click();
      me_->Wait(0.15);
    }
  }
  bool PlayerCanWalk() {
    const Vector3 from = FarmPlayer::Feet();
    me_->Hold(KeyCode::S);
    me_->Wait(0.3);
    me_->Release(KeyCode::S);
    me_->Frames();
    return FarmPlayer::Across(from, FarmPlayer::Feet()) > 0.3f;
  }

  testing_support::TempDir dir_;
  engine::LogCapture log_;
  std::unique_ptr<engine::Runtime> runtime_;
  std::unique_ptr<FarmPlayer> me_;
};

TEST_F(EvictionNegotiationTest, ForcingTheEvictionThroughEndsTheDialogAndFreesThePlayer) {
  TalkToNenek();
  // The officer's greeting types out behind his name, with the placeholder filled.
  EXPECT_EQ(Sentence().rfind("Pak Darto : S", 0), 0u) << Sentence();
  me_->Wait(0.5);
  EXPECT_LT(Sentence().size(), std::string("Pak Darto : Selamat siang, Nek Sumi. Saya Darto").size()) << "still typing";
  engine::InputSystem& input = runtime_->System<engine::InputSystem>();
  EXPECT_FALSE(input.cursorLocked()) << "the pointer is free to click the answers";
  EXPECT_FALSE(FarmPlayer::Shows("InteractionPrompt"));
  EXPECT_FALSE(PlayerCanWalk()) << "the player stands still while the dialog runs";

  ClickUntilAnswersOrEnd();
  ASSERT_TRUE(Answering());
  EXPECT_EQ(FarmPlayer::Label("JawabanLabel"), "Kita bicarakan baik-baik. Saya tawarkan ganti rugi.");
  me_->ClickOn("Jawaban2");  // the eviction order
  ClickUntilAnswersOrEnd();
  ASSERT_TRUE(Answering());
  EXPECT_EQ(Sentence(), "Nenek Sumi : Kalian tega mengusir orang tua dari rumahnya sendiri? Nenek tidak akan pergi!");
  me_->ClickOn("Jawaban3");  // no compromise
  EXPECT_TRUE(log_.Contains("[DialogPenggusuranRumah] Penggusuran dijalankan secara paksa!"));
  EXPECT_EQ(FarmPlayer::Label("NotificationText"), "Rumah Nenek Sumi digusur paksa");
  ClickUntilAnswersOrEnd();

  EXPECT_FALSE(FarmPlayer::Shows("DialogCanvas"));
  EXPECT_TRUE(log_.Contains("[DialogPenggusuranRumah] Dialog selesai."));
  EXPECT_TRUE(input.cursorLocked()) << "mouse look again";
  EXPECT_TRUE(PlayerCanWalk());
}

TEST_F(EvictionNegotiationTest, AnOfferWithoutTheMoneyIsTurnedDownAndTheOfficerAsksHisSuperior) {
  TalkToNenek();
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban1");  // compensation
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban1");  // five million, with Rp 100.000 in the pocket
  ClickUntilAnswersOrEnd();
  EXPECT_TRUE(log_.Contains("[DialogPenggusuranRumah] Uang tidak cukup untuk deal. Dibutuhkan Rp 5.000.000."));
  ASSERT_TRUE(Answering()) << "Nenek Sumi wants to see the money, and the offers come again";
  EXPECT_EQ(palmgrove::MoneyManager::Instance()->GetMoney(), 100000);
  me_->ClickOn("Jawaban3");  // ask the superior
  EXPECT_TRUE(log_.Contains("[DialogPenggusuranRumah] Negosiasi ditunda - Menunggu persetujuan atasan"));
  ClickUntilAnswersOrEnd();
  EXPECT_FALSE(FarmPlayer::Shows("DialogCanvas"));
}

TEST_F(EvictionNegotiationTest, WithTheMoneyTheDealBuysTheHouseAndNenekRemembersIt) {
  palmgrove::MoneyManager::Instance()->SetMoney(6000000);
  TalkToNenek();
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban1");
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban1");
  EXPECT_TRUE(log_.Contains("[DialogPenggusuranRumah] Negosiasi berhasil - Deal Rp 5.000.000!"));
  EXPECT_EQ(palmgrove::MoneyManager::Instance()->GetMoney(), 1000000) << "the farm pays the deal";
  ClickUntilAnswersOrEnd();
  ASSERT_FALSE(FarmPlayer::Shows("DialogCanvas"));

  // After a restart the sold house is remembered: the stored variables outlive the run.
  Stop();
  Start();
  TalkToNenek();
  me_->Wait(3);
  EXPECT_EQ(Sentence(), "Nenek Sumi : Rumah ini sudah kamu beli, Nak. Nenek sedang berkemas untuk pindah.");
}

TEST_F(EvictionNegotiationTest, ASecondVisitIsCounted) {
  TalkToNenek();
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban2");
  ClickUntilAnswersOrEnd();
  me_->ClickOn("Jawaban2");  // back off
  EXPECT_EQ(FarmPlayer::Label("NotificationText"), "Penggusuran dibatalkan");
  ClickUntilAnswersOrEnd();
  ASSERT_FALSE(FarmPlayer::Shows("DialogCanvas"));
  me_->Wait(0.3);
  me_->AimAt(Nenek() + Vector3(0, 0.9f, 0));
  me_->Click();
  me_->Wait(4);
  EXPECT_EQ(Sentence(), "Nenek Sumi : Kamu datang lagi, Nak. Ini sudah kunjungan ke-2. Masih soal rumah Nenek?");
}

}  // namespace
