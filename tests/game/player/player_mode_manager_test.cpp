/*
 * Checks how the tool selector picks one of five modes and shows the matching hand object and slot
 * highlight. A mode can come from a digit key, an on-screen button, a saved number or a reset, and
 * each path ends in the same visible state, which Shown turns into a string such as "00100". Which
 * of the two input kinds counts depends on the live first-person controller, and without one the
 * keys do. Build leaves Start to the next frame, so tests step once before they look.
 */
#include "game/player/player_mode_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::FirstPersonController;
using palmgrove::PlayerModeManager;
using player_testing::BuildPlayerRig;
using player_testing::Press;
using player_testing::Release;
using player_testing::RigOptions;
using Mode = PlayerModeManager::PlayerMode;

namespace {

class PlayerModeManagerTest : public testing_support::RuntimeTest {
 protected:
  // The selector with its five hand objects and `slots` highlights; Start runs on the next frame.
  void Build(int slots = 5) {
    BuildScope build;
    for (std::size_t i = 0; i < hands.size(); ++i) hands[i] = CreateGameObject("Hand" + std::to_string(i));
    std::vector<Ref<GameObject>> highlights;
    for (int i = 0; i < slots; ++i) highlights.emplace_back(CreateGameObject("Selected" + std::to_string(i)));
    // The order of `hands` follows the modes, from axe to hand, so position i in the strings
    // belongs to mode number i.
    modes = CreateGameObject("Modes")->AddComponent<PlayerModeManager>([&](PlayerModeManager& m) {
      m.axeObject = hands[0];
      m.seedObject = hands[1];
      m.runcingObject = hands[2];
      m.wateringObject = hands[3];
      m.handObject = hands[4];
      m.uiSelectedObjects = highlights;
    });
    // The local list has the same name as the member, hence `this->`. The member keeps plain
    // pointers for reading the state later.
    for (const auto& h : highlights) this->highlights.push_back(h.get());
  }

  // Which hand objects and highlights are on, as "10000".
  std::string Shown(const std::vector<GameObject*>& objects) const {
    std::string s;
    // Every pointer is followed without a check, so a list with a destroyed object must not be
    // passed in.
    for (const GameObject* go : objects) s += go->activeSelf() ? '1' : '0';
    return s;
  }
  std::string Hands() const { return Shown({hands.begin(), hands.end()}); }

  void Tap(KeyCode key) {
    Press(key);
    // The mode changes on this frame. The release below gets its own frame, so the key is up again
    // before the next tap.
    Step();
    Release(key);
    Step();
  }
  void TapButton(const char* name) {
    Input::Controls().SetButton(name, true);
    Step();
    Input::Controls().SetButton(name, false);
    Step();
  }

  std::array<GameObject*, 5> hands{};
  std::vector<GameObject*> highlights;
  PlayerModeManager* modes = nullptr;
};

TEST_F(PlayerModeManagerTest, TheFirstFrameShowsTheAxeAndItsSlot) {
  Build();
  Step();
  EXPECT_EQ(PlayerModeManager::Instance(), modes);
  EXPECT_EQ(modes->CurrentMode(), Mode::Chop);
  EXPECT_EQ(Hands(), "10000");
  EXPECT_EQ(Shown(highlights), "10000");
  EXPECT_TRUE(modes->IsChopMode());
}

TEST_F(PlayerModeManagerTest, EachDigitKeyShowsItsToolAndSlot) {
  struct Case {
    KeyCode key;
    Mode mode;
    const char* shown;
    const char* name;
  };
  // The axe comes last because it is already active at the start, when its key would change
  // nothing and log nothing.
  const Case cases[] = {
      {KeyCode::Alpha2, Mode::Plant, "01000", "Plant"}, {KeyCode::Alpha3, Mode::Runcing, "00100", "Runcing"},
      {KeyCode::Alpha4, Mode::Siram, "00010", "Siram"}, {KeyCode::Alpha5, Mode::Hand, "00001", "Hand"},
      {KeyCode::Alpha1, Mode::Chop, "10000", "Chop"},
  };
  Build();
  Step();
  for (const Case& c : cases) {
    Tap(c.key);
    EXPECT_EQ(modes->CurrentMode(), c.mode) << c.name;
    EXPECT_EQ(Hands(), c.shown) << c.name;
    EXPECT_EQ(Shown(highlights), c.shown) << c.name;
    EXPECT_TRUE(log().Contains(std::string("[PlayerModeManager] Mode changed to: ") + c.name));
  }
  Tap(KeyCode::Alpha3);
  EXPECT_TRUE(modes->IsRuncingMode());
  EXPECT_TRUE(modes->IsHarvestMode());
  // Saved numbers count from 0, so the third tool is 2.
  EXPECT_EQ(modes->ExportCurrentMode(), 2);
}

TEST_F(PlayerModeManagerTest, TheEarlierModeWinsAndTheActiveModesKeyDoesNothing) {
  Build();
  Step();
  // Pressed in the order 4, 2 within one frame, so the result shows that the lower mode wins and
  // not the first key pressed.
  Press(KeyCode::Alpha4);
  Press(KeyCode::Alpha2);
  Step();
  EXPECT_EQ(modes->CurrentMode(), Mode::Plant);
  EXPECT_EQ(log().CountPart("Mode changed to"), 1);
  Release(KeyCode::Alpha4);
  Release(KeyCode::Alpha2);
  Step();
  // Emptied so that any line from tapping the active mode's key would be noticed.
  log().Clear();
  Tap(KeyCode::Alpha2);
  EXPECT_EQ(modes->CurrentMode(), Mode::Plant);
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(PlayerModeManagerTest, PcControlReadsOnlyTheKeysAndMobileOnlyTheScreenButtons) {
  RigOptions options;
  BuildPlayerRig(options);
  Build();
  Step();
  TapButton("Mode3");
  EXPECT_EQ(modes->CurrentMode(), Mode::Chop) << "screen buttons do nothing in PC control";
  Tap(KeyCode::Alpha3);
  EXPECT_EQ(modes->CurrentMode(), Mode::Runcing);

  // Switched on the live controller. From here the digit keys must be ignored and the Mode buttons
  // obeyed.
  FirstPersonController::Instance()->SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  Tap(KeyCode::Alpha5);
  EXPECT_EQ(modes->CurrentMode(), Mode::Runcing) << "digit keys do nothing in Mobile control";
  TapButton("Mode5");
  EXPECT_EQ(modes->CurrentMode(), Mode::Hand);
  TapButton("Mode1");
  EXPECT_EQ(modes->CurrentMode(), Mode::Chop);
}

TEST_F(PlayerModeManagerTest, WithoutAControllerTheKeysChoose) {
  Build();
  Step();
  Input::Controls().SetButton("Mode2", true);
  Step();
  EXPECT_EQ(modes->CurrentMode(), Mode::Chop);
  Tap(KeyCode::Alpha2);
  EXPECT_EQ(modes->CurrentMode(), Mode::Plant);
}

TEST_F(PlayerModeManagerTest, ImportedModesShowAtOnceAndAnUnknownValueIsTheAxe) {
  Build();
  Step();
  modes->ImportMode(3);
  EXPECT_EQ(modes->CurrentMode(), Mode::Siram);
  EXPECT_EQ(Hands(), "00010");
  EXPECT_TRUE(log().Contains("[PlayerModeManager] Mode restored from save: Siram"));
  // 5 is the first number past the last mode and -1 the one before the first. The other two are
  // far outside on either side.
  for (int bad : {7, -1, 5, INT32_MIN}) {
    // Moves away from the axe before each bad value, so that ending on the axe has to come from
    // the import itself.
    modes->ImportMode(3);
    modes->ImportMode(bad);
    EXPECT_EQ(modes->CurrentMode(), Mode::Chop) << bad;
    EXPECT_EQ(Hands(), "10000") << bad;
  }
  modes->ImportMode(0);
  // Four bad values and the ImportMode(0) above make five lines.
  EXPECT_EQ(log().Count("[PlayerModeManager] Mode restored from save: Chop"), 5) << "logged even when unchanged";
  modes->showDebug = false;
  log().Clear();
  // Takes in both kinds of message: an import and then a reset that really changes the mode, from
  // hand back to axe.
  modes->ImportMode(4);
  modes->ResetMode();
  EXPECT_TRUE(modes->IsChopMode());
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(PlayerModeManagerTest, ResetGoesBackToTheAxe) {
  Build();
  Step();
  Tap(KeyCode::Alpha4);
  modes->ResetMode();
  EXPECT_EQ(modes->CurrentMode(), Mode::Chop);
  EXPECT_EQ(Hands(), "10000");
  EXPECT_TRUE(log().Contains("[PlayerModeManager] Mode changed to: Chop"));
}

TEST_F(PlayerModeManagerTest, MissingHandsAndHighlightsAreSkipped) {
  Build(2);
  // Destroyed before the first frame, so the selector already starts without its second hand
  // object. Hands() is not used in this test because it would follow the pointer to it.
  Destroy(hands[1]);
  Step();
  Tap(KeyCode::Alpha3);
  EXPECT_EQ(modes->CurrentMode(), Mode::Runcing);
  EXPECT_EQ(Shown(highlights), "00") << "both highlights off for the third slot";
  // Mode 2 has lost its hand object but still becomes active and lights its own slot.
  Tap(KeyCode::Alpha2);
  EXPECT_TRUE(modes->IsPlantMode());
  EXPECT_EQ(Shown(highlights), "01");
}

TEST_F(PlayerModeManagerTest, ASecondSelectorRemovesItselfAndTheFirstStays) {
  Build();
  GameObject* copy = CreateGameObject("Modes (copy)");
  copy->AddComponent<PlayerModeManager>();
  Step();
  EXPECT_EQ(PlayerModeManager::Instance(), modes);
  EXPECT_EQ(GameObject::Find("Modes (copy)"), nullptr);
  // Removes the component itself, after which Instance() must not keep pointing at it.
  Destroy(modes);
  Step();
  EXPECT_EQ(PlayerModeManager::Instance(), nullptr);
}

}  // namespace
