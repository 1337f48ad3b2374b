// Typing into the shop's seedling counter at the keyboard: while the field has focus the keys
// are the field's alone (a digit never also chooses a tool), and focusing the field selects its
// text, so that what is typed replaces it.

#include <gtest/gtest.h>

#include <string>

#include "engine/ui/widgets.h"
#include "game/economy/bibit_sawit_buy_ui.h"
#include "game/tools/spear_rig.h"

namespace {

using namespace farm_testing;

class TypingTest : public SpearTest {
 protected:
  // A key of the keyboard as the window delivers it: the press with the text it types, then
  // the release.
  void TypeKey(KeyCode key, const std::string& text) {
    Input().QueueKey(key, true);
    InputEvent typed;
    typed.type = InputEvent::Type::Text;
    typed.name = text;
    Input().Queue(typed);
    Step();
    Input().QueueKey(key, false);
    Step();
  }
  void OpenTheSeedlingCounter() {
    ClickOn("TokoButton");
    ClickOn("TabBibitButton");
    Step();
  }
  static InputField& Field() { return *GameObject::Find("JumlahBibitInput")->GetComponent<InputField>(); }
  static int Quantity() { return FindObjectOfType<BibitSawitBuyUI>()->jumlah(); }
};

TEST_F(TypingTest, DigitsTypedIntoTheCounterReplaceItsTextAndChooseNoTool) {
  ChooseMode(5);
  OpenTheSeedlingCounter();
  ASSERT_EQ(Field().text(), "1");
  ClickOn("JumlahBibitInput");
  EXPECT_TRUE(Field().allSelected());
  TypeKey(KeyCode::Alpha3, "3");
  EXPECT_EQ(Field().text(), "3");
  EXPECT_EQ(Quantity(), 3);
  EXPECT_TRUE(Modes().IsHandMode()) << "the 3 went to the field, not to the tool keys";

  // Focused again, the field's text is selected once more: "25" replaces it.
  TypeKey(KeyCode::Return, "");
  ClickOn("JumlahBibitInput");
  TypeKey(KeyCode::Alpha2, "2");
  TypeKey(KeyCode::Alpha5, "5");
  EXPECT_EQ(Field().text(), "25");
  EXPECT_EQ(Quantity(), 25);
  EXPECT_TRUE(Modes().IsHandMode());

  // Once editing ends, the keys are the game's again.
  TypeKey(KeyCode::Return, "");
  EXPECT_FALSE(Field().isFocused());
  ChooseMode(3);
  EXPECT_TRUE(Modes().IsRuncingMode());
}

TEST_F(TypingTest, ADigitTypedWhileCarryingABunchKeepsItOnTheSpear) {
  SpearABunch();
  OpenTheSeedlingCounter();
  ClickOn("JumlahBibitInput");
  TypeKey(KeyCode::Alpha1, "1");
  EXPECT_TRUE(spear->IsCarryingFruit());
  EXPECT_TRUE(Modes().IsRuncingMode());
  // A key held through the typing still counts for the field only, and closing the shop with the
  // field focused gives the keyboard back.
  Input().QueueKey(KeyCode::Alpha1, true);
  Step();
  EXPECT_TRUE(spear->IsCarryingFruit());
  ClickOn("TutupTokoButton");
  Input().QueueKey(KeyCode::Alpha1, false);
  Step();
  ChooseMode(1);
  EXPECT_FALSE(spear->IsCarryingFruit()) << "leaving the spear drops the bunch once the keys are the game's";
}

}  // namespace
