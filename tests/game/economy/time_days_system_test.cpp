// The day clock: play time counted on game time into days of 30 minutes, shown on the HUD, a
// new day setting the day mission and queueing a statistics upload once, the clock stored every
// 30 s of play, on pause, at exit and when switched off, and kept exact over hundreds of hours.

#include "game/economy/time_days_system.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/prefs/player_prefs.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/missions.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/missions/mission_manager.h"
#include "game/tools/farm_rig.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::MissionManager;
using palmgrove::SaveManagerPrefs;
using palmgrove::SecurePrefs;
using palmgrove::TimeDaysSystem;
using testing_support::RecordingStatsClient;

constexpr const char* kDayMission = "mission_capai_day_5";
constexpr double kHour = 3600;

double StoredPlaytime() {
  double seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  return seconds;
}

int StoredDay() {
  double seconds = -1;
  int day = -1;
  SaveManagerPrefs::LoadDaySystem(seconds, day);
  return day;
}

// A clock with its label and fill, the game's missions and a recording statistics client.
class TimeDaysSystemTest : public testing_support::RuntimeTest {
 protected:
  TimeDaysSystem& MakeClock(const std::function<void(TimeDaysSystem&)>& tune = {}) {
    BuildScope build;
    client = CreateGameObject("UserStatsSyncClient")->AddComponent<RecordingStatsClient>();
    missions = CreateGameObject("MissionManager")->AddComponent<MissionManager>([](MissionManager& m) {
      m.daftarMisi = palmgrove::GameMissions();
    });
    label = CreateGameObject("DayText")->AddComponent<Text>();
    fill = CreateGameObject("DayProgressFill")->AddComponent<Image>([](Image& i) { i.type = ImageType::Filled; });
    clock = CreateGameObject("TimeDaysSystem")->AddComponent<TimeDaysSystem>([&](TimeDaysSystem& t) {
      t.dayText = label;
      t.dayProgressFillImage = fill;
      t.showDebug = true;
      if (tune) tune(t);
    });
    return *clock;
  }
  int DayMissionUpdates() const { return dayMissionUpdates; }
  void CountDayMissionUpdates() {
    missions->OnMissionProgressChanged.Add([this](const std::string& id) { dayMissionUpdates += id == kDayMission; });
  }

  RecordingStatsClient* client = nullptr;
  MissionManager* missions = nullptr;
  Text* label = nullptr;
  Image* fill = nullptr;
  TimeDaysSystem* clock = nullptr;
  int dayMissionUpdates = 0;
};

TEST_F(TimeDaysSystemTest, ADayOfAHundredthOfAMinuteLastsOneSecond) {
  MakeClock([](TimeDaysSystem& t) { t.minutesPerDay = 0.01f; });
  EXPECT_DOUBLE_EQ(clock->SecondsPerDay(), 1);
  RunFor(2.5);
  EXPECT_EQ(clock->GetCurrentDay(), 2) << "not 4, as days of 0.6 s would give";
  EXPECT_EQ(label->text, "Day 2");
  EXPECT_NEAR(fill->fillAmount, 0.5f, 0.02f);
  EXPECT_TRUE(log().Contains("[TimeDaysSystem] Hari sekarang: 1"));
  EXPECT_TRUE(log().Contains("[TimeDaysSystem] Hari sekarang: 2"));
  EXPECT_EQ(client->currentStatsQueued, 2);
}

// A stored day ahead of the play time stands on the first frame; the first step of play puts
// the day back where the play time says, with its mission and its upload.
TEST_F(TimeDaysSystemTest, AStoredDayAheadOfThePlayTimeGivesWayAtTheFirstStep) {
  SaveManagerPrefs::SaveDaySystem(40 * 60, 7);
  MakeClock();
  CountDayMissionUpdates();
  Step(0);  // first frames, with no game time passing
  EXPECT_EQ(label->text, "Day 7");
  EXPECT_EQ(client->currentStatsQueued, 0);
  Step();
  EXPECT_EQ(label->text, "Day 1");
  EXPECT_EQ(missions->GetProgressData(kDayMission).currentProgress, 1);
  EXPECT_EQ(DayMissionUpdates(), 1);
  EXPECT_EQ(client->currentStatsQueued, 1);
  RunFor(2);
  EXPECT_EQ(DayMissionUpdates(), 1);
  EXPECT_EQ(client->currentStatsQueued, 1);
}

// A float clock of play seconds gains time once a frame's 1/60 s is more than half its step
// (from about 73 hours: every frame counts as 1/32 s) and stops once it is less than half (from
// about 146 hours). The clock starts at those play times and runs a minute of frames.
TEST_F(TimeDaysSystemTest, PlayTimeStaysExactHundredsOfHoursIn) {
  for (const double start : {73 * kHour, 146 * kHour, 200 * kHour - 30}) {
    SaveManagerPrefs::SaveDaySystem(start, 0);
    MakeClock();
    Step(0);
    ASSERT_DOUBLE_EQ(clock->totalPlaytimeSeconds, start);
    const double gameTime = rt().time().time;
    RunFor(60);
    const double played = rt().time().time - gameTime;
    ASSERT_NEAR(played, 60, 0.02);
    EXPECT_NEAR(clock->totalPlaytimeSeconds - start, played, 1e-6) << start / kHour << " h";
    EXPECT_EQ(clock->GetCurrentDay(), static_cast<int>(std::floor((start + played) / 1800))) << start / kHour << " h";
    rt().Quit();
    EXPECT_NEAR(StoredPlaytime(), start + played, 1e-5) << "stored without rounding to a float";
    RestartAfterQuit();
  }
  EXPECT_EQ(StoredDay(), 400) << "200 hours are 400 days";
}

TEST_F(TimeDaysSystemTest, TheClockIsStoredEveryThirtySecondsOfPlayOnPauseAndWhenSwitchedOff) {
  MakeClock();
  RunFor(29.9);
  EXPECT_FALSE(SecurePrefs::HasKey("total_waktu_main_detik"));
  RunFor(0.2);
  EXPECT_NEAR(StoredPlaytime(), 30, 0.02);
  RunFor(10);
  rt().SetApplicationPaused(true);
  EXPECT_NEAR(StoredPlaytime(), 40.1, 0.02);
  rt().SetApplicationPaused(false);
  RunFor(5);
  clock->SetEnabled(false);
  EXPECT_NEAR(StoredPlaytime(), 45.1, 0.02);
  RunFor(5);
  EXPECT_NEAR(clock->totalPlaytimeSeconds, StoredPlaytime(), 1e-5) << "a switched-off clock stands still";
}

// Paused before its first frame the clock has not read the stored play time: it stores nothing
// over it, and a crash stores nothing at all.
TEST_F(TimeDaysSystemTest, NeitherAnEarlyPauseNorACrashWritesOverTheStoredClock) {
  SaveManagerPrefs::SaveDaySystem(5000, 2);
  MakeClock();
  rt().SetApplicationPaused(true);
  EXPECT_DOUBLE_EQ(StoredPlaytime(), 5000);
  rt().SetApplicationPaused(false);
  RunFor(20);
  RestartAfterCrash();
  EXPECT_DOUBLE_EQ(StoredPlaytime(), 5000);
  EXPECT_EQ(StoredDay(), 2);
}

// On the farm, through the frame loop: the HUD's label and fill, the day mission and the upload.
class DayClockFarmTest : public farm_testing::FarmTest {
 protected:
  static TimeDaysSystem& Clock() { return *FindObjectOfType<TimeDaysSystem>(); }
  static std::string DayLabel() { return GameObject::Find("DayText")->GetComponent<Text>()->text; }
  static float DayFill() { return GameObject::Find("DayProgressFill")->GetComponent<Image>()->fillAmount; }
  // Steps until the play time is just past `seconds`.
  void PlayUntil(double seconds) {
    while (Clock().totalPlaytimeSeconds < seconds) Step();
  }
};

TEST_F(DayClockFarmTest, ThirtyMinutesOfPlayMakeTheFirstDay) {
  SaveManagerPrefs::SaveDaySystem(29 * 60 + 50, 0);
  // In place before the farm's money manager makes the real client on its first frame.
  auto* client = CreateGameObject("UserStatsSyncClient")->AddComponent<RecordingStatsClient>();
  StartFarm();
  int dayMissionUpdates = 0;
  MissionManager::Instance()->OnMissionProgressChanged.Add(
      [&](const std::string& id) { dayMissionUpdates += id == kDayMission; });

  PlayUntil(29 * 60 + 59);
  EXPECT_EQ(DayLabel(), "Day 0");
  EXPECT_GT(DayFill(), 0.999f);
  EXPECT_EQ(dayMissionUpdates, 0);
  EXPECT_EQ(client->currentStatsQueued, 0);

  PlayUntil(30 * 60);
  EXPECT_EQ(DayLabel(), "Day 1");
  EXPECT_LT(DayFill(), 0.001f);
  EXPECT_EQ(MissionProgress(kDayMission), 1);
  EXPECT_EQ(dayMissionUpdates, 1);
  EXPECT_EQ(client->currentStatsQueued, 1);
  RunFor(10);
  EXPECT_EQ(dayMissionUpdates, 1);
  EXPECT_EQ(client->currentStatsQueued, 1);
}

// The play time survives a quit and a restart; a crash loses at most the last 30 s; at time
// scale 0 the clock stands still however many frames pass.
TEST_F(DayClockFarmTest, PlayTimeSurvivesARestartAndStopsWhileTheGameIsPaused) {
  StartFarm();
  RunFor(45);
  const double played = Clock().totalPlaytimeSeconds;
  RestartAfterQuit();
  StartFarm();
  EXPECT_NEAR(Clock().totalPlaytimeSeconds, played + 3 * kFrame, 1e-6);

  Time::SetTimeScale(0);
  const double before = Clock().totalPlaytimeSeconds;
  StepFrames(120, 1.0);
  EXPECT_DOUBLE_EQ(Clock().totalPlaytimeSeconds, before);
  Time::SetTimeScale(1);

  RunFor(40);  // stored once, 30 s into this run
  RestartAfterCrash();
  StartFarm();
  EXPECT_NEAR(Clock().totalPlaytimeSeconds, before + 30, 0.05);
}

}  // namespace
