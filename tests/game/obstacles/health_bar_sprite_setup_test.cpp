// The health bar's setup on an obstacle put together by hand: the bar made on the first frame,
// the look reapplied on a second run, the one-shot switch, and the removal.

#include "game/obstacles/health_bar_sprite_setup.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/renderers.h"
#include "game/obstacles/health_bar_sprite.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Each test puts the setup component on a bare obstacle, lets frames run or calls the setup
// directly, and then judges the result from outside. Sprite looks up the bar's parts by child
// name, Roots counts the bars hanging on the obstacle, and the log counts tell a creation from an
// update. The first test changes the look of a living bar; the second goes through the switch and
// the removal.
class HealthBarSpriteSetupTest : public testing_support::RuntimeTest {
 protected:
  // Null comes back both for a missing child and for a child without a sprite renderer, so callers
  // assert before they read through the pointer.
  static const SpriteRenderer* Sprite(const GameObject& root, const char* name) {
    const Transform* child = root.transform().Find(name);
    return child ? child->gameObject().GetComponent<SpriteRenderer>() : nullptr;
  }
  // Looks at direct children only; a setup that built a second bar beside the first would give 2.
  static int Roots(const GameObject& obstacle) {
    int roots = 0;
    for (const Transform* child : obstacle.transform().children()) {
      roots += child->gameObject().name == HealthBarSpriteSetup::kRootName ? 1 : 0;
    }
    return roots;
  }
};

TEST_F(HealthBarSpriteSetupTest, TheFirstFrameMakesTheBarAndASecondRunOnlyReappliesTheLook) {
  GameObject* obstacle = CreateGameObject("Batu");
  auto* setup = obstacle->AddComponent<HealthBarSpriteSetup>();
  EXPECT_EQ(setup->GetHealthBar(), nullptr);
  Step();
  ASSERT_NE(setup->GetHealthBar(), nullptr);
  EXPECT_EQ(log().CountPart("[HealthBarSetup] Health bar created successfully!"), 1);
  // This reference is read again after the second run, which works because the update keeps the
  // same root object and only rewrites its values.
  const GameObject& root = *setup->root();
  EXPECT_EQ(root.transform().localPosition(), Vector3(0, 2, 0));
  const SpriteRenderer* back = Sprite(root, "Background");
  const SpriteRenderer* fill = Sprite(root, "Fill");
  ASSERT_NE(back, nullptr);
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(back->sortingOrder, 100);
  EXPECT_EQ(fill->sortingOrder, 101);
  EXPECT_EQ(back->transform().localScale(), Vector3(1, 0.1f, 1));
  EXPECT_EQ(fill->color, Color::green());

  setup->barSize = {2, 0.3f};
  setup->healthBarOffset = {0, 3, 0};
  setup->fullHealthColor = Color(0, 0, 1, 1);
  setup->SetupHealthBar();
  EXPECT_EQ(log().CountPart("[HealthBarSetup] Health bar already exists. Updating..."), 1);
  EXPECT_EQ(log().CountPart("[HealthBarSetup] Health bar created successfully!"), 1);
  EXPECT_EQ(Roots(*obstacle), 1) << "no second bar";
  EXPECT_EQ(root.transform().localPosition(), Vector3(0, 3, 0));
  EXPECT_EQ(fill->transform().localScale(), Vector3(2, 0.3f, 1));
  EXPECT_EQ(fill->color, Color(0, 0, 1, 1));
  EXPECT_FLOAT_EQ(setup->GetHealthBar()->barWidth, 2);
}

TEST_F(HealthBarSpriteSetupTest, TheSwitchRunsItOnceAndRemovalTakesTheBarAway) {
  GameObject* obstacle = CreateGameObject("PohonLiar");
  auto* setup = obstacle->AddComponent<HealthBarSpriteSetup>([](HealthBarSpriteSetup& s) { s.autoSetupOnStart = false; });
  StepFrames(2);
  EXPECT_EQ(setup->GetHealthBar(), nullptr) << "no bar without the automatic setup";
  setup->setupNow = true;
  // One frame would do to run the switch; the others would expose a repeat, whose "already exists"
  // line would raise the log count below to 2.
  StepFrames(3);
  EXPECT_FALSE(setup->setupNow);
  EXPECT_EQ(Roots(*obstacle), 1);
  EXPECT_EQ(log().CountPart("[HealthBarSetup]"), 1);

  setup->RemoveHealthBar();
  EXPECT_EQ(setup->GetHealthBar(), nullptr);
  EXPECT_EQ(log().CountPart("[HealthBarSetup] Health bar removed!"), 1);
  // The setup forgets the bar at once, but a frame passes before the obstacle's children are
  // counted, so that the destruction has taken effect.
  Step();
  EXPECT_EQ(Roots(*obstacle), 0);
  setup->RemoveHealthBar();  // nothing left to remove: nothing said
  EXPECT_EQ(log().CountPart("[HealthBarSetup] Health bar removed!"), 1);
}

}  // namespace
