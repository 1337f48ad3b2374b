// The HUD's fruit label: the stored count when enabled, and every change of it.

#include "game/vehicles/fruit_count_ui.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/ui/text.h"
#include "game/core/save_manager_prefs.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::FruitCountUI;
using palmgrove::SaveManagerPrefs;

// Builds a label with its counter component, changes the stored fruit count through
// SaveManagerPrefs and reads the label's text. No test runs a step: the text is already right when
// MakeLabel or a save returns, so the label follows changes at once rather than by polling each
// frame.
class FruitCountUITest : public testing_support::RuntimeTest {
 protected:
  FruitCountUI* MakeLabel(const std::function<void(FruitCountUI&)>& tune = {}) {
    BuildScope build;
    GameObject* go = CreateGameObject("FruitCountText");
    label = go->AddComponent<Text>();
    return go->AddComponent<FruitCountUI>([&](FruitCountUI& f) {
      f.countText = label;
      // Settings are applied while the component is being added, before it is enabled; set later,
      // refreshOnEnable would come too late to matter.
      if (tune) tune(f);
    });
  }
  Text* label = nullptr;
};

TEST_F(FruitCountUITest, WithNothingStoredTheLabelReadsZero) {
  MakeLabel();
  EXPECT_EQ(label->text, "Buah: 0");
}

TEST_F(FruitCountUITest, TheLabelShowsTheStoredCountAndFollowsEveryChange) {
  SaveManagerPrefs::SaveFruitCount(7);
  FruitCountUI* ui = MakeLabel([](FruitCountUI& f) { f.showDebug = true; });
  EXPECT_EQ(label->text, "Buah: 7");
  SaveManagerPrefs::SaveFruitCount(8);
  EXPECT_EQ(label->text, "Buah: 8");
  EXPECT_TRUE(log().Contains("[FruitCountUI] Update: 8"));

  // Switched off it stops listening; switched on again it catches up.
  ui->SetEnabled(false);
  // Saved while the component is off, so the label keeps the old 8 until enabling reads the store
  // again.
  SaveManagerPrefs::SaveFruitCount(0);
  EXPECT_EQ(label->text, "Buah: 8");
  ui->SetEnabled(true);
  EXPECT_EQ(label->text, "Buah: 0");
}

TEST_F(FruitCountUITest, AnOwnFormatAndNoRefreshOnEnable) {
  SaveManagerPrefs::SaveFruitCount(3);
  MakeLabel([](FruitCountUI& f) {
    f.format = "{0} tandan";
    f.refreshOnEnable = false;
  });
  EXPECT_EQ(label->text, "");
  SaveManagerPrefs::SaveFruitCount(1250);
  EXPECT_EQ(label->text, "1250 tandan");
  EXPECT_FALSE(log().ContainsPart("[FruitCountUI]")) << "quiet by default";
}

}  // namespace
