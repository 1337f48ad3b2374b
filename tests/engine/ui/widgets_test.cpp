/*
 * Tests buttons, sliders, dropdowns, input fields, rects and text. Clicks and typing go through
 * the input system as scripted or queued events that take effect when frames are stepped, so focus
 * and key rules are tested along the path input takes in the game. Slider and dropdown values are
 * set directly, and listeners record what was announced. An input field is clicked first, because
 * typing goes to the focused field.
 */
#include "engine/ui/widgets.h"

#include <gtest/gtest.h>

#include "engine/input/input_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class WidgetsTest : public testing_support::RuntimeTest {
 protected:
  GameObject* canvas = CreateGameObject("Canvas");
  GameObject* Child(const char* name) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetParent(&canvas->transform(), false);
    return go;
  }
  // The event names the object to click and is handled within the Step, so its effects can be
  // checked on return.
  void Click(const char* name) {
    std::vector<TimedInputEvent> events(1);
    events[0].time = 0;
    events[0].event.type = InputEvent::Type::Click;
    events[0].event.name = name;
    rt().System<InputSystem>().AddScript(events);
    Step();
  }
};

TEST_F(WidgetsTest, AScriptedClickFollowsThePointersRule) {
  canvas->AddComponent<Canvas>();
  auto* button = Child("BeliButton")->AddComponent<Button>();
  int wired = 0, code = 0;
  button->onClick.AddPersistentListener([&] { ++wired; });
  button->onClick.AddListener([&] { ++code; });
  Click("BeliButton");
  EXPECT_EQ(wired, 1);
  EXPECT_EQ(code, 1);
  // The button is blocked by its own flag, by being inactive and by the group above it, and each
  // block is lifted before the next so that it is tested alone.
  button->interactable = false;
  Click("BeliButton");
  button->interactable = true;
  button->gameObject().SetActive(false);
  Click("BeliButton");
  button->gameObject().SetActive(true);
  auto* group = canvas->AddComponent<CanvasGroup>();
  group->interactable = false;
  Click("BeliButton");
  EXPECT_EQ(wired, 1);
  // Listeners added with AddListener are not counted here.
  EXPECT_EQ(button->onClick.GetPersistentEventCount(), 1);
  EXPECT_TRUE(log().Contains("[Input] Nothing to click named 'BeliButton'"));
}

TEST_F(WidgetsTest, ValuesClampAndNotifyUnlessSetWithoutNotify) {
  auto* slider = Child("Slider")->AddComponent<Slider>();
  slider->minValue = 0;
  slider->maxValue = 10;
  slider->wholeNumbers = true;
  std::vector<float> seen;
  slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
  // 3.6 rounds to 4 and 40 is cut to 10 before the listener hears of them; the silent 2 changes
  // the value alone.
  slider->SetValue(3.6f);
  slider->SetValue(40);
  slider->SetValueWithoutNotify(2);
  EXPECT_EQ(seen, (std::vector<float>{4, 10}));
  EXPECT_FLOAT_EQ(slider->value(), 2);

  auto* dropdown = Child("Dropdown")->AddComponent<Dropdown>();
  dropdown->AddOptions({"Sangat Rendah", "Rendah", "Sedang"});
  int chosen = -1;
  dropdown->onValueChanged.AddListener([&](int v) { chosen = v; });
  // Three options make 2 the last index, and the listener gets the clamped value.
  dropdown->SetValue(9);
  EXPECT_EQ(dropdown->value(), 2);
  EXPECT_EQ(chosen, 2);
}

TEST_F(WidgetsTest, InputFieldsAcceptTypingWithinTheirLimit) {
  auto* field = Child("Jumlah")->AddComponent<InputField>();
  field->characterLimit = 3;
  field->contentType = ContentType::IntegerNumber;
  std::string ended;
  field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
  Click("Jumlah");
  EXPECT_TRUE(field->isFocused());
  std::vector<TimedInputEvent> events(2);
  events[0].event.type = InputEvent::Type::Text;
  // The letter is dropped without using up the limit, so 1, 2 and 3 fill it and 4 finds no room.
  events[0].event.name = "12a34";
  events[1].time = 0.05;
  events[1].event.type = InputEvent::Type::KeyDown;
  events[1].event.key = KeyCode::Return;
  rt().System<InputSystem>().AddScript(events);
  RunFor(0.1);
  EXPECT_EQ(field->text(), "123");
  EXPECT_EQ(ended, "123");
  EXPECT_FALSE(field->isFocused());
}

// Focusing selects the text, so the first key replaces it; a focused field has the keyboard
// to itself, and a field hidden while focused gives it back.
TEST_F(WidgetsTest, AFocusedFieldSelectsItsTextAndKeepsTheKeysToItself) {
  auto* field = Child("Jumlah")->AddComponent<InputField>();
  field->SetText("15");
  InputSystem& input = rt().System<InputSystem>();
  auto key = [&](KeyCode k, bool down) {
    input.QueueKey(k, down);
    Step();
  };
  Click("Jumlah");
  EXPECT_TRUE(field->allSelected());
  key(KeyCode::Backspace, true);
  key(KeyCode::Backspace, false);
  EXPECT_EQ(field->text(), "") << "the selection goes at once";

  field->SetText("15");
  // Ending the edit first makes the next click a new focus, which selects the text again.
  field->EndEdit();
  Click("Jumlah");
  // Key and text are queued for the same frame, as typing one letter gives both; the field takes
  // the text and the game must not see the key.
  input.QueueKey(KeyCode::W, true);
  InputEvent typed;
  typed.type = InputEvent::Type::Text;
  typed.name = "w";
  input.Queue(typed);
  Step();
  EXPECT_EQ(field->text(), "w");
  EXPECT_FALSE(input.GetKey(KeyCode::W));
  EXPECT_FALSE(input.anyKeyDown());
  key(KeyCode::W, false);
  EXPECT_FALSE(input.GetKeyUp(KeyCode::W)) << "a key the game never saw go down does not come up";

  field->gameObject().SetActive(false);
  EXPECT_FALSE(field->isFocused());
  key(KeyCode::W, true);
  EXPECT_TRUE(input.GetKeyDown(KeyCode::W)) << "the keyboard is the game's again";
}

TEST_F(WidgetsTest, RectsFollowAnchorsPivotsAndTheCanvas) {
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<UiRect>();
  auto* panel = Child("Panel")->AddComponent<UiRect>();
  panel->Stretch();
  GameObject* label = CreateGameObject("Label");
  label->transform().SetParent(&panel->transform(), false);
  auto* rect = label->AddComponent<UiRect>();
  rect->anchorMin = rect->anchorMax = {1, 1};
  rect->pivot = {1, 1};
  rect->anchoredPosition = {-10, -10};
  rect->sizeDelta = {200, 40};
  const auto area = rect->WorldArea();
  // The canvas is 1280 by 720 and the panel fills it. Anchor and pivot put the label's top right
  // corner 10 inside the panel's, at (1270, 710), and the area gives the lower left corner, (1070,
  // 670).
  EXPECT_FLOAT_EQ(area.x, 1280 - 10 - 200);
  EXPECT_FLOAT_EQ(area.y, 720 - 10 - 40);
  EXPECT_FLOAT_EQ(area.width, 200);
  Text t;
  t.text = "Buah: <size=80%>3</size>";
  EXPECT_EQ(t.PlainText(), "Buah: 3");
  // The limit applies to the text without its markup.
  t.maxVisibleCharacters = 4;
  EXPECT_EQ(t.VisibleText(), "Buah");
}

}  // namespace
