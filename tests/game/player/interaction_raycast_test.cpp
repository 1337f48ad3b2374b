/*
 * Checks what the player's view ray finds, which prompt it shows and when a tap uses the target.
 * Build places a usable well ahead and a sign with only a name to the right, so turning the body
 * picks the target. Each frame the ray refreshes the target and the label, and a tap then acts on
 * that target. Using something also needs hand mode, which the tests switch on by importing mode 4
 * after the first frame.
 */
#include "game/player/interaction_raycast.h"

#include <gtest/gtest.h>

#include "engine/physics/collider.h"
#include "game/player/player_mode_manager.h"
#include "game/player/player_rig.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::InteractableData;
using palmgrove::InteractionRaycast;
using palmgrove::PlayerModeManager;
using player_testing::BuildPlayerRig;
using player_testing::PlayerRig;

namespace {

// What the label shows for the well while it can be used: its name, then a smaller line with the
// hint.
const char* const kUsePrompt = "Sumur\n<size=80%>[Tap] Interaksi</size>";

class InteractionRaycastTest : public testing_support::RuntimeTest {
 protected:
  // The player looking along +z at a well 3 m ahead (something to use) and, to its right, a
  // sign (only named).
  void Build(bool withModes = true, bool debug = false) {
    r = BuildPlayerRig();
    BuildScope build;
    if (withModes) modes = CreateGameObject("Modes")->AddComponent<PlayerModeManager>();
    GameObject* labelObject = CreateGameObject("InteractionPrompt");
    // Starts with leftover text, so that an empty label later proves it was cleared and not merely
    // never written.
    label = labelObject->AddComponent<Text>([](Text& t) { t.text = "lama"; });
    well = Solid("Sumur", {0, 1.7f, 3});
    wellData = well->AddComponent<InteractableData>([this](InteractableData& d) {
      d.objectName = "Sumur";
      // A listener added this way makes the object usable. The counter tells how often it was
      // used.
      d.onInteract.AddPersistentListener([this] { ++uses; });
    });
    GameObject* sign = Solid("Papan", {3, 1.7f, 0});
    // The data may sit on a parent of the collider's object.
    GameObject* signRoot = CreateGameObject("PapanRoot");
    sign->transform().SetParent(&signRoot->transform());
    signRoot->AddComponent<InteractableData>([](InteractableData& d) { d.objectName = "Papan"; });
    ray = r.player->AddComponent<InteractionRaycast>([&](InteractionRaycast& i) {
      i.interactionText = label;
      // Every layer except layer 2 can be hit.
      i.interactionLayer = LayerMask(~LayerMask::Of(2).value);
      i.showDebug = debug;
    });
  }

  GameObject* Solid(const char* name, const Vector3& at) {
    GameObject* go = CreateGameObject(name);
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>();
    return go;
  }

  void Face(float yawDegrees) { r.player->transform().SetRotation(Quaternion::Euler(0, yawDegrees, 0)); }
  // Presses the on-screen button for one frame and releases it for one, so that the next call
  // counts as a new press.
  void TapScreen() {
    Input::Controls().SetButton("Tap", true);
    Step();
    Input::Controls().SetButton("Tap", false);
    Step();
  }

  PlayerRig r;
  PlayerModeManager* modes = nullptr;
  Text* label = nullptr;
  GameObject* well = nullptr;
  InteractableData* wellData = nullptr;
  InteractionRaycast* ray = nullptr;
  int uses = 0;
};

TEST_F(InteractionRaycastTest, InHandModeTheWellIsOfferedAndATapUsesItOnce) {
  Build();
  Step();
  modes->ImportMode(4);
  Step();
  EXPECT_EQ(ray->CurrentTarget(), wellData);
  EXPECT_EQ(label->text, kUsePrompt);
  TapScreen();
  EXPECT_EQ(uses, 1);
  StepFrames(5);
  EXPECT_EQ(uses, 1) << "a held button uses once";
  // In PC control the left mouse button feeds "Tap".
  rt().System<InputSystem>().QueueMouseButton(MouseButton::Left, true);
  Step();
  EXPECT_EQ(uses, 2);
  // No key uses an object.
  player_testing::Press(KeyCode::E);
  player_testing::Press(KeyCode::Return);
  // The mouse button has not been released since the second use, so the unchanged count also shows
  // that holding it does not repeat the use.
  StepFrames(2);
  EXPECT_EQ(uses, 2);
}

TEST_F(InteractionRaycastTest, OutsideHandModeTheWellShowsTheEmptyPromptAndATapDoesNothing) {
  Build();
  StepFrames(2);
  ASSERT_FALSE(modes->IsHandMode());
  EXPECT_EQ(ray->CurrentTarget(), wellData);
  EXPECT_EQ(label->text, "");
  TapScreen();
  EXPECT_EQ(uses, 0);
  // {0} stands for the object's name. The target stays the same here, so the label has to be
  // rebuilt each frame and not just when the target changes.
  ray->requireHandModeFormat = "{0} (pakai tangan)";
  Step();
  EXPECT_EQ(label->text, "Sumur (pakai tangan)");
}

TEST_F(InteractionRaycastTest, ANamedOnlyObjectShowsItsNameInEveryModeAndCannotBeUsed) {
  Build();
  Step();
  modes->ImportMode(4);
  // Turns the view from the well to the sign on the +x side. The ray hits the child's collider and
  // has to find the data on its parent.
  Face(90);
  Step();
  ASSERT_NE(ray->CurrentTarget(), nullptr);
  EXPECT_EQ(ray->CurrentTarget()->objectName, "Papan");
  EXPECT_EQ(label->text, "Papan");
  EXPECT_FALSE(ray->CurrentTarget()->CanInteract());
  ray->CurrentTarget()->onInteract.AddListener([this] { ++uses; });  // run-time listeners do not count
  TapScreen();
  EXPECT_EQ(uses, 0);
  modes->ImportMode(0);
  Step();
  EXPECT_EQ(label->text, "Papan");
}

TEST_F(InteractionRaycastTest, LookingAwayOrMovingOutOfReachClearsTheTargetAndPrompt) {
  Build();
  StepFrames(2);
  EXPECT_EQ(label->text, "") << "cleared on the first frame";
  modes->ImportMode(4);
  Step();
  ASSERT_EQ(label->text, kUsePrompt);
  Face(180);
  Step();
  EXPECT_EQ(ray->CurrentTarget(), nullptr);
  EXPECT_EQ(label->text, "");
  // Turned back first, so that only the distance can make the ray miss the well.
  Face(0);
  well->transform().SetPosition({0, 1.7f, 6});  // beyond 5 m
  Step();
  EXPECT_EQ(ray->CurrentTarget(), nullptr);
  TapScreen();
  EXPECT_EQ(uses, 0);
}

TEST_F(InteractionRaycastTest, ATargetDestroyedWhileLookedAtTakesItsPromptWithIt) {
  Build();
  Step();
  modes->ImportMode(4);
  Step();
  ASSERT_EQ(label->text, kUsePrompt);
  Destroy(well);
  StepFrames(2);
  EXPECT_EQ(ray->CurrentTarget(), nullptr);
  EXPECT_EQ(label->text, "");
}

TEST_F(InteractionRaycastTest, WithoutTheToolSelectorHandModeCountsAsOff) {
  // Without a mode manager the well is still found and named as the target, but nothing can be
  // used.
  Build(false);
  StepFrames(2);
  EXPECT_EQ(ray->CurrentTarget(), wellData);
  EXPECT_EQ(label->text, "");
  TapScreen();
  EXPECT_EQ(uses, 0);
}

TEST_F(InteractionRaycastTest, DebugLinesNameWhatIsLookedAtAndUsed) {
  Build(true, true);
  Step();
  modes->ImportMode(4);
  StepFrames(3);
  // The ray stays on the well for several frames, yet the line appears once, as it is written when
  // the target changes.
  EXPECT_EQ(log().Count("[InteractionRaycast] Menyorot: Sumur"), 1);
  TapScreen();
  EXPECT_TRUE(log().Contains("[InteractionRaycast] Interaksi dengan: Sumur"));
}

}  // namespace
