// The developer tools: the time speed-up and its shortcut, the frame cap lifted after 3 s, the
// profiler's memory limit and switches, and the terrain's detail by the quality level.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/profiling/profiler.h"
#include "engine/render/quality_settings.h"
#include "engine/render/terrain.h"
#include "game/extras/cheat_manager.h"
#include "game/extras/fps_test.h"
#include "game/extras/profiler_manager.h"
#include "game/extras/terrain_quality_settings.h"
#include "game/settings/performance_manager.h"
#include "support/recording_services.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// The tools act on state shared by the whole runtime, such as the time scale, the quality settings
// and the profiler, so the tests read the effect there more than on the component.
class DeveloperToolsTest : public testing_support::RuntimeTest {
 protected:
  // The component gets no wiring and runs with its default fields. Its first frame comes with the
  // next Step, so a test that depends on start-up work has to step once before it checks.
  template <class T>
  T& Make(const std::string& name) {
    BuildScope build;
    return *CreateGameObject(name)->AddComponent<T>();
  }
  InputSystem& Input() { return rt().System<InputSystem>(); }
  // The press and the release fall in separate frames, so one call is one key press. Control is
  // queued ahead of the key, so it is already down when the key arrives.
  void Tap(KeyCode key, bool withCtrl) {
    if (withCtrl) Input().QueueKey(KeyCode::RightControl, true);
    Input().QueueKey(key, true);
    Step();
    Input().QueueKey(key, false);
    if (withCtrl) Input().QueueKey(KeyCode::RightControl, false);
    Step();
  }
};

TEST_F(DeveloperToolsTest, CtrlTTogglesTheSpeedUpAndTAloneDoesNothing) {
  CheatManager& cheat = Make<CheatManager>("CheatManager");
  Step();
  Tap(KeyCode::T, false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_FALSE(cheat.isTimeCheatActive());
  Tap(KeyCode::T, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 10);
  EXPECT_TRUE(log().Contains("[CheatManager] ⏩ Time Cheat ACTIVE: Speed x10"));
  // Ten times as fast: a second of real frames is ten of game time.
  const double before = rt().time().time;
  StepFrames(60);
  EXPECT_NEAR(rt().time().time - before, 10, 0.05);
  Tap(KeyCode::T, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  EXPECT_TRUE(log().Contains("[CheatManager] ⏸️ Time Cheat INACTIVE: Speed Normal (x1)"));
}

TEST_F(DeveloperToolsTest, TheMultiplierAppliesAtOnceOnlyWhileActive) {
  CheatManager& cheat = Make<CheatManager>("CheatManager");
  Step();
  cheat.SetTimeScaleMultiplier(4);
  // While the speed-up is off the new multiplier is only remembered; switching on then uses 4
  // instead of the default 10.
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
  cheat.ToggleTimeCheat();
  EXPECT_FLOAT_EQ(Time::timeScale(), 4);
  cheat.SetTimeScaleMultiplier(500);  // brought into 1..100
  EXPECT_FLOAT_EQ(Time::timeScale(), 100);
  // Switching off goes back to a scale of 1, whatever multiplier was in use.
  cheat.ToggleTimeCheat();
  EXPECT_FLOAT_EQ(Time::timeScale(), 1);
}

TEST_F(DeveloperToolsTest, OneSpeedUpLivesAcrossScenesAndAnotherCopyGoes) {
  CheatManager& cheat = Make<CheatManager>("CheatManager");
  Step();
  cheat.ToggleTimeCheat();
  // The second scene brings its own CheatManager, as returning to a scene that contains one would.
  // The first has to survive the load with its speed-up still on, and the newcomer has to remove
  // itself; two frames give the load and the removal time to finish.
  rt().RegisterScene("Lain", [] { CreateGameObject("CheatManager")->AddComponent<CheatManager>(); });
  rt().LoadScene("Lain");
  StepFrames(2);
  EXPECT_EQ(CheatManager::Instance(), &cheat);
  EXPECT_EQ(FindObjectsOfType<CheatManager>().size(), 1u);
  EXPECT_FLOAT_EQ(Time::timeScale(), 10);
}

TEST_F(DeveloperToolsTest, CtrlTDoesNothingWhileTheBanScreenHoldsTheGame) {
  CheatManager& cheat = Make<CheatManager>("CheatManager");
  auto& ban = Make<testing_support::RecordingBanChecker>("BanChecker");
  Step();
  ban.banned = true;
  // If the shortcut still worked here it would set the scale to 10 and set the held game running
  // again.
  Time::SetTimeScale(0);  // as the ban screen holds it
  Tap(KeyCode::T, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0);
  EXPECT_FALSE(cheat.isTimeCheatActive());
  ban.banned = false;
  Time::SetTimeScale(1);
  // The same key press works once the ban is lifted, which shows that the ban held it back and not
  // the input.
  Tap(KeyCode::T, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 10);
}

TEST_F(DeveloperToolsTest, FpsTestLiftsTheCapThreeSecondsAfterStart) {
  QualitySettings& quality = QualitySettings::Current();
  // Both values differ from what the tool sets, so the checks after three seconds can only pass if
  // it really wrote them.
  quality.targetFrameRate = 30;  // as the performance settings might have left it
  quality.vSyncCount = 1;
  Make<FPS_Test>("FPS");
  Step();
  // The two runs straddle the delay: 2.9 s is still too early, and 0.2 s more makes 3.1 s.
  RunFor(2.9);
  EXPECT_EQ(quality.targetFrameRate, 30);
  RunFor(0.2);
  EXPECT_EQ(quality.targetFrameRate, 120);
  EXPECT_EQ(quality.vSyncCount, 0);
}

TEST_F(DeveloperToolsTest, TheProfilerLimitIsSetOnTheFirstFrameAndNeverOverflows) {
  Make<ProfilerManager>("Profiler");
  Step();
  // The default of 1024 MB is 2^30 bytes. The log line gives the same number with dots between the
  // thousands.
  EXPECT_EQ(ProfilerManager::GetProfilerMemoryUsage(), std::int64_t{1} << 30);
  EXPECT_TRUE(log().Contains("[ProfilerManager] Profiler memory limit set to 1024MB (1.073.741.824 bytes)"));

  struct Case {
    std::int64_t megabytes;
    std::int32_t bytes;
  };
  // The result has to fit a signed 32-bit integer. 2048 MB would be 2^31, one more than the
  // largest value, so the limit stops at 2047 MB, or 2146435072 bytes, and negative input becomes
  // 0. The last case is 2^60 bytes, whose low 32 bits are all zero: cutting it down before
  // clamping would give 0.
  for (const Case c : {Case{0, 0}, Case{1, 1 << 20}, Case{2047, 2047 << 20}, Case{2048, 2047 << 20},
                       Case{-5, 0}, Case{std::int64_t{1} << 40, 2047 << 20}}) {
    EXPECT_EQ(ProfilerManager::LimitBytes(c.megabytes), c.bytes) << c.megabytes;
  }
}

TEST_F(DeveloperToolsTest, AMemoryErrorDoublesTheLimitUpToTheLargestItTakes) {
  ProfilerManager& manager = Make<ProfilerManager>("Profiler");
  Step();
  // Doubling 1024 gives 2048, which is over the largest limit, so the field itself is brought back
  // to 2047. A second error then has nowhere to go and must leave the limit positive, not wrapped
  // to a negative number.
  manager.HandleProfilerMemoryError();
  EXPECT_EQ(manager.maxProfilerMemoryMB, 2047);
  EXPECT_EQ(ProfilerManager::GetProfilerMemoryUsage(), std::int64_t{2047} << 20);
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[ProfilerManager] Memory limit increased to 2047MB due to memory error"));
  manager.HandleProfilerMemoryError();
  EXPECT_EQ(manager.maxProfilerMemoryMB, 2047);
  EXPECT_GT(ProfilerManager::GetProfilerMemoryUsage(), 0);

  // With the automatic increase off an error leaves the limit alone; 8 is small enough that a
  // doubling to 16 would show.
  manager.autoIncreaseMemoryOnError = false;
  manager.maxProfilerMemoryMB = 8;
  manager.HandleProfilerMemoryError();
  EXPECT_EQ(manager.maxProfilerMemoryMB, 8);

  // A static call that needs no manager: it sets 1024 MB although the manager above still holds 8.
  ProfilerManager::SetupForComplexGame();
  EXPECT_EQ(ProfilerManager::GetProfilerMemoryUsage(), std::int64_t{1} << 30);
  EXPECT_TRUE(log().Contains("[ProfilerManager] Setup for complex game: 1024MB memory limit"));
}

TEST_F(DeveloperToolsTest, TheProfilerRecordsFramesWithinItsLimitAndToItsLogFile) {
  ProfilerManager::EnableProfilerSafe(1);
  EXPECT_TRUE(log().Contains("[ProfilerManager] Profiler enabled with 1MB memory limit"));
  Profiler& profiler = rt().System<Profiler>();
  EXPECT_TRUE(profiler.enabled());
  StepFrames(20);
  // One sample per frame, and 1 MB is ample for 20 of them, so none has been dropped yet.
  ASSERT_EQ(profiler.samples().size(), 20u);
  EXPECT_GT(profiler.samples().back().memoryInUse, 0u);
  EXPECT_NEAR(profiler.samples().back().realSeconds, 1.0 / 60.0, 1e-9);

  // A limit of a few samples keeps only the newest.
  ASSERT_TRUE(profiler.SetMaxUsedMemory(static_cast<std::int32_t>(3 * sizeof(Profiler::FrameSample))));
  EXPECT_EQ(profiler.samples().size(), 3u);
  EXPECT_FALSE(profiler.SetMaxUsedMemory(-1));
  StepFrames(5);
  EXPECT_EQ(profiler.samples().size(), 3u);

  ProfilerManager::DisableProfiler();
  EXPECT_TRUE(log().Contains("[ProfilerManager] Profiler disabled"));
  EXPECT_FALSE(profiler.enabled());
  // Read once the profiler is off, so that no further lines are being added.
  std::ifstream file(profiler.logFile());
  int lines = 0;
  for (std::string line; std::getline(file, line);) {
    EXPECT_EQ(line.rfind("frame ", 0), 0u) << line;
    ++lines;
  }
  // 20 frames before the limit was lowered and 5 after it. Trimming the samples in memory takes
  // nothing out of the file.
  EXPECT_EQ(lines, 25);
}

TEST_F(DeveloperToolsTest, AProfilerThatCannotWriteItsLogSaysSo) {
  Profiler& profiler = rt().System<Profiler>();
  // The folder does not exist, so the file cannot be created. The failure has to be logged and
  // leave the profiler off, rather than recording with nowhere to write.
  profiler.SetLogFile(dataDir() / "no-such-folder" / "profiler.log");
  ProfilerManager::EnableProfilerSafe(16);
  EXPECT_TRUE(log().ContainsPart("[ProfilerManager] Failed to enable profiler: cannot write the profiler log"));
  EXPECT_FALSE(profiler.enabled());
}

TEST_F(DeveloperToolsTest, TheTerrainsDetailFollowsTheQualityLevel) {
  // The fields after the level follow the order of the checks in the loop below, so a new column
  // has to be added in both places and in each row.
  struct Case {
    int level;
    float treeDistance, billboard, crossFade;
    int fullLOD;
    float detail, pixelError;
    int maxLOD;
    float basemap;
  };
  const Case cases[] = {
      {0, 250, 30, 5, 5, 30, 20, 1, 100},     {1, 500, 50, 10, 10, 40, 10, 1, 250},
      {2, 650, 75, 25, 20, 60, 8, 0, 500},    {3, 800, 100, 40, 30, 75, 5, 0, 800},
      {4, 1000, 150, 50, 50, 100, 5, 0, 1000}, {5, 2000, 250, 50, 100, 200, 5, 0, 1000},
  };
  // Each level gets a new terrain, because TerrainQualitySettings applies the level on its own
  // first frame. The level therefore has to be set before the Step.
  for (const Case& c : cases) {
    QualitySettings::Current().qualityLevel = c.level;
    Terrain* terrain = nullptr;
    {
      BuildScope build;
      GameObject* ground = CreateGameObject("Terrain");
      terrain = ground->AddComponent<Terrain>();
      ground->AddComponent<TerrainQualitySettings>();
    }
    Step();
    EXPECT_FLOAT_EQ(terrain->treeDistance, c.treeDistance) << c.level;
    EXPECT_FLOAT_EQ(terrain->treeBillboardDistance, c.billboard) << c.level;
    EXPECT_FLOAT_EQ(terrain->treeCrossFadeLength, c.crossFade) << c.level;
    EXPECT_EQ(terrain->treeMaximumFullLODCount, c.fullLOD) << c.level;
    EXPECT_FLOAT_EQ(terrain->detailObjectDistance, c.detail) << c.level;
    EXPECT_FLOAT_EQ(terrain->heightmapPixelError, c.pixelError) << c.level;
    EXPECT_EQ(terrain->heightmapMaximumLOD, c.maxLOD) << c.level;
    EXPECT_FLOAT_EQ(terrain->basemapDistance, c.basemap) << c.level;
    // The terrain has to be gone before the next case, or the settings could find this one as the
    // active terrain instead of the new one.
    Destroy(&terrain->gameObject());
    Step();
  }
  // One line for each of the six levels, so the detail is applied once per component and not on
  // each frame.
  EXPECT_EQ(log().Count("updating terrain quality"), 6);
}

TEST_F(DeveloperToolsTest, AnotherLevelOrNoTerrainChangesNothing) {
  Make<TerrainQualitySettings>("Alone");
  Step();
  EXPECT_TRUE(log().Has(LogLevel::Warning, "[TerrainQualitySettings] No active terrain: the terrain quality is left as it is."));

  Terrain& terrain = Make<Terrain>("Terrain");
  // The levels run from 0 to 5. A level on either side is refused and the terrain keeps its own
  // tree distance of 5000.
  EXPECT_FALSE(TerrainQualitySettings::Apply(6));
  EXPECT_FALSE(TerrainQualitySettings::Apply(-1));
  EXPECT_FLOAT_EQ(terrain.treeDistance, 5000);
  // A valid level succeeds on the same terrain, so the two refusals came from the level and not
  // from a terrain that could not be found.
  EXPECT_TRUE(TerrainQualitySettings::Apply(0));
  EXPECT_FLOAT_EQ(terrain.treeDistance, 250);
}

TEST_F(DeveloperToolsTest, TheTerrainFollowsThePresetTheSettingsApply) {
  PerformanceManager* settings = nullptr;
  Terrain* terrain = nullptr;
  {
    BuildScope build;
    // The preset is chosen before the first frame, so the terrain ends up with the detail of level
    // 4 whichever of the two components starts first.
    settings = CreateGameObject("PerformanceManager")->AddComponent<PerformanceManager>(
        [](PerformanceManager& m) { m.qualityPreset = PerformanceManager::QualityPreset::Ultra; });
    GameObject* ground = CreateGameObject("Terrain");
    terrain = ground->AddComponent<Terrain>();
    ground->AddComponent<TerrainQualitySettings>();
  }
  Step();
  EXPECT_FLOAT_EQ(terrain->treeDistance, 1000);  // level 4
  settings->qualityPreset = PerformanceManager::QualityPreset::PalingKentang;
  settings->ApplySettings();
  // No Step is needed: applying the preset tells the terrain directly, and it takes the values of
  // level 0 from the table above.
  EXPECT_FLOAT_EQ(terrain->treeDistance, 250);
  EXPECT_FLOAT_EQ(terrain->heightmapPixelError, 20);
  // The destroy is complete after the Step, so a listener that stayed behind would be called on a
  // component that no longer exists.
  Destroy(&terrain->gameObject());
  Step();
  settings->qualityPreset = PerformanceManager::QualityPreset::Tinggi;
  settings->ApplySettings();  // the listener went with its terrain
}

}  // namespace
