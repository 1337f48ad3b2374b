// The three starters: the generic JSON starter, the game's simple runner, and the house-eviction
// negotiation with its money check.

#include <gtest/gtest.h>

#include "engine/ui/widgets.h"
#include "game/dialog/demo/language_dropdown.h"
#include "game/dialog/demo/test_dialog_starter.h"
#include "game/dialog/dialog_json_starter.h"
#include "game/dialog/dialog_penggusuran_rumah.h"
#include "game/dialog/simple_dialog_runner.h"
#include "game/economy/money_manager.h"
#include "tests/game/dialog/dialog_fixture.h"

using namespace engine;
using namespace palmgrove;
using namespace palmgrove::Quillmoor;
using dialog_testing::kTwoSentences;

namespace {

TextAssetRef Asset(const std::string& text) { return std::make_shared<TextAsset>(TextAsset{"test", text}); }

// A single sentence with its own speaker, so the announced line tells whether the asset or the
// two-sentence graph was played.
constexpr const char* kOtherSentence = R"({"nodes":[{"id":"x","type":"sentence","characterName":"Aset","text":"dari aset"}]})";

class StartersTest : public dialog_testing::DialogTest {
 protected:
  // Counts a wired event's raises into `count`.
  static void Count(WiredEvent<>& event, int& count) {
    // The listener keeps a reference to the counter, so the counter must outlive every raise of
    // the event.
    event.AddPersistentListener([&count] { ++count; });
  }
};

TEST_F(StartersTest, TheSimpleRunnerPlaysTheGraphBeforeTheAssetUnlessTheAssetIsChosen) {
  // Both sources are filled in, so the first sentence announced shows which one takes precedence.
  auto* simple = object_->AddComponent<SimpleDialogRunner>([&](SimpleDialogRunner& s) {
    s.dialogBehaviour = runner_;
    s.dialogGraph = Graph(kTwoSentences);
    s.dialogJsonAsset = Asset(kOtherSentence);
    s.continueKeyCodes = {KeyCode::Space};
  });
  simple->StartDialog();
  EXPECT_EQ(said_.sentences.front(), "Nenek|Halo");
  EXPECT_FLOAT_EQ(runner_->_dialogCharDelay, 0.03f) << "its own input options apply";
  // The first sentence is still being typed here. The counter belongs to the runner, so 1 means
  // the second call never reached it.
  simple->StartDialog();
  EXPECT_EQ(said_.started, 1) << "a second start during its dialog does nothing";
  // Each of the two sentences needs typing out and then a press; the press after the second one
  // ends the dialog.
  TypeOut();
  Press();
  TypeOut();
  Press();
  // The asset start below would be ignored while a dialog runs, so the first one must really be
  // over.
  ASSERT_FALSE(simple->IsDialogRunning());
  // An asset passed in directly is played even though the graph is still assigned.
  simple->StartDialogFromAsset(Asset(kOtherSentence));
  EXPECT_EQ(said_.sentences.back(), "Aset|dari aset");
}

TEST_F(StartersTest, TheSimpleRunnerWithAutoContinuePlaysThroughWithoutKeys) {
  auto* simple = object_->AddComponent<SimpleDialogRunner>([&](SimpleDialogRunner& s) {
    s.dialogBehaviour = runner_;
    s.dialogGraph = Graph(kTwoSentences);
    s.autoContinue = true;
    s.continueKeyCodes = {KeyCode::Space};
  });
  int finished = 0;
  Count(simple->onDialogFinished, finished);
  simple->StartDialog();
  // "Halo" and "Selamat siang" have 17 characters, about half a second at 0.03 s each, so one
  // second is enough for both sentences and the end. No key is pressed in that time.
  RunFor(1.0, kFrame);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(simple->IsDialogRunning());
}

TEST_F(StartersTest, TheSimpleRunnerWithoutKeysContinuesOnTheMouseAfterItsDelay) {
  auto* simple = object_->AddComponent<SimpleDialogRunner>([&](SimpleDialogRunner& s) {
    s.dialogBehaviour = runner_;
    s.dialogGraph = Graph(kTwoSentences);
    // With an empty key list the left mouse button becomes the way to continue. This also replaces
    // the Space key that the fixture gave the runner.
    s.continueKeyCodes.clear();
    s.delayBeforeStart = 0.5f;
  });
  simple->StartDialog();
  // The start is delayed by 0.5 s, so nothing has begun yet; the 0.6 s below pass that point.
  EXPECT_EQ(said_.started, 0);
  RunFor(0.6, kFrame);
  ASSERT_EQ(said_.started, 1);
  TypeOut();
  Press();
  EXPECT_EQ(said_.sentences.size(), 1u) << "Space is no longer a continue key";
  // Down for one frame and up again, the same full click that Press makes with a key.
  input().QueueMouseButton(MouseButton::Left, true);
  Step(kFrame);
  input().QueueMouseButton(MouseButton::Left, false);
  Step(kFrame);
  EXPECT_EQ(said_.sentences.size(), 2u);
}

TEST_F(StartersTest, AStartThatFindsNothingToPlayStillEnds) {
  // Only the runner is assigned, so the first start has no source at all. The second start below
  // has an asset, but its text is not JSON.
  auto* simple = object_->AddComponent<SimpleDialogRunner>([&](SimpleDialogRunner& s) { s.dialogBehaviour = runner_; });
  int started = 0, failed = 0, finished = 0;
  Count(simple->onDialogStarted, started);
  Count(simple->onDialogStartFailed, failed);
  Count(simple->onDialogFinished, finished);
  simple->StartDialog();
  EXPECT_TRUE(log().Contains("[SimpleDialogRunner] Sumber dialog kosong. Isi Graph atau JSON Asset atau Resources Path."));
  simple->StartDialogFromAsset(Asset("bukan json"));
  // Both failed starts raise started, failed and finished once each. Whatever a listener sets up
  // at the start can therefore be undone at the finish, even when nothing was played.
  EXPECT_EQ(started, 2);
  EXPECT_EQ(failed, 2);
  EXPECT_EQ(finished, 2);
  EXPECT_FALSE(simple->IsDialogRunning());

  auto* json = object_->AddComponent<DialogJsonStarter>([&](DialogJsonStarter& s) { s.dialogBehaviour = runner_; });
  int jsonStarted = 0, jsonFinished = 0;
  Count(json->onDialogStarted, jsonStarted);
  Count(json->onDialogFinished, jsonFinished);
  json->StartDialog();
  EXPECT_TRUE(log().Contains("[DialogJsonStarter] No Dialog source assigned!"));
  json->StartDialogFromPath("Dialogs/Tidak_Ada");
  EXPECT_TRUE(log().Contains("[DialogBehaviour] Failed to load JSON dialog: Dialogs/Tidak_Ada"));
  // The JSON starter keeps the same pairing: an unassigned source and a path that does not load
  // each give one start and one finish.
  EXPECT_EQ(jsonStarted, 2);
  EXPECT_EQ(jsonFinished, 2);
  EXPECT_FALSE(input().PointerHeldFreeBy(runner_)) << "the runner never started";
}

TEST_F(StartersTest, TheJsonStarterBindsItsListAndRaisesItsEvents) {
  auto binding = std::make_shared<ExternalFunctionBinding>();
  binding->functionName = "Beri";
  int given = 0;
  binding->onCalled.AddPersistentListener([&] { ++given; });
  auto* json = object_->AddComponent<DialogJsonStarter>([&](DialogJsonStarter& s) {
    s.dialogBehaviour = runner_;
    // The graph opens with the function node, so "Beri" must be bound before the dialog starts or
    // the first node would have nothing to call.
    s.jsonFile = Asset(R"({"nodes":[{"id":"f","type":"external","functionName":"Beri","childId":"s"},
                                   {"id":"s","type":"sentence","text":"Terima kasih"}]})");
    // The empty entry must be passed over without stopping the start.
    s.externalFunctionBindings = {binding, nullptr};
    s.autoStart = true;
  });
  // The counter is attached before the first step, because with autoStart that step begins the
  // dialog without any call from the test.
  int finished = 0;
  Count(json->onDialogFinished, finished);
  Step(kFrame);
  EXPECT_EQ(given, 1);
  TypeOut();
  Press();
  EXPECT_EQ(finished, 1);
  EXPECT_TRUE(runner_->ExternalFunctionsHandler.HasExternalFunction("Beri")) << "bound before the start: it stays";
}

// Adds a money manager and the negotiation starter to the runner. The first sentence names
// OnNegotiationSuccess as its function, so the money check runs as soon as the dialog starts and
// its result can be read right after StartDialog.
class NegotiationTest : public StartersTest {
 protected:
  NegotiationTest() {
    money_ = CreateGameObject("MoneyManager")->AddComponent<MoneyManager>();
    negotiation_ = object_->AddComponent<DialogPenggusuranRumah>([&](DialogPenggusuranRumah& n) {
      n.dialogBehaviour = runner_;
      n.jsonFile = Asset(R"({"nodes":[
        {"id":"s","type":"sentence","text":"Lima juta?","externalFunction":"OnNegotiationSuccess","childId":"t"},
        {"id":"t","type":"sentence","text":"Sudah"}]})");
    });
    Count(negotiation_->onNegotiationSuccess, successes_);
    Step(kFrame);
  }
  MoneyManager* money_ = nullptr;
  DialogPenggusuranRumah* negotiation_ = nullptr;
  int successes_ = 0;
};

TEST_F(NegotiationTest, TheDealNeedsTheWholeAmountAndTakesNothing) {
  struct Case {
    int balance;
    int successes;
    const char* line;
  };
  // The two balances lie on either side of the limit: exactly 5,000,000 is enough, one less is
  // not.
  const Case cases[] = {
      {5000000, 1, "[DialogPenggusuranRumah] Negosiasi berhasil - Deal Rp 5.000.000!"},
      {4999999, 0, "[DialogPenggusuranRumah] Uang tidak cukup untuk deal. Dibutuhkan Rp 5.000.000."},
  };
  for (const Case& c : cases) {
    money_->SetMoney(c.balance);
    // Both cases share one fixture, so the counter and the log are reset; otherwise the success of
    // the first case would carry over into the second.
    successes_ = 0;
    log().Clear();
    negotiation_->StartDialog();
    EXPECT_EQ(successes_, c.successes) << c.balance;
    EXPECT_TRUE(log().Contains(c.line)) << c.balance;
    EXPECT_EQ(money_->GetMoney(), c.balance) << "the check takes no money";
    TypeOut();
    Press();
    EXPECT_EQ(said_.sentences.back(), "|Sudah") << "the dialog goes on either way";
    // The second sentence must be finished as well, because a start during a running dialog is
    // refused and the next case would then never play.
    TypeOut();
    Press();
    EXPECT_TRUE(log().Contains("[DialogPenggusuranRumah] Dialog selesai."));
  }
}

TEST_F(NegotiationTest, ASecondStartIsRefusedWithItsCaller) {
  negotiation_->StartDialog();
  // The second argument names who asked for the start and is repeated in the log line, so a
  // refused start can be traced to its caller.
  negotiation_->StartDialogFromAsset(negotiation_->jsonFile, "Tap");
  EXPECT_TRUE(log().Contains("[DialogPenggusuranRumah] Dialog masih berjalan, tidak bisa start ulang. Caller: Tap"));
  EXPECT_EQ(said_.started, 1);
}

TEST_F(NegotiationTest, AnInactiveRunnerIsWokenToPlay) {
  object_->SetActive(false);
  // The starter sits on an object of its own, so it is still active while the runner's object is
  // not.
  GameObject* other = CreateGameObject("Negosiasi");
  auto* starter = other->AddComponent<DialogPenggusuranRumah>([&](DialogPenggusuranRumah& n) {
    n.dialogBehaviour = runner_;
    n.jsonFile = negotiation_->jsonFile;
  });
  // The runner is now off in two ways, through its inactive object and through its own disabled
  // flag. Undoing only one of them would leave it unable to type.
  runner_->SetEnabled(false);
  starter->StartDialog();
  EXPECT_TRUE(object_->activeSelf());
  EXPECT_TRUE(runner_->enabled());
  EXPECT_TRUE(runner_->IsCurrentSentenceTyping());
}

TEST_F(NegotiationTest, WithoutAMoneyManagerTheDealCannotGoOn) {
  // The step completes the removal before the deal looks for a manager. money_ must not be used
  // after this.
  Destroy(&money_->gameObject());
  Step(kFrame);
  negotiation_->StartDialog();
  EXPECT_TRUE(log().Contains("[DialogPenggusuranRumah] MoneyManager tidak ditemukan. Negosiasi tidak bisa lanjut."));
  EXPECT_EQ(successes_, 0);
}

TEST_F(NegotiationTest, AnUnloadableDialogEndsWhatItStarted) {
  int started = 0, finished = 0;
  Count(negotiation_->onDialogStarted, started);
  Count(negotiation_->onDialogFinished, finished);
  // The asset exists but has no nodes, so the start is raised first, then the load fails and the
  // finish follows. The null asset below is turned away earlier and raises neither.
  negotiation_->StartDialogFromAsset(Asset("{}"), "Tes");
  EXPECT_EQ(started, 1);
  EXPECT_EQ(finished, 1);
  EXPECT_FALSE(negotiation_->IsDialogRunning());
  negotiation_->StartDialogFromAsset(nullptr, "Tes");
  EXPECT_TRUE(log().Contains("[DialogPenggusuranRumah] Dialog asset is not assigned! Caller: Tes"));
  EXPECT_EQ(started, 1) << "a missing asset is refused before the start";
}

TEST_F(StartersTest, TheDemoStarterCallsItsTestFunctionAndTheLanguageChoiceSaysThereIsNone) {
  using palmgrove::Parlivox::Demo::Scripts::LanguageDropdown;
  using palmgrove::Parlivox::Demo::Scripts::TestDialogStarter;
  // This starter has no runner and the next has no graph. Each logs its own message and plays
  // nothing, which is why only "Coba" is announced at the end.
  CreateGameObject("Kosong")->AddComponent<TestDialogStarter>();
  CreateGameObject("TanpaGraf")->AddComponent<TestDialogStarter>([&](TestDialogStarter& s) { s._dialogBehaviour = runner_; });
  CreateGameObject("Demo")->AddComponent<TestDialogStarter>([&](TestDialogStarter& s) {
    s._dialogBehaviour = runner_;
    // The graph begins with the "Test" function, so the starter has to bind it before it starts
    // the dialog.
    s._dialogGraph = Graph(R"({"nodes":[{"id":"t","type":"external","functionName":"Test","childId":"s"},
                                        {"id":"s","type":"sentence","text":"Coba"}]})");
  });
  // The list begins with a real entry, so the check below shows that it is replaced and not just
  // added to.
  auto* dropdown = CreateGameObject("Bahasa")->AddComponent<Dropdown>([](Dropdown& d) { d.options = {"English"}; });
  CreateGameObject("Pilihan")->AddComponent<LanguageDropdown>([&](LanguageDropdown& l) { l._languageDropdown = dropdown; });
  // This one step starts all of the components; the test calls none of them itself.
  Step(kFrame);
  EXPECT_TRUE(log().Contains("DialogBehaviour belum di-assign di Inspector!"));
  EXPECT_TRUE(log().Contains("DialogNodeGraph belum di-assign di Inspector!"));
  EXPECT_TRUE(log().Contains("External function works!"));
  EXPECT_EQ(said_.sentences, std::vector<std::string>{"|Coba"});
  EXPECT_EQ(dropdown->options, std::vector<std::string>{"Localization not available"});
  EXPECT_FALSE(dropdown->interactable);
  EXPECT_TRUE(log().Contains("Localization package is not available. Language dropdown will not function."));
}

}  // namespace
