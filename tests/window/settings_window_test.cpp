// The performance settings acting on the real window: a palm in the sun drawn with the settings
// a first start applies (shadows off) and again after the stored settings turned them on; the
// ground where the palm's shadow falls is darker only in the second picture.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/prefs/player_prefs.h"
#include "engine/render/camera.h"
#include "engine/render/quality_settings.h"
#include "engine/render/renderers.h"
#include "engine/window/window_app.h"
#include "game/settings/performance_manager.h"
#include "game/settings/performance_settings_ui.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using namespace engine;
using palmgrove::PerformanceManager;
using palmgrove::PerformanceSettingsUI;
using testing_support::Picture;

// A palm (trunk and crown) on open ground under a low sun, seen from above and to the side, with
// the settings panel's manager and its shadow toggle.
void BuildPalmInTheSun() {
  BuildScope build;
  GameObject* camera = CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 9, -12});
  camera->transform().SetEulerAngles({35, 0, 0});
  camera->AddComponent<Camera>([](Camera& c) { c.backgroundColor = Color(0.55f, 0.75f, 0.95f, 1); });
  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetEulerAngles({40, 60, 0});
  sun->AddComponent<Light>();
  GameObject* ground = CreateGameObject("Ground");
  ground->transform().SetLocalScale({5, 1, 5});
  ground->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.shape = MeshShape::Plane;
    m.color = Color(0.36f, 0.55f, 0.25f, 1);
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
  GameObject* palm = CreateGameObject("Palm");
  palm->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.shape = MeshShape::Cylinder;
    m.size = {0.5f, 2, 0.5f};
    m.offset = {0, 2, 0};
    m.color = Color(0.45f, 0.3f, 0.15f, 1);
  });
  GameObject* crown = CreateGameObject("PalmCrown");
  crown->transform().SetPosition({0, 4.2f, 0});
  crown->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.shape = MeshShape::Sphere;
    m.size = {3.5f, 1.2f, 3.5f};
    m.color = Color(0.15f, 0.45f, 0.15f, 1);
  });

  CreateGameObject("PerformanceManager")->AddComponent<PerformanceManager>();
  GameObject* toggle = CreateGameObject("ShadowToggle");
  CreateGameObject("PengaturanPanel")->AddComponent<PerformanceSettingsUI>([&](PerformanceSettingsUI& ui) {
    ui.shadowToggle = toggle->AddComponent<Toggle>();
  });
}

using SettingsWindowTest = testing_support::OnTheTestDisplay;

TEST_F(SettingsWindowTest, TheShadowSettingDrawsOrDropsThePalmsShadowOnTheGround) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto data = dir_.path() / "data";
  auto run = [&](const std::filesystem::path& shot, const std::function<void()>& beforeStart) {
    Runtime runtime(RuntimeOptions{data, false});
    if (beforeStart) beforeStart();
    BuildPalmInTheSun();
    WindowOptions options;
    options.seconds = 0.6;
    options.fixedStep = 1.0 / 30;
    options.screenshots = {{0.5, shot}};
    std::string error;
    const auto code = RunWindow(runtime, options, error);
    ASSERT_TRUE(code.has_value()) << error;
    EXPECT_EQ(*code, 0);
  };
  const auto off = dir_.path() / "shadows_off.png";
  const auto on = dir_.path() / "shadows_on.png";
  run(off, {});  // a first start: shadows off
  run(on, [] {
    EXPECT_EQ(PlayerPrefs::GetInt("PS_Shadow", -1), 0);  // stored by the first run's panel
    PlayerPrefs::SetInt("PS_Shadow", 1);
    PlayerPrefs::Save();
  });
  if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOT")) {
    std::filesystem::copy_file(off, std::string(keep) + ".off.png", std::filesystem::copy_options::overwrite_existing);
    std::filesystem::copy_file(on, std::string(keep) + ".on.png", std::filesystem::copy_options::overwrite_existing);
  }

  Picture a, b;
  ASSERT_TRUE(a.Load(off));
  ASSERT_TRUE(b.Load(on));
  ASSERT_EQ(a.width, b.width);
  ASSERT_EQ(a.height, b.height);
  // Ground pixels of the first picture that the second draws clearly darker: the shadow.
  int shadowed = 0, lighter = 0;
  for (int y = 0; y < a.height; ++y) {
    for (int x = 0; x < a.width; ++x) {
      const auto p = a.At(x, y), q = b.At(x, y);
      const int before = p[0] + p[1] + p[2], after = q[0] + q[1] + q[2];
      const bool ground = p[1] > p[0] && p[1] > p[2] && p[1] > 100;
      if (ground && after < before - 40) ++shadowed;
      if (after > before + 40) ++lighter;
    }
  }
  EXPECT_GT(shadowed, 3000);
  EXPECT_LT(lighter, 200);
}

}  // namespace
