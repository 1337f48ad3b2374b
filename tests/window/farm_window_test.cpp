// The built-in farm in the window under a private X server, played as a person would: the
// on-screen controls of Mobile control clicked with the mouse, toasts over an open panel, the
// crosshair, several screenshots of one run, the window's close button, and the frame rate the
// window keeps to.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <regex>
#include <string>

#include "engine/animation/animator.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/window/window_app.h"
#include "game/content/game_setup.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_mode_manager.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using namespace engine;
using palmgrove::FirstPersonController;
using palmgrove::PlayerModeManager;
using testing_support::Picture;
using testing_support::Whiteish;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class FarmWindowTest : public testing_support::OnTheTestDisplay {
 protected:
  void SetUp() override {
    OnTheTestDisplay::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

void PushMouse(Uint32 type, int x, int y, int dx = 0, int dy = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
  } else {
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
  }
  SDL_PushEvent(&e);
}

// Where an on-screen element is drawn, in window pixels from the top left (the farm's screen
// canvases are laid out at the window's own size).
SDL_Point CentreOf(const char* objectName) {
  const GameObject* go = GameObject::Find(objectName);
  if (!go) return {-1, -1};
  const UiRect::Area a = go->GetComponent<UiRect>()->WorldArea();
  return {static_cast<int>(a.x + a.width / 2), kHeight - static_cast<int>(a.y + a.height / 2)};
}

// What the farm showed while the mouse played Mobile control (the scene is gone afterwards).
struct Seen {
  bool pointerEverLocked = false;
  bool controlsFound = true;
  int gameMouseDowns = 0;
  Vector3 beforeWalk, afterWalk;
  float yawBeforeLook = 0, yawAfterLook = 0;
  bool spearInHand = false;
  int stabs = 0;
  float fastestRise = 0;
};

// Plays the on-screen controls with the mouse through SDL's own event queue: the stick pushed
// up for a second, a drag across the look pad, then the buttons Mode3, Tap and Jump.
class MouseOnTheControls : public Behaviour {
 public:
  Seen* seen = nullptr;

  void Update() override {
    const FirstPersonController* player = FirstPersonController::Instance();
    if (!player) return;
    const float t = Time::time();
    seen->pointerEverLocked = seen->pointerEverLocked || Input::System().cursorLocked();
    if (Input::GetMouseButtonDown(0)) ++seen->gameMouseDowns;
    seen->fastestRise = std::max(seen->fastestRise, player->Velocity().y);
    const Vector3 at = player->transform().position();
    const float yaw = player->transform().eulerAngles().y;

    auto click = [this](const char* name) {
      const SDL_Point p = CentreOf(name);
      seen->controlsFound = seen->controlsFound && p.x >= 0;
      PushMouse(SDL_MOUSEBUTTONDOWN, p.x, p.y);
      PushMouse(SDL_MOUSEBUTTONUP, p.x, p.y);
    };
    if (step_ == 0 && t > 0.5f) {
      seen->beforeWalk = at;
      stick_ = CentreOf("Joystick");
      seen->controlsFound = seen->controlsFound && stick_.x >= 0;
      PushMouse(SDL_MOUSEBUTTONDOWN, stick_.x, stick_.y);
      PushMouse(SDL_MOUSEMOTION, stick_.x, stick_.y - 60, 0, -60);
      ++step_;
    } else if (step_ == 1 && t > 1.5f) {
      PushMouse(SDL_MOUSEBUTTONUP, stick_.x, stick_.y - 60);
      ++step_;
    } else if (step_ == 2 && t > 1.7f) {
      seen->afterWalk = at;
      seen->yawBeforeLook = yaw;
      pad_ = CentreOf("LookPad");
      seen->controlsFound = seen->controlsFound && pad_.x >= 0;
      PushMouse(SDL_MOUSEBUTTONDOWN, pad_.x, pad_.y);
      ++step_;
    } else if (step_ >= 3 && step_ < 8) {
      // Ten pixels a frame for five frames.
      pad_.x += 10;
      PushMouse(SDL_MOUSEMOTION, pad_.x, pad_.y, 10, 0);
      ++step_;
    } else if (step_ == 8) {
      PushMouse(SDL_MOUSEBUTTONUP, pad_.x, pad_.y);
      ++step_;
    } else if (step_ == 9 && t > 2.1f) {
      seen->yawAfterLook = yaw;
      click("Mode3");
      ++step_;
    } else if (step_ == 10 && t > 2.4f) {
      seen->spearInHand = PlayerModeManager::Instance() && PlayerModeManager::Instance()->IsRuncingMode();
      click("Tap");
      ++step_;
    } else if (step_ == 11 && t > 2.8f) {
      if (const PlayerModeManager* modes = PlayerModeManager::Instance()) {
        seen->stabs = modes->runcingObject->GetComponent<Animator>()->TriggerCount("Tusuk");
      }
      click("Jump");
      ++step_;
    }
  }

 private:
  int step_ = 0;
  SDL_Point stick_{}, pad_{};
};

TEST_F(FarmWindowTest, InMobileControlTheMouseWalksTurnsJumpsAndUsesTheToolsThroughTheOnScreenControls) {
  Seen seen;
  LogCapture log;
  {
    Runtime runtime(RuntimeOptions{dir_.path(), false});
    runtime.System<SettingsStore>().Set("controls.mode", "mobile");
    palmgrove::StartGame(runtime);
    {
      BuildScope build;
      CreateGameObject("MouseOnTheControls")->AddComponent<MouseOnTheControls>([&](MouseOnTheControls& m) {
        m.seen = &seen;
      });
    }
    WindowOptions options;
    options.seconds = 3.3;
    options.fixedStep = 0.02;  // the same frames however busy the machine
    std::string error;
    const auto code = RunWindow(runtime, options, error);
    ASSERT_TRUE(code.has_value()) << error;
    EXPECT_EQ(*code, 0);
  }
  EXPECT_TRUE(seen.controlsFound);
  EXPECT_FALSE(seen.pointerEverLocked) << "the pointer stays free for the controls";
  EXPECT_EQ(seen.gameMouseDowns, 0) << "every click landed on a control";
  EXPECT_GT(seen.afterWalk.z - seen.beforeWalk.z, 3.0f) << "a second on the stick walks forward";
  EXPECT_GT(Mathf::DeltaAngle(seen.yawBeforeLook, seen.yawAfterLook), 10.0f) << "the drag turned the view right";
  EXPECT_TRUE(seen.spearInHand) << "Mode3 chose the spear";
  EXPECT_EQ(seen.stabs, 1) << "Tap stabbed";
  EXPECT_GT(seen.fastestRise, 1.0f) << "Jump jumped";
}

// One run, two screenshots: the crosshair dot on the open farm, then a toast over the open shop.
TEST_F(FarmWindowTest, EachScreenshotIsWrittenAndShowsTheCrosshairAndAToastOverTheShop) {
  const auto script = dir_.path() / "input.txt";
  const auto first = dir_.path() / "farm.png";
  const auto second = dir_.path() / "shop.png";
  // A stepped clock: the script and the screenshots meet the same frames however busy the machine.
  std::ofstream(script) << "1.5 click TokoButton\n1.8 click Beli_es_teh_manis\n";
  const auto run = testing_support::RunPalmgrove({"--time-step", "0.02", "--seconds", "3", "--data-dir", (dir_.path() / "data").string(),
                                                  "--input", script.string(), "--screenshot-at", "0.3",
                                                  first.string(), "--screenshot-at", "2.4", second.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[Window] Screenshot saved to " + first.string()), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[Window] Screenshot saved to " + second.string()), std::string::npos) << run.output;
  if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOT")) {
    std::filesystem::copy_file(second, keep, std::filesystem::copy_options::overwrite_existing);
  }

  Picture farm;
  ASSERT_TRUE(farm.Load(first));
  EXPECT_GE(farm.Count(kWidth / 2 - 3, kHeight / 2 - 3, kWidth / 2 + 3, kHeight / 2 + 3, Whiteish), 16)
      << "a light dot at the centre of the view";

  // The toast strip overlaps the top of the shop panel (rows 60 to 80). Drawn over the panel, the
  // strip's own dark colour shows there (a panel drawn over it would leave it about as light as
  // the panel itself, 34 against the panel's 42), and the lowest pixels of the message's letters
  // show white over the panel's top edge.
  Picture shop;
  ASSERT_TRUE(shop.Load(second));
  EXPECT_LT(shop.Brightness(290, 63, 360, 79), 30) << "the toast's strip over the panel";
  EXPECT_GT(shop.Brightness(290, 85, 360, 101), 38) << "the panel below the strip";
  EXPECT_GE(shop.Count(370, 61, 910, 72, Whiteish), 3) << "the message's letters over the panel";
}

// The window's close button asks the game to quit: it quits as cleanly as at the end of a run.
class CloseTheWindow : public Behaviour {
 public:
  void Update() override {
    if (sent_ || Time::time() < 1.0f) return;
    sent_ = true;
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  }

 private:
  bool sent_ = false;
};

TEST_F(FarmWindowTest, TheWindowsCloseButtonQuitsCleanly) {
  LogCapture log;
  Runtime runtime(RuntimeOptions{dir_.path(), false});
  palmgrove::StartGame(runtime);
  {
    BuildScope build;
    CreateGameObject("CloseTheWindow")->AddComponent<CloseTheWindow>();
  }
  WindowOptions options;
  options.seconds = 10;
  std::string error;
  const auto code = RunWindow(runtime, options, error);
  ASSERT_TRUE(code.has_value()) << error;
  EXPECT_EQ(*code, 0);
  EXPECT_TRUE(runtime.hasQuit());
  EXPECT_LT(runtime.time().time, 2.0);
  EXPECT_TRUE(log.ContainsPart("[FirstPersonController] Posisi pemain saat keluar"));
  EXPECT_TRUE(log.Contains("[SaveManagerPrefs] Semua data berhasil disimpan."));
}

// Without vertical sync (as under Xvfb) the window keeps to the first start's 120 frames a second
// instead of drawing as fast as it can.
TEST_F(FarmWindowTest, TheWindowKeepsToTheFrameTargetWithoutVerticalSync) {
  const auto run = testing_support::RunPalmgrove(
      {"--seconds", "3", "--window-size", "320x200", "--data-dir", (dir_.path() / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const std::regex line(R"(\[Window\] ([0-9]+) frames, mean frame time ([0-9.]+) ms)");
  std::smatch m;
  ASSERT_TRUE(std::regex_search(run.output, m, line)) << run.output;
  EXPECT_GE(std::stod(m[2].str()), 1000.0 / 120.0 - 0.3) << run.output;
}

}  // namespace
