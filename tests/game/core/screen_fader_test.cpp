// The screen fader: its overlay, fades on game time with one callback, a fade replacing another,
// the instant black and clear screens, and taps passing through while it is clear.

#include "game/core/screen_fader.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::ScreenFader;

class ScreenFaderTest : public testing_support::RuntimeTest {
 protected:
  ScreenFader& MakeFader() {
    BuildScope build;
    return *CreateGameObject("Fader")->AddComponent<ScreenFader>();
  }
};

TEST_F(ScreenFaderTest, BuildsAClearOverlayAboveEveryInterface) {
  ScreenFader& fader = MakeFader();
  const Canvas* canvas = fader.gameObject().GetComponent<Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->sortingOrder, 9999);
  EXPECT_EQ(canvas->renderMode, CanvasRenderMode::ScreenSpaceOverlay);
  ASSERT_NE(fader.fadeImage(), nullptr);
  EXPECT_EQ(fader.fadeImage()->gameObject().name, "FadeImage");
  EXPECT_EQ(fader.fadeImage()->color, (Color{0, 0, 0, 1}));
  EXPECT_FLOAT_EQ(fader.alpha(), 0);
  EXPECT_FALSE(fader.canvasGroup()->interactable);
  // Clear, it lets every tap through; showing, it blocks them.
  EXPECT_FALSE(fader.canvasGroup()->blocksRaycasts);
  fader.SetAlpha(0.01f);
  EXPECT_TRUE(fader.canvasGroup()->blocksRaycasts);
  fader.SetAlpha(7);
  EXPECT_FLOAT_EQ(fader.alpha(), 1);
  fader.SetAlpha(-1);
  EXPECT_FLOAT_EQ(fader.alpha(), 0);
  EXPECT_FALSE(fader.canvasGroup()->blocksRaycasts);
  fader.SetFadeColor({1, 1, 1, 1});
  EXPECT_EQ(fader.fadeImage()->color, (Color{1, 1, 1, 1}));
}

TEST_F(ScreenFaderTest, FadeOutTakesTheDefaultSecondAndCallsBackOnce) {
  ScreenFader& fader = MakeFader();
  Step();
  fader.SetBlackScreen();
  int calls = 0;
  fader.FadeOut(std::nullopt, [&calls] { ++calls; });
  EXPECT_TRUE(fader.IsFading());
  // The call's own frame took the first step already.
  StepFrames(29);
  EXPECT_NEAR(fader.alpha(), 0.5f, 0.02f);
  EXPECT_EQ(calls, 0);
  StepFrames(29);
  EXPECT_TRUE(fader.IsFading());
  EXPECT_GT(fader.alpha(), 0);
  // A second has passed; the routine ends at its next frame.
  StepFrames(3);
  EXPECT_FALSE(fader.IsFading());
  EXPECT_FLOAT_EQ(fader.alpha(), 0);
  StepFrames(30);
  EXPECT_EQ(calls, 1);
}

TEST_F(ScreenFaderTest, AFadeStartedDuringAnotherReplacesItAndTheFirstCallbackNeverComes) {
  ScreenFader& fader = MakeFader();
  Step();
  fader.SetBlackScreen();
  int outCalls = 0, inCalls = 0;
  fader.FadeOut(1, [&outCalls] { ++outCalls; });
  RunFor(0.5);
  fader.FadeIn(1, [&inCalls] { ++inCalls; });
  // Its own start, 0, plus the first frame's share.
  EXPECT_LT(fader.alpha(), 0.05f);
  RunFor(1.1);
  EXPECT_FLOAT_EQ(fader.alpha(), 1);
  EXPECT_EQ(outCalls, 0);
  EXPECT_EQ(inCalls, 1);
}

TEST_F(ScreenFaderTest, BlackOrClearAtOnceStopsTheFadeWithoutItsCallback) {
  ScreenFader& fader = MakeFader();
  Step();
  int calls = 0;
  fader.FadeIn(2, [&calls] { ++calls; });
  RunFor(0.5);
  fader.SetBlackScreen();
  EXPECT_FALSE(fader.IsFading());
  EXPECT_FLOAT_EQ(fader.alpha(), 1);
  RunFor(2);
  EXPECT_FLOAT_EQ(fader.alpha(), 1);
  fader.FadeOut(2, [&calls] { ++calls; });
  RunFor(0.5);
  fader.SetClearScreen();
  EXPECT_FALSE(fader.IsFading());
  EXPECT_FLOAT_EQ(fader.alpha(), 0);
  RunFor(3);
  EXPECT_EQ(calls, 0);

  // No time: the end at once, and the callback.
  fader.FadeIn(0, [&calls] { ++calls; });
  EXPECT_FLOAT_EQ(fader.alpha(), 1);
  EXPECT_EQ(calls, 1);
}

}  // namespace
