// The dialog on screen: the name-prefixed sentence revealed character by character, the
// portrait, and the answer buttons a player clicks by name.

#include "game/dialog/dialog_displayer.h"

#include <gtest/gtest.h>

#include "engine/ui/canvas.h"
#include "engine/ui/pointer.h"
#include "game/dialog/answer_node.h"
#include "game/dialog/sentence_node.h"
#include "tests/game/dialog/dialog_fixture.h"

using namespace engine;
using namespace palmgrove::Quillmoor;
using dialog_testing::kTwoSentences;

namespace {

// Builds a canvas holding a label, a portrait and both panels, and puts the displayer on the same
// object as the runner. A test then drives the runner alone and reads the result from the label,
// the portrait and the buttons.
class DialogDisplayerTest : public dialog_testing::DialogTest {
 protected:
  DialogDisplayerTest() {
    GameObject* canvas = CreateGameObject("DialogCanvas");
    canvas->AddComponent<Canvas>();
    GameObject* textObject = CreateGameObject("DialogText");
    textObject->transform().SetParent(&canvas->transform(), false);
    label_ = textObject->AddComponent<Text>();
    GameObject* portraitObject = CreateGameObject("DialogPortrait");
    portraitObject->transform().SetParent(&canvas->transform(), false);
    portrait_ = portraitObject->AddComponent<Image>();
    sentence_ = canvas->AddComponent<SentencePanel>([&](SentencePanel& p) {
      p._dialogText = label_;
      p._dialogCharacterImage = portrait_;
    });
    // The panel names its buttons from this prefix and a number that starts at 1, while its index
    // starts at 0: index 0 is "Jawaban1", index 1 is "Jawaban2".
    answers_ = canvas->AddComponent<AnswerPanel>([](AnswerPanel& p) {
      p.buttonNamePrefix = "Jawaban";
      p._answerButtonPrefab = Template{"Tombol", [](GameObject& root) {
                                         root.AddComponent<Button>();
                                         GameObject* caption = CreateGameObject("Label");
                                         caption->transform().SetParent(&root.transform(), false);
                                         caption->AddComponent<Text>();
                                       }};
    });
    // The displayer is given pointers to both panels, so they must be created before it.
    displayer_ = object_->AddComponent<DialogDisplayer>([&](DialogDisplayer& d) {
      d._dialogBehaviour = runner_;
      d._dialogSentencePanel = sentence_;
      d._dialogAnswerPanel = answers_;
    });
    Step();
  }
  // The label's text holds the full sentence from the start; the visible text is only the part
  // revealed so far.
  std::string Shown() const { return label_->VisibleText(); }
  // A button that cannot be found gives a marker text instead of a null pointer, so a test can
  // check for a missing button with the same comparison as for a caption.
  static std::string Caption(const char* button) {
    GameObject* go = GameObject::Find(button);
    return go ? go->GetComponentInChildren<Text>()->text : "(tidak tampil)";
  }

  Text* label_ = nullptr;
  Image* portrait_ = nullptr;
  SentencePanel* sentence_ = nullptr;
  AnswerPanel* answers_ = nullptr;
  DialogDisplayer* displayer_ = nullptr;
};

TEST_F(DialogDisplayerTest, ASixCharacterNameShowsNineCharactersAtOnceThenOnePerCharacter) {
  runner_->_dialogCharDelay = 0.05f;
  runner_->StartDialog(Graph(R"({"nodes":[{"id":"s","type":"sentence","characterName":"Darto!","text":"Selamat"}]})"));
  EXPECT_EQ(label_->text, "Darto! : Selamat");
  // Six letters of "Darto!" plus the three characters of " : " make 9. The first reveal therefore
  // shows 10 characters, the prefix and one "S".
  EXPECT_EQ(sentence_->NamePrefixLength(), 9);
  EXPECT_EQ(Shown(), "Darto! : S") << "the prefix and the first typed character";
  // 0.07 s is longer than one delay of 0.05 s but shorter than two, so exactly one more character
  // appears.
  RunFor(0.07, kFrame);
  EXPECT_EQ(Shown(), "Darto! : Se");
  Press();
  Step(kFrame);
  Step(kFrame);
  EXPECT_EQ(Shown(), "Darto! : Selamat") << "a skip shows the whole label, name included";
}

TEST_F(DialogDisplayerTest, AnEmptyNameShowsOnlyTheTextFromItsFirstCharacter) {
  runner_->StartDialog(Graph(R"({"nodes":[{"id":"s","type":"sentence","text":"Sepi"}]})"));
  EXPECT_EQ(label_->text, "Sepi");
  EXPECT_EQ(Shown(), "S");
}

TEST_F(DialogDisplayerTest, APortraitShowsOnlyForSentencesThatHaveOne) {
  auto graph = Graph(kTwoSentences);
  auto first = std::static_pointer_cast<SentenceNode>(graph->NodesList[0]);
  first->_sentence.CharacterSprite = std::make_shared<Sprite>(Sprite{"Portraits/Nenek", {}});
  // Starting from a transparent portrait proves that showing the sentence is what raises the
  // alpha.
  portrait_->color.a = 0;
  runner_->StartDialog(graph);
  EXPECT_GE(portrait_->color.a, 1.0f);
  EXPECT_EQ(portrait_->sprite, "Portraits/Nenek");
  // The sentence has to be typed out first: a press during typing only completes the text and does
  // not move to the next sentence.
  TypeOut();
  Press();
  EXPECT_EQ(portrait_->color.a, 0.0f) << "the next sentence has none";
}

TEST_F(DialogDisplayerTest, ButtonsAreClickedByNameAndFollowedByTheNextNode) {
  runner_->StartDialog(Graph(R"({"variables":[{"name":"harga","type":"int","defaultValue":"5"}],"nodes":[
    {"id":"q1","type":"answer","answers":[{"text":"Tawar {harga} juta","childId":"q2"},{"text":"Pergi","childId":"s"}]},
    {"id":"q2","type":"answer","answers":[{"text":"Setuju","childId":"s"}]},
    {"id":"s","type":"sentence","text":"Selesai"}]})"));
  EXPECT_EQ(answers_->GetButtonCount(), 2);
  EXPECT_EQ(Caption("Jawaban1"), "Tawar 5 juta") << "the answer as the runner filled it";
  EXPECT_EQ(Caption("Jawaban2"), "Pergi");
  // The first answer of q1 leads to q2, so the click puts one answer set directly after another
  // with no sentence between them.
  ASSERT_TRUE(ClickObjectByName("Jawaban1"));
  EXPECT_EQ(Caption("Jawaban1"), "Setuju") << "an answer node right after another shows its own buttons";
  EXPECT_EQ(Caption("Jawaban2"), "(tidak tampil)");
  ASSERT_TRUE(ClickObjectByName("Jawaban1"));
  EXPECT_EQ(Caption("Jawaban1"), "(tidak tampil)");
  EXPECT_EQ(label_->text, "Selesai");
  // Button 0 was set up twice, for q1 and for q2. If the old listener stayed, the count would be 2
  // and one click would follow two answers. The button is still reachable by index here although
  // it is no longer found by name.
  EXPECT_EQ(answers_->GetButtonByIndex(0)->onClick.GetRuntimeListenerCount(), 1) << "one listener per set-up";
}

TEST_F(DialogDisplayerTest, AnAnswerBeyondTheBuiltButtonsIsIgnored) {
  runner_->StartDialog(Graph(R"({"nodes":[
    {"id":"q","type":"answer","answers":[{"text":"a","childId":"s"},{"text":"b","childId":"s"}]},
    {"id":"s","type":"sentence","text":"x"}]})"));
  // The start has already built two buttons. Cutting them to one and then entering the same node
  // again leaves answer "b", at index 1, without a button.
  answers_->SetUpButtons(1);  // fewer buttons than answers
  runner_->SetCurrentNodeAndHandleDialogGraph(std::shared_ptr<Node>(runner_->CurrentAnswerNode()));
  EXPECT_EQ(Caption("Jawaban1"), "a");
  EXPECT_EQ(answers_->GetButtonByIndex(1), nullptr);
  EXPECT_EQ(answers_->GetButtonTextByIndex(-1), nullptr);
}

TEST_F(DialogDisplayerTest, ATimelineSentenceShowsWhole) {
  auto graph = Graph(kTwoSentences);
  // The sentence is handed straight to the runner without starting a dialog, and the label is full
  // at once, with no typing steps.
  runner_->PerformSentenceNode(std::static_pointer_cast<SentenceNode>(graph->NodesList[1]), 0.3f);
  EXPECT_EQ(Shown(), "Darto : Selamat siang");
}

TEST_F(DialogDisplayerTest, ADisabledDisplayerNoLongerFollowsItsRunner) {
  displayer_->SetEnabled(false);
  runner_->StartDialog(Graph(kTwoSentences));
  EXPECT_EQ(label_->text, "");
  // The first sentence was announced while the displayer was off, so the label stays empty until
  // the runner moves on. The runner itself kept playing, which is why the press reaches the second
  // sentence.
  displayer_->SetEnabled(true);
  TypeOut();
  Press();
  EXPECT_EQ(label_->text, "Darto : Selamat siang");
}

}  // namespace
