// The floating health bar on the frame loop: hidden until the first hit, a pop-up without a
// pulse at the first hit, pulses at later ones, hidden again 5 s after the last, the fill's
// size and colour, the death fade, and following its obstacle facing the camera.

#include "game/obstacles/health_bar_sprite.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "game/content/health_bar_setup.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Twenty frames make a second, so the durations of the animations fall on whole frames: 0.1 s is
// two frames and 0.5 s is ten.
constexpr double kFrame = 0.05;

// The fixture gives each test a bar that has been initialised at 10 of 10 and has lived one frame,
// so it starts out hidden. Tests send health values with UpdateHealth, advance in steps of kFrame,
// and read the animation from the root's scale, while the width and colour of the health are read
// from the Fill child. The two scales are separate: the pop-up and the pulse act on the whole bar,
// the health only on the fill.
class HealthBarSpriteTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    GameObject* camera = CreateGameObject("Main Camera");
    camera->SetTag("MainCamera");
    camera->transform().SetPosition({0, 1.7f, -4});
    camera->AddComponent<Camera>();
    obstacle = CreateGameObject("Batu");
    bar = SetupHealthBar(*obstacle);
    bar->Initialize(&obstacle->transform(), 10, 10);
    Step(kFrame);  // the bar's first frame
  }

  // The x axis stands for the whole root scale; the fill's width lives on its own child and never
  // shows up here.
  float Scale() const { return bar->transform().localScale().x; }
  // Fill and Back look the child up on every call and need a living bar, which is why the death
  // test watches the object through a Ref once the fade may have ended.
  SpriteRenderer& Fill() const { return *bar->transform().Find("Fill")->gameObject().GetComponent<SpriteRenderer>(); }
  SpriteRenderer& Back() const {
    return *bar->transform().Find("Background")->gameObject().GetComponent<SpriteRenderer>();
  }
  void Frames(int count) { StepFrames(count, kFrame); }

  GameObject* obstacle = nullptr;
  HealthBarSprite* bar = nullptr;
};

// Channels are compared with a small tolerance because blended colours such as 0.857143 are
// rounded; alpha is included, so an unwanted fade fails too.
void ExpectColour(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-3f);
  EXPECT_NEAR(actual.g, expected.g, 1e-3f);
  EXPECT_NEAR(actual.b, expected.b, 1e-3f);
  EXPECT_NEAR(actual.a, expected.a, 1e-3f);
}

TEST_F(HealthBarSpriteTest, UntouchedItIsHiddenAndAtFullHealthItIsNeverShown) {
  EXPECT_EQ(Scale(), 0);
  EXPECT_FALSE(Fill().enabled());
  EXPECT_FALSE(Back().enabled());
  // The value is cut to the maximum, so 12 reads back as 10 and does not count as a hit.
  bar->UpdateHealth(12);  // above the maximum
  Frames(10);
  EXPECT_FLOAT_EQ(bar->GetCurrentHealth(), 10);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_EQ(Scale(), 0);
}

TEST_F(HealthBarSpriteTest, TheFirstHitPopsItUpWithoutAPulseAndTheNextOnePulsesIt) {
  bar->UpdateHealth(9);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_TRUE(Fill().enabled());
  EXPECT_TRUE(Back().enabled());
  EXPECT_LT(Scale(), 0.5f) << "it grows from nothing; a pulse would have jumped to 1.2";
  // The time of one frame is already counted when the animation starts, so after n frames it
  // stands at (n + 1) * 0.05 s: three frames give 0.2 s. There the scale is at its peak of 1.1,
  // before it settles to 1.
  Frames(3);  // 0.2 s into the pop-up
  EXPECT_NEAR(Scale(), 1.1f, 0.01f);
  Frames(5);
  EXPECT_FLOAT_EQ(Scale(), 1) << "settled at 0.4 s";

  bar->UpdateHealth(8);
  // The pulse jumps rather than eases: 1.2 is there at once, without a frame in between.
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
  Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 1.2f) << "for the first tenth of a second";
  Frames(1);
  EXPECT_FLOAT_EQ(Scale(), 1) << "and back for the second";
  Frames(3);
  EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(HealthBarSpriteTest, TheFillShrinksTowardItsLeftEndAndRunsFromGreenToRed) {
  struct Case {
    float max, health;
    float width;
    Color colour;
  };
  // The colour is pure red up to a fraction of 0.3 and blends to green above it by (fraction -
  // 0.3) / 0.7. For 9 of 10 that is 0.6 / 0.7 = 0.857 green and 0.143 red; for 6.5 of 10 it is one
  // half of each.
  const Case cases[] = {
      {10, 10, 1, Color::green()},           {10, 9, 0.9f, {0.142857f, 0.857143f, 0, 1}},
      {10, 6.5f, 0.65f, {0.5f, 0.5f, 0, 1}}, {10, 3, 0.3f, Color::red()},
      {10, 1, 0.1f, Color::red()},           {0, 0, 0, Color::red()},  // no maximum: an empty fill in the low colour
  };
  for (const Case& c : cases) {
    bar->SetMaxHealth(c.max);
    // No frame runs between this call and the checks, so the call itself has to redraw the fill.
    bar->Initialize(&obstacle->transform(), c.max, c.health);
    EXPECT_NEAR(Fill().transform().localScale().x, c.width, 1e-5f) << c.health << "/" << c.max;
    // Shifting the centre keeps the left end in place: at width 0.9 the centre is at -0.05 and
    // half the width is 0.45, so the left end stays at -0.5.
    EXPECT_NEAR(Fill().transform().localPosition().x, (1 - c.width) * -0.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Fill().transform().localScale().y, 0.1f) << "its height stays";
    ExpectColour(Fill().color, c.colour);
  }
}

TEST_F(HealthBarSpriteTest, FiveSecondsWithoutAHitHideItAndTheNextHitPopsItUpAgain) {
  bar->UpdateHealth(9);
  RunFor(4.9, kFrame);
  EXPECT_TRUE(bar->IsVisible());
  EXPECT_FLOAT_EQ(Scale(), 1);
  // Together with the 4.9 s before, this makes 5.05 s since the hit, just past the limit, so the
  // shrinking has only begun.
  RunFor(0.15, kFrame);
  EXPECT_FALSE(bar->IsVisible());
  EXPECT_GT(Scale(), 0) << "it shrinks over 0.3 s";
  EXPECT_LE(Scale(), 1.1f + 1e-3f);
  // A hit while it hides does not bring it back.
  bar->UpdateHealth(8);
  RunFor(0.3, kFrame);
  EXPECT_EQ(Scale(), 0);
  EXPECT_FALSE(Fill().enabled());
  EXPECT_FALSE(bar->IsVisible());
  // The hiding has finished by now, so this hit counts as a first one again and starts a new
  // pop-up.
  bar->UpdateHealth(7);
  EXPECT_TRUE(bar->IsVisible());
  RunFor(0.4, kFrame);
  EXPECT_FLOAT_EQ(Scale(), 1);
}

TEST_F(HealthBarSpriteTest, AtNoHealthItFadesAndShrinksForHalfASecondAndIsGone) {
  bar->UpdateHealth(5);
  // Longer than the 0.4 s pop-up, so the fade starts from a settled scale of 1.
  RunFor(0.5, kFrame);
  const Ref<GameObject> barObject(&bar->gameObject());
  bar->UpdateHealth(0);
  EXPECT_FLOAT_EQ(Fill().transform().localScale().x, 0);
  // Half of the 0.5 s fade leaves half of each value: 1 to 0.5 for the fill's alpha, 0.8 to 0.4
  // for the background's, 1 to 0.5 for the scale. One frame is worth a tenth of the fade, so the
  // tolerances stay below a single frame's change.
  Frames(4);  // 0.25 s into the fade
  EXPECT_NEAR(Fill().color.a, 0.5f, 0.06f);
  EXPECT_NEAR(Back().color.a, 0.4f, 0.05f);
  EXPECT_NEAR(Fill().color.r, 1, 1e-5f) << "red at no health; only the alpha fades";
  EXPECT_NEAR(Fill().color.g, 0, 1e-5f);
  EXPECT_NEAR(Scale(), 0.5f, 0.06f);
  Frames(6);
  EXPECT_FALSE(barObject);
}

TEST_F(HealthBarSpriteTest, ABarWithoutItsSpritesMakesThemAndStartsHidden) {
  GameObject* bare = CreateGameObject("HealthBar_Sprite");
  bare->transform().SetParent(&obstacle->transform(), false);
  auto* plain = bare->AddComponent<HealthBarSprite>();
  Step(kFrame);
  const Transform* back = bare->transform().Find("Background");
  const Transform* fill = bare->transform().Find("Fill");
  ASSERT_TRUE(back && fill);
  const auto* backSprite = back->gameObject().GetComponent<SpriteRenderer>();
  const auto* fillSprite = fill->gameObject().GetComponent<SpriteRenderer>();
  ExpectColour(backSprite->color, {0.2f, 0.2f, 0.2f, 0.8f});
  ExpectColour(fillSprite->color, Color::green());
  EXPECT_EQ(backSprite->sortingOrder, 0);
  EXPECT_EQ(fillSprite->sortingOrder, 1);
  EXPECT_FALSE(backSprite->enabled());
  EXPECT_EQ(bare->transform().localScale(), Vector3::zero());
  // The bar has scale zero while hidden, so the scale it grows back to must be the one it had
  // before it was hidden.
  EXPECT_EQ(plain->OriginalScale(), Vector3::one());
}

TEST_F(HealthBarSpriteTest, ABarInitialisedBeforeItMadeItsSpritesDrawsItsFillToTheHealth) {
  GameObject* bare = CreateGameObject("HealthBar_Sprite");
  bare->transform().SetParent(&obstacle->transform(), false);
  // Initialize runs before the Fill child exists, so the health has to be kept until the first
  // frame makes the sprites. At 4 of 10 the width is 0.4 and the green share (0.4 - 0.3) / 0.7 =
  // 1/7.
  bare->AddComponent<HealthBarSprite>()->Initialize(&obstacle->transform(), 10, 4);
  Step(kFrame);
  const Transform* fill = bare->transform().Find("Fill");
  ASSERT_NE(fill, nullptr);
  EXPECT_NEAR(fill->localScale().x, 0.4f, 1e-5f);
  ExpectColour(fill->gameObject().GetComponent<SpriteRenderer>()->color, {1 - 1 / 7.0f, 1 / 7.0f, 0, 1});
}

TEST_F(HealthBarSpriteTest, ItFollowsItsObstacleTwoMetresAboveItFacingAwayFromTheCamera) {
  obstacle->transform().SetPosition({3, 0, 2});
  // No hit was given, so the bar follows while hidden. The second of frames gives it time to
  // arrive.
  RunFor(1, kFrame);
  const Vector3 at = bar->transform().position();
  EXPECT_NEAR(Vector3::Distance(at, {3, 2, 2}), 0, 0.01f);
  const Vector3 fromCamera = (at - Camera::main()->transform().position()).normalized();
  EXPECT_GT(Vector3::Dot(bar->transform().forward(), fromCamera), 0.999f);
}

}  // namespace
