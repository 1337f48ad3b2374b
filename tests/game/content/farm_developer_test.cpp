// The farm's developer keys, pressed as a developer would: Ctrl+G lays the plot grid out (once,
// however often it is pressed) and its plots plant like the field's; F9 starts and stops the
// frame profiler's recording.

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/profiling/profiler.h"
#include "game/tools/farm_rig.h"

namespace {

using namespace farm_testing;

class FarmDeveloperTest : public farm_testing::FarmTest {};

TEST_F(FarmDeveloperTest, CtrlGLaysOutPlantablePlotsAndAgainReplacesThem) {
  StartFarm();
  ASSERT_EQ(GameObject::Find("Plot_101"), nullptr);
  for (int round = 0; round < 2; ++round) {
    Input().QueueKey(KeyCode::LeftControl, true);
    TapKey(KeyCode::G);
    Input().QueueKey(KeyCode::LeftControl, false);
    Step();
  }
  EXPECT_EQ(Runtime::Current().scene().FindAllByName("Plot_112", false).size(), 1u);
  GameObject* corner = GameObject::Find("PlotGridTool");
  ASSERT_NE(corner, nullptr);
  const Vector3 offset = GameObject::Find("Plot_112")->transform().position() - corner->transform().position();
  EXPECT_NEAR(offset.x, 9, 1e-4f);
  EXPECT_NEAR(offset.z, 6, 1e-4f);
  PalmTreeGrowth& palm = PlantOn("Plot_112");
  EXPECT_EQ(palm.gameObject().name, "Tree_Plot_112");
  EXPECT_TRUE(Plot("Plot_112").HasTree());
  EXPECT_FALSE(Plot("Plot_1").HasTree());
}

TEST_F(FarmDeveloperTest, F9StartsAndStopsTheProfilersRecording) {
  StartFarm();
  EXPECT_TRUE(log().Contains("[ProfilerManager] Profiler memory limit set to 1024MB (1.073.741.824 bytes)"));
  const Profiler& profiler = Runtime::Current().System<Profiler>();
  EXPECT_FALSE(profiler.enabled());
  TapKey(KeyCode::F9);
  EXPECT_TRUE(profiler.enabled());
  EXPECT_TRUE(log().Contains("[ProfilerManager] Profiler enabled with 1024MB memory limit"));
  StepFrames(10);
  TapKey(KeyCode::F9);
  EXPECT_FALSE(profiler.enabled());
  EXPECT_GE(profiler.samples().size(), 10u);
  EXPECT_GT(std::filesystem::file_size(profiler.logFile()), 0u);
}

}  // namespace
