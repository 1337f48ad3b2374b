// The car's light groups: the beam table, the state lights, and the blinkers on game time.

#include "game/vehicles/torvane_light_controller.h"

#include <gtest/gtest.h>

#include "engine/core/time.h"
#include "game/vehicles/torvane_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove::Torvane;
using torvane_testing::BuildCar;
using torvane_testing::CarRig;

// Each test gets a fresh car with all companions, since BuildCar() runs with default options, and
// the Step() in the constructor has already played one frame. Test bodies therefore start after
// the controller's first frame, with the beam off.
class TorvaneLightControllerTest : public testing_support::RuntimeTest {
 protected:
  TorvaneLightControllerTest() : rig(BuildCar()) { Step(); }
  TorvaneLightController& Lights() { return *rig.lights; }
  // Which of the two turn groups are lit after `seconds` more of game time.
  std::pair<bool, bool> TurnLampsAfter(double seconds) {
    // Moves time in 0.05 s frames, so a lamp's switch shows up to one frame late. The tests sample
    // well inside a half-second phase to stay clear of that edge. Calls add up: each one goes on
    // from where the last one stopped.
    RunFor(seconds, 0.05);
    return {rig.leftTurn->activeSelf(), rig.rightTurn->activeSelf()};
  }
  CarRig rig;
};

// The rig creates its lamps without switching them off, so a dark lamp here is the controller's
// doing.
TEST_F(TorvaneLightControllerTest, TheFirstFrameSwitchesEverythingButTheInteriorOff) {
  for (const GameObject* lamp : {rig.lowBeam, rig.highBeam, rig.lowSpot, rig.highSpot, rig.rear, rig.brake, rig.reverse,
                                 rig.handbrake, rig.leftTurn, rig.rightTurn}) {
    EXPECT_FALSE(lamp->activeSelf()) << lamp->name;
  }
  EXPECT_TRUE(rig.misc->activeSelf()) << "the engine runs, so the interior light is on";
  EXPECT_EQ(Lights().currentBeam, LightBeam::off);
}

TEST_F(TorvaneLightControllerTest, TheBeamTable) {
  struct Lamps {
    bool lowHead, lowSpot, rear, highHead, highSpot;
  };
  constexpr Lamps kOff{false, false, false, false, false};
  constexpr Lamps kLow{true, true, true, false, false};
  // High beam keeps the low headlights lit but swaps the low spotlights for the high ones.
  constexpr Lamps kHigh{true, false, true, true, true};
  struct Case {
    LightBeam from;
    bool highButton;
    LightBeam to;
    Lamps lamps;
  };
  const Case cases[] = {
      {LightBeam::off, false, LightBeam::low, kLow},  {LightBeam::off, true, LightBeam::high, kHigh},
      {LightBeam::low, false, LightBeam::off, kOff},  {LightBeam::low, true, LightBeam::high, kHigh},
      {LightBeam::high, false, LightBeam::off, kOff}, {LightBeam::high, true, LightBeam::off, kOff},
  };
  for (const Case& c : cases) {
    // Into the starting state by the messages themselves.
    if (Lights().currentBeam != LightBeam::off) Lights().OnHighBeamLight();
    if (Lights().currentBeam != LightBeam::off) Lights().OnHighBeamLight();
    if (c.from == LightBeam::low) Lights().OnLowBeamLight();
    if (c.from == LightBeam::high) Lights().OnHighBeamLight();
    ASSERT_EQ(Lights().currentBeam, c.from);
    if (c.highButton) {
      Lights().OnHighBeamLight();
    } else {
      Lights().OnLowBeamLight();
    }
    // Labels a failure with the case: the last digit is 1 for the high button, and the digits
    // before it are the starting beam's enum value.
    SCOPED_TRACE(static_cast<int>(c.from) * 10 + (c.highButton ? 1 : 0));
    EXPECT_EQ(Lights().currentBeam, c.to);
    EXPECT_EQ(rig.lowBeam->activeSelf(), c.lamps.lowHead);
    EXPECT_EQ(rig.lowSpot->activeSelf(), c.lamps.lowSpot);
    EXPECT_EQ(rig.rear->activeSelf(), c.lamps.rear);
    EXPECT_EQ(rig.highBeam->activeSelf(), c.lamps.highHead);
    EXPECT_EQ(rig.highSpot->activeSelf(), c.lamps.highSpot);
  }
}

TEST_F(TorvaneLightControllerTest, AllLightsOffLeavesTheInteriorAndARunningBlinker) {
  Lights().OnHighBeamLight();
  Lights().BrakeLightsOn();
  Lights().ReverseLightsOn();
  Lights().HandbrakeLightOn();
  Lights().OnLeftTurnSignal();
  Lights().AllLightsOff();
  for (const GameObject* lamp : {rig.lowBeam, rig.highBeam, rig.rear, rig.brake, rig.reverse, rig.handbrake}) {
    EXPECT_FALSE(lamp->activeSelf()) << lamp->name;
  }
  EXPECT_TRUE(rig.misc->activeSelf());
  EXPECT_TRUE(Lights().LeftTurnActive());
  // The signal is still active but its lamp has just been put out, so it stays dark until the
  // blinker's next lit phase.
  EXPECT_FALSE(rig.leftTurn->activeSelf());
  bool litAgain = false;
  // Thirty samples of 0.05 s cover 1.5 s, more than one full one-second blink. The call stands
  // left of the || so that it still runs, and time still moves, once litAgain is true.
  for (int i = 0; i < 30; ++i) litAgain = TurnLampsAfter(0.05).first || litAgain;
  EXPECT_TRUE(litAgain) << "the blinker goes on blinking";
  Lights().MiscLightsOff();
  EXPECT_FALSE(rig.misc->activeSelf());
}

TEST_F(TorvaneLightControllerTest, ATurnSignalBlinksHalfASecondOnAndOffUntilPressedAgain) {
  Lights().OnLeftTurnSignal();
  EXPECT_TRUE(Lights().LeftTurnActive());
  EXPECT_TRUE(rig.leftTurn->activeSelf()) << "on at once";
  // Samples fall at 0.25, 0.75 and 1.25 s after the press, the middle of the on, off and on
  // phases, which leaves a quarter second of margin on both sides.
  EXPECT_EQ(TurnLampsAfter(0.25), std::make_pair(true, false));
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(false, false)) << "off for the next half second";
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(true, false));

  // Left, then right: only the right blinks.
  Lights().OnRightTurnSignal();
  EXPECT_FALSE(Lights().LeftTurnActive());
  EXPECT_TRUE(Lights().RightTurnActive());
  // The right blinker starts its own cycle at the press, so the same three offsets apply again,
  // counted from there.
  EXPECT_EQ(TurnLampsAfter(0.25), std::make_pair(false, true));
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(false, false));
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(false, true));

  // The same side twice: nothing blinks.
  Lights().OnRightTurnSignal();
  EXPECT_FALSE(Lights().RightTurnActive());
  // Four samples 0.3 s apart span 1.2 s. A blinker still running would be lit in at least one of
  // them, as no dark phase lasts longer than half a second.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TurnLampsAfter(0.3), std::make_pair(false, false));
}

TEST_F(TorvaneLightControllerTest, TheHazardsBlinkBothSidesAndHoldOffTheTurnSignals) {
  Lights().OnLeftTurnSignal();
  Lights().OnHazardLights();
  EXPECT_TRUE(Lights().HazardLightsActive());
  EXPECT_FALSE(Lights().LeftTurnActive());
  EXPECT_EQ(TurnLampsAfter(0.25), std::make_pair(true, true));
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(false, false));

  Lights().OnRightTurnSignal();
  EXPECT_FALSE(Lights().RightTurnActive()) << "ignored while the hazards blink";
  // This sample is 1.25 s after the hazards began, in their second lit phase. Both lamps lit shows
  // that the ignored press neither stopped nor restarted the cycle.
  EXPECT_EQ(TurnLampsAfter(0.5), std::make_pair(true, true)) << "the hazards blink on";

  Lights().OnHazardLights();
  EXPECT_FALSE(Lights().HazardLightsActive());
  for (int i = 0; i < 4; ++i) EXPECT_EQ(TurnLampsAfter(0.3), std::make_pair(false, false));
  Lights().OnLeftTurnSignal();
  EXPECT_TRUE(Lights().LeftTurnActive()) << "the signals answer again";
}

TEST_F(TorvaneLightControllerTest, TheBlinkersWaitOnGameTime) {
  Lights().OnHazardLights();
  Step();
  // With the time scale at 0 the forty frames below add no game time, so the lamp must hold the
  // phase it was in.
  rt().time().timeScale = 0;
  for (int i = 0; i < 40; ++i) Step(0.05);
  EXPECT_TRUE(rig.leftTurn->activeSelf()) << "paused on";
  rt().time().timeScale = 1;
  // The 0.6 s carries the blinker past its half-second mark and into the dark phase, which shows
  // that it resumes rather than staying frozen.
  EXPECT_EQ(TurnLampsAfter(0.6), std::make_pair(false, false));
}

TEST_F(TorvaneLightControllerTest, EmptyEntriesAndGroupsAreSkipped) {
  // The empty entry comes first, so the real lamp lights only if the loop carries on past it.
  Lights().lowBeamHeadlights = {Ref<GameObject>(), rig.lowBeam};
  // The high headlight group still refers to this lamp after it is destroyed. The Step() gives the
  // destruction a frame to take effect before the beam is switched.
  Destroy(rig.highBeam);
  Step();
  Lights().highBeamSpotlights.clear();
  Lights().OnHighBeamLight();
  EXPECT_TRUE(rig.lowBeam->activeSelf());
  EXPECT_EQ(Lights().currentBeam, LightBeam::high);
}

}  // namespace
