// The runner as a player meets it: sentences typed out and skipped with Space, answers picked,
// variables and functions on the way, and every way a dialog ends.

#include "game/dialog/dialog_behaviour.h"

#include <gtest/gtest.h>

#include "engine/audio/audio_clip.h"
#include "game/dialog/answer_node.h"
#include "game/player/dialog_camera_lock.h"
#include "tests/game/dialog/dialog_fixture.h"

using namespace engine;
using namespace palmgrove::Quillmoor;
using dialog_testing::kTwoSentences;

namespace {

// Adds nothing to the shared fixture. The tests read what the runner reported from said_ and reset
// it where a second dialog needs counts of its own.
class DialogBehaviourTest : public dialog_testing::DialogTest {};

TEST_F(DialogBehaviourTest, APressWhileTypingShowsAllThenADebouncedPressContinues) {
  // At 0.05 s a character, "Halo" takes about 0.2 s, so the first press surely lands while it is
  // being typed.
  runner_->_dialogCharDelay = 0.05f;
  runner_->StartDialog(Graph(kTwoSentences));
  Step(kFrame);
  ASSERT_TRUE(runner_->IsCurrentSentenceTyping());
  Press();
  Step(kFrame);
  Step(kFrame);
  ASSERT_EQ(said_.skipped, std::vector<std::string>{"Halo"}) << "the whole sentence at once";
  EXPECT_FALSE(runner_->IsCurrentSentenceTyping());
  Press();  // within 0.08 s of real time of the skip
  EXPECT_EQ(said_.sentences.size(), 1u) << "the press that skips never also continues";
  // Enough frames to leave the 0.08 s after the skip behind, so the next press counts again.
  StepFrames(6, kFrame);
  Press();
  ASSERT_EQ(said_.sentences.size(), 2u);
  EXPECT_EQ(said_.sentences[1], "Darto|Selamat siang");
}

// A sentence that typed out by itself is not reported as skipped and has no waiting time after it:
// the very next press continues. The four characters written are those of "Halo".
TEST_F(DialogBehaviourTest, AfterTypingOnePressContinuesAndTheLastEndsTheDialog) {
  runner_->StartDialog(Graph(kTwoSentences));
  TypeOut();
  EXPECT_EQ(said_.charsWritten, 4);
  EXPECT_TRUE(said_.skipped.empty());
  Press();
  EXPECT_EQ(said_.sentences.size(), 2u);
  TypeOut();
  EXPECT_TRUE(runner_->IsDialogStarted());
  EXPECT_TRUE(input().PointerHeldFreeBy(runner_)) << "the pointer is free while the dialog runs";
  Press();
  EXPECT_FALSE(runner_->IsDialogStarted());
  EXPECT_EQ(said_.started, 1);
  EXPECT_EQ(said_.finished, 1);
  EXPECT_FALSE(input().PointerHeldFreeBy(runner_)) << "and given back at the end";
}

// StartDialog writes the first character itself, before any frame passes, so the count is already
// 1 and then grows by one with each step.
TEST_F(DialogBehaviourTest, ACharacterDelayOfZeroTypesOneCharacterPerFrame) {
  runner_->StartDialog(Graph(kTwoSentences));
  EXPECT_EQ(said_.charsWritten, 1);
  Step(kFrame);
  EXPECT_EQ(said_.charsWritten, 2);
  Step(kFrame);
  EXPECT_EQ(said_.charsWritten, 3);
}

// The switch covers only presses during typing; once the sentence is complete, a press continues
// as usual.
TEST_F(DialogBehaviourTest, WithSkippingOffPressesWhileTypingAreIgnored) {
  runner_->SetIsCanSkippingText(false);
  runner_->_dialogCharDelay = 0.05f;
  runner_->StartDialog(Graph(kTwoSentences));
  Press();
  EXPECT_TRUE(said_.skipped.empty());
  EXPECT_EQ(said_.sentences.size(), 1u);
  TypeOut();
  Press();
  EXPECT_EQ(said_.sentences.size(), 2u);
}

// An empty key list means that no press is waited for, neither to skip nor to continue.
TEST_F(DialogBehaviourTest, WithoutKeysTheDialogPlaysThroughByItself) {
  runner_->SetNextSentenceKeyCodes(std::make_shared<DialogKeyList>());
  runner_->_dialogCharDelay = 0.05f;
  runner_->StartDialog(Graph(kTwoSentences));
  // Typed in full, the two sentences would take 4 x 0.05 + 13 x 0.05 = 0.85 s, so finishing within
  // 0.5 s shows that both were cut short.
  RunFor(0.5, kFrame);
  EXPECT_EQ(said_.skipped, (std::vector<std::string>{"Halo", "Selamat siang"})) << "each shown whole almost at once";
  EXPECT_EQ(said_.finished, 1);

  // Without skipping, each sentence types out and the dialog moves on right after it.
  said_ = {};
  runner_->SetIsCanSkippingText(false);
  runner_->StartDialog(Graph(kTwoSentences));
  // 0.15 s is less than the 0.2 s of "Halo", so the second sentence cannot have begun. The 2 s
  // that follow leave ample room for its 0.65 s.
  RunFor(0.15, kFrame);
  EXPECT_EQ(said_.sentences.size(), 1u) << "\"Halo\" takes 4 x 0.05 s";
  RunFor(2.0, kFrame);
  EXPECT_TRUE(said_.skipped.empty());
  EXPECT_EQ(said_.finished, 1);
}

// A press made while the runner is inactive is dropped, not kept for later; it takes a new press
// to continue.
TEST_F(DialogBehaviourTest, AnInactiveRunnerHoldsATypedSentence) {
  runner_->StartDialog(Graph(kTwoSentences));
  TypeOut();
  runner_->IsActive = false;
  Press();
  EXPECT_EQ(said_.sentences.size(), 1u);
  runner_->IsActive = true;
  Step(kFrame);
  EXPECT_EQ(said_.sentences.size(), 1u) << "becoming active is no press";
  Press();
  EXPECT_EQ(said_.sentences.size(), 2u);
}

// Within one frame Input::GetKeyDown gives the same answer to whoever asks, so the key that makes
// Starter begin the dialog is still down for the runner. The runner must leave that press out, or
// the first sentence would show whole at once.
TEST_F(DialogBehaviourTest, ThePressThatStartsADialogDoesNotSkipItsFirstSentence) {
  // A component that starts the dialog on Space, as the hand's tap starts one on the speaker.
  struct Starter : Behaviour {
    DialogBehaviour* runner = nullptr;
    std::shared_ptr<DialogNodeGraph> graph;
    void Update() override {
      if (Input::GetKeyDown(KeyCode::Space)) runner->StartDialog(graph);
    }
  };
  runner_->_dialogCharDelay = 0.05f;
  auto graph = Graph(kTwoSentences);
  CreateGameObject("Starter")->AddComponent<Starter>([&](Starter& s) {
    s.runner = runner_;
    s.graph = graph;
  });
  Step(kFrame);
  Press();
  ASSERT_EQ(said_.started, 1);
  TypeOut();
  EXPECT_TRUE(said_.skipped.empty());
  EXPECT_EQ(said_.charsWritten, 4);
}

// An answer without a child ends the list, even if later ones have children: "Nanti" leads
// somewhere but stands behind "Tidak", so only "Ya" is offered. Picks count from 0 within the
// answers shown.
TEST_F(DialogBehaviourTest, AnswersShowUpToTheFirstEmptyChildAndFollowThePick) {
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"q","type":"answer","answers":[{"text":"Ya","childId":"y"},{"text":"Tidak"},{"text":"Nanti","childId":"y"}]},
    {"id":"y","type":"sentence","text":"Baik"}]})"));
  ASSERT_EQ(said_.answerSets.size(), 1u);
  EXPECT_EQ(said_.answerSets[0], std::vector<std::string>{"Ya"});
  runner_->SetCurrentNodeAndHandleDialogGraph(0);
  EXPECT_EQ(said_.sentences, std::vector<std::string>{"|Baik"});
  TypeOut();
  Press();

  // The first dialog has already counted one finish, so the record is cleared for the count below
  // to mean the second dialog.
  said_ = {};
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"q","type":"answer","answers":[{"text":"Ya"},{"text":"Tidak","childId":"y"}]},
    {"id":"y","type":"sentence","text":"Baik"}]})"));
  EXPECT_EQ(said_.finished, 1) << "an empty first child shows nothing and ends at once";
}

// Only index 0 exists here. A wrong pick ends the dialog instead of leaving it open with nothing
// to choose.
TEST_F(DialogBehaviourTest, APickOutsideTheAnswersEndsTheDialog) {
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"q","type":"answer","answers":[{"text":"Ya","childId":"y"}]},{"id":"y","type":"sentence","text":"Baik"}]})"));
  runner_->SetCurrentNodeAndHandleDialogGraph(3);
  EXPECT_TRUE(log().Contains("Invalid answer index or no current answer node"));
  EXPECT_EQ(said_.finished, 1);
}

// First 10 >= 5 holds and leads to the sentence, where {uang} becomes 10. With the default changed
// to 1 the condition is false, and as the node names no child for that case the dialog ends.
TEST_F(DialogBehaviourTest, ConditionsBranchAndAnEmptyChosenBranchEndsTheDialog) {
  const char* json = R"({"variables":[{"name":"uang","type":"int","defaultValue":"10"}],"nodes":[
    {"id":"c","type":"condition","variableName":"uang","conditionType":">=","targetValue":"5","trueChildId":"kaya"},
    {"id":"kaya","type":"sentence","text":"Uangmu {uang}"}]})";
  runner_->StartDialog(Graph(json));
  EXPECT_EQ(said_.sentences, std::vector<std::string>{"|Uangmu 10"});
  EXPECT_TRUE(log().Contains("Variable condition 'uang' evaluated to TRUE"));
  EXPECT_TRUE(log().Contains("ProcessText called with null text or handler. Text: '', Handler null: False"))
      << "a sentence without a name, in a dialog with variables";

  // Replaces the four characters "10", quotes included, with "1" in a copy of the text.
  runner_->StartDialog(Graph(std::string(json).replace(std::string(json).find("\"10\""), 4, "\"1\"")));
  EXPECT_TRUE(log().Contains("No FALSE path connected for variable condition node"));
  EXPECT_FALSE(runner_->IsDialogStarted());
}

TEST_F(DialogBehaviourTest, FunctionNodesInARowRunInOneCallBeforeTheNextSentenceShows) {
  std::vector<std::string> calls;
  // Each function notes how many sentences had been shown when it ran, so the zeros expected below
  // prove that both came before the first one. No frame is stepped, so the whole chain runs inside
  // StartDialog, past the unbound "Tiga" as well.
  runner_->BindExternalFunction("Satu", [&] { calls.push_back("Satu:" + std::to_string(said_.sentences.size())); });
  runner_->BindExternalFunction("Dua", [&] { calls.push_back("Dua:" + std::to_string(said_.sentences.size())); });
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"a","type":"external","functionName":"Satu","childId":"b"},
    {"id":"b","type":"external","functionName":"Dua","childId":"c"},
    {"id":"c","type":"external","functionName":"Tiga","childId":"s"},
    {"id":"s","type":"sentence","text":"Sesudahnya"}]})"));
  EXPECT_EQ(calls, (std::vector<std::string>{"Satu:0", "Dua:0"}));
  EXPECT_TRUE(log().Contains("There is no function with name 'Tiga'")) << "and the dialog goes on";
  EXPECT_EQ(said_.sentences.size(), 1u);
}

// The end of a dialog removes what was bound while it ran, so a function bound during one dialog
// has to be bound again for the next.
TEST_F(DialogBehaviourTest, FunctionsBoundBeforeAStartStayAndThoseBoundDuringItGo) {
  runner_->BindExternalFunction("Sebelum", [] {});
  runner_->StartDialog(Graph(kTwoSentences));
  runner_->BindExternalFunction("Selama", [] {});
  TypeOut();
  Press();
  TypeOut();
  Press();
  ASSERT_FALSE(runner_->IsDialogStarted());
  EXPECT_TRUE(runner_->ExternalFunctionsHandler.HasExternalFunction("Sebelum"));
  EXPECT_FALSE(runner_->ExternalFunctionsHandler.HasExternalFunction("Selama"));
}

// The event comes with each start but carries the runner's maximum so far: 3 answers, then 1, are
// reported as 3 and 3.
TEST_F(DialogBehaviourTest, TheAnswerCountIsTheLargestSeenOnThisRunner) {
  std::vector<int> counts;
  runner_->MaxAmountOfAnswerButtonsCalculated.Add([&](int n) { counts.push_back(n); });
  runner_->StartDialog(Graph(R"({"nodes":[{"id":"q","type":"answer","answers":[{"text":"a"},{"text":"b"},{"text":"c"}]}]})"));
  runner_->StartDialog(Graph(R"({"nodes":[{"id":"q","type":"answer","answers":[{"text":"a"}]}]})"));
  EXPECT_EQ(counts, (std::vector<int>{3, 3}));
}

// The second start has to drop the first graph's handler, or "n" would still be known. Without a
// handler a modify node logs and passes on to its child, and {n} stays in the text as written, but
// a condition cannot choose and ends the dialog even though it has a true child.
TEST_F(DialogBehaviourTest, AGraphWithoutVariablesHasNoHandler) {
  runner_->StartDialog(Graph(R"({"variables":[{"name":"n","type":"int"}],"nodes":[{"id":"s","type":"sentence","text":"x"}]})"));
  ASSERT_NE(runner_->VariablesHandler(), nullptr);
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"m","type":"modify","variableName":"n","childId":"s"},{"id":"s","type":"sentence","text":"{n} tetap","childId":"c"},
    {"id":"c","type":"condition","variableName":"n","trueChildId":"s"}]})"));
  EXPECT_EQ(runner_->VariablesHandler(), nullptr);
  EXPECT_TRUE(log().Contains("Variables handler is null, cannot execute ModifyVariableNode"));
  EXPECT_EQ(said_.sentences.back(), "|{n} tetap");
  TypeOut();
  Press();
  EXPECT_TRUE(log().Contains("Variables handler is null, cannot evaluate VariableConditionNode"));
  EXPECT_FALSE(runner_->IsDialogStarted());
}

// Nodes a and b lead to each other and neither waits for the player, so following them would never
// return. The unbound function and the modify node without a handler both pass on to their child,
// which leaves the loop check to end the dialog.
TEST_F(DialogBehaviourTest, ALoopWithoutASentenceOrAnswerIsCut) {
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"s","type":"sentence","text":"mulai","childId":"a"},
    {"id":"a","type":"external","functionName":"x","childId":"b"},{"id":"b","type":"modify","childId":"a"}]})"));
  TypeOut();
  Press();
  EXPECT_TRUE(log().Contains("Dialog graph loops without a sentence or answer; the dialog ends"));
  EXPECT_FALSE(runner_->IsDialogStarted());
}

// --- mended faults ----------------------------------------------------------------------------

TEST_F(DialogBehaviourTest, AGraphWithoutNodesStartsAndEndsAtOnce) {
  // The lock listens to both events, so a start without its finish would leave it active. An empty
  // graph and a null one take different paths with different messages, yet each must raise both
  // events and the callback exactly once.
  auto* lock = object_->AddComponent<palmgrove::DialogCameraLock>();
  runner_->_onDialogStarted.AddPersistentListener([lock] { lock->OnDialogStarted(); });
  runner_->_onDialogFinished.AddPersistentListener([lock] { lock->OnDialogFinished(); });
  int callbacks = 0;
  runner_->StartDialog(std::make_shared<DialogNodeGraph>(), {}, [&](DialogVariablesHandler*) { ++callbacks; });
  EXPECT_TRUE(log().Contains("The list of nodes in the DialogNodeGraph is empty"));
  runner_->StartDialog(nullptr, {}, [&](DialogVariablesHandler*) { ++callbacks; });
  EXPECT_TRUE(log().Contains("Dialog Graph's node list is empty"));
  EXPECT_EQ(said_.started, 2);
  EXPECT_EQ(said_.finished, 2);
  EXPECT_EQ(callbacks, 2);
  EXPECT_FALSE(runner_->IsDialogStarted());
  EXPECT_FALSE(lock->IsDialogActive()) << "nothing is left holding the player";
  EXPECT_FALSE(input().PointerHeldFreeBy(runner_));
}

// The running dialog is closed completely, its callback first and its finished event second,
// before the new one reports its start. Listeners therefore never see two starts in a row.
TEST_F(DialogBehaviourTest, AStartDuringADialogEndsTheRunningOneFirst) {
  std::vector<std::string> order;
  runner_->_onDialogStarted.AddPersistentListener([&] { order.push_back("started"); });
  runner_->_onDialogFinished.AddPersistentListener([&] { order.push_back("finished"); });
  runner_->StartDialog(Graph(kTwoSentences), {}, [&](DialogVariablesHandler*) { order.push_back("first done"); });
  runner_->StartDialog(Graph(kTwoSentences), {}, [&](DialogVariablesHandler*) { order.push_back("second done"); });
  EXPECT_EQ(order, (std::vector<std::string>{"started", "first done", "finished", "started"}));
  EXPECT_TRUE(input().PointerHeldFreeBy(runner_));
  // One character from each start, since each writes its first at once. The old sentence must
  // write no more, or its characters would mix with the new ones.
  EXPECT_EQ(said_.charsWritten, 2) << "the first sentence stopped typing";
  TypeOut();
  Press();
  TypeOut();
  Press();
  EXPECT_EQ(order.back(), "finished");
  EXPECT_EQ(order[order.size() - 2], "second done");
  EXPECT_FALSE(input().PointerHeldFreeBy(runner_));
}

// The callback comes before the finished event, so a dialog can begin in the middle of the other
// one's end. The rest of that end must then be left out: it would raise the finished event, free
// the pointer and discard the callback that now belong to the new dialog.
TEST_F(DialogBehaviourTest, AFinishHandlerThatStartsTheNextDialogKeepsItsCallback) {
  const auto single = Graph(R"({"nodes":[{"id":"s","type":"sentence","text":"x"}]})");
  int secondDone = 0;
  runner_->StartDialog(single, {}, [&](DialogVariablesHandler*) {
    runner_->StartDialog(Graph(kTwoSentences), {}, [&](DialogVariablesHandler*) { ++secondDone; });
  });
  TypeOut();
  Press();
  ASSERT_TRUE(runner_->IsDialogStarted()) << "the next dialog runs";
  EXPECT_TRUE(input().PointerHeldFreeBy(runner_)) << "and keeps the pointer";
  EXPECT_EQ(said_.finished, 0) << "the next dialog's start took over the end";
  TypeOut();
  Press();
  TypeOut();
  Press();
  EXPECT_EQ(secondDone, 1);
  EXPECT_FALSE(runner_->IsDialogStarted());
}

// --- the typing sound ---------------------------------------------------------------------------

TEST_F(DialogBehaviourTest, TheTypingSoundFadesInWhileTypingAndOutAfter) {
  runner_->_typingSfx = AudioClip::Silent("ketik", 3);
  runner_->_dialogCharDelay = 0.1f;
  runner_->StartDialog(Graph(kTwoSentences));
  // Three frames of 0.01 s go past the 0.02 s fade-in, so the volume has reached its full value.
  StepFrames(3, 0.01);
  AudioSource* source = runner_->TypingSfxSource();
  ASSERT_NE(source, nullptr) << "one is added to the runner's object";
  EXPECT_TRUE(source->loop);
  EXPECT_EQ(source->spatialBlend, 0);
  EXPECT_TRUE(source->isPlaying());
  EXPECT_FLOAT_EQ(source->volume, 1.0f) << "full 0.02 s after typing began";
  TypeOut();
  // 0.03 s of the 0.06 s fade-out leaves half the volume. The four frames after it bring the total
  // to 0.07 s, past the end, where the source stops.
  Step(0.03);
  EXPECT_NEAR(source->volume, 0.5f, 0.01f) << "half way through the 0.06 s fade-out";
  StepFrames(4, 0.01);
  EXPECT_FALSE(source->isPlaying());
  // With no fade-out time the sound must stop inside the Disable call below, as no frame is
  // stepped before the check.
  runner_->_typingSfxFadeOutTime = 0;
  // Moves on to the second sentence, whose typing starts the same source again.
  Press();
  Step(0.01);
  EXPECT_TRUE(source->isPlaying());
  runner_->Disable();
  EXPECT_FALSE(source->isPlaying()) << "cut at once";
}

}  // namespace
