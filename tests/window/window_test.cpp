// The window under a private X server: a small scene drawn, the UI clicked with the mouse, the
// on-screen controls pressed with fingers, sound mixed, and a screenshot of it all checked.

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <numbers>
#include <thread>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/gui_label.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "engine/window/window_app.h"
#include "game/core/secure_prefs.h"
#include "scenario/clearing_script.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using namespace engine;
using testing_support::Bluish;
using testing_support::Dark;
using testing_support::Greenish;
using testing_support::Picture;
using testing_support::Reddish;
using testing_support::TempDir;
using testing_support::Whiteish;
using testing_support::Yellowish;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// What the scene saw while it ran (the scene is gone once the window quits).
struct Observed {
  int buyClicks = 0;
  int gameMouseDowns = 0;
  int gameMouseDownsDuringUiClick = 0;
  int jumpFramesHeld = 0;
  float largestHorizontal = 0;
  float horizontalAfterRelease = 1;
  Vector3 boxOnScreen{};  // pixels, origin bottom left
};

// Plays the pointer the way a player would, through SDL's own event queue.
class PointerScript : public Behaviour {
 public:
  Observed* observed = nullptr;
  Ref<GameObject> box;
  int step = 0;

  static void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
  static void Finger(Uint32 type, SDL_FingerID id, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = static_cast<float>(x) / kWidth;
    e.tfinger.y = static_cast<float>(y) / kHeight;
    SDL_PushEvent(&e);
  }

  void Update() override {
    const float t = Time::time();
    if (Input::GetMouseButtonDown(0)) {
      ++observed->gameMouseDowns;
      if (step == 1) ++observed->gameMouseDownsDuringUiClick;
    }
    if (Input::Controls().GetButton("Jump")) ++observed->jumpFramesHeld;
    observed->largestHorizontal = std::max(observed->largestHorizontal, Input::Controls().GetAxis("Horizontal"));
    if (Camera* c = Camera::main(); c && box)
      observed->boxOnScreen = c->WorldToScreenPoint(box->transform().position());
    Gui::Label({20, 650, 400, 40}, "debug 60 fps", Color(1, 0.9f, 0.1f, 1), 28);

    // Each step once, in order: click the buy button (down and up between two frames), press
    // the sky, press the on-screen jump with a finger, push the stick to the right.
    if (step == 0 && t > 0.6f) {
      Mouse(SDL_MOUSEBUTTONDOWN, 1160, 660);
      Mouse(SDL_MOUSEBUTTONUP, 1160, 660);
      step = 1;
    } else if (step == 1 && t > 0.8f) {
      Mouse(SDL_MOUSEBUTTONDOWN, 900, 120);
      step = 2;
    } else if (step == 2 && t > 0.9f) {
      Mouse(SDL_MOUSEBUTTONUP, 900, 120);
      step = 3;
    } else if (step == 3 && t > 1.0f) {
      Finger(SDL_FINGERDOWN, 7, 1160, 460);
      Finger(SDL_FINGERUP, 7, 1160, 460);
      step = 4;
    } else if (step == 4 && t > 1.2f) {
      Finger(SDL_FINGERDOWN, 8, 150, 570);
      Finger(SDL_FINGERMOTION, 8, 250, 570);
      step = 5;
    } else if (step == 5 && t > 1.4f) {
      Finger(SDL_FINGERUP, 8, 250, 570);
      step = 6;
    } else if (step == 6 && t > 1.5f) {
      observed->horizontalAfterRelease = Input::Controls().GetAxis("Horizontal");
      step = 7;
    }
  }
};

GameObject* UiElement(const char* name, GameObject& parent, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&parent.transform(), false);
  go->AddComponent<UiRect>([&](UiRect& r) { r.Place(anchor, position, size); });
  return go;
}

std::shared_ptr<AudioClip> Tone(float seconds) {
  auto clip = std::make_shared<AudioClip>();
  clip->name = "tone";
  clip->frequency = 22050;
  clip->length = seconds;
  clip->samples.resize(static_cast<std::size_t>(seconds * 22050));
  for (std::size_t i = 0; i < clip->samples.size(); ++i) {
    clip->samples[i] = std::sin(2.0f * std::numbers::pi_v<float> * 440.0f * static_cast<float>(i) / 22050.0f);
  }
  return clip;
}

void BuildScene(Observed& observed) {
  BuildScope build;
  GameObject* camera = CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 3, -8});
  camera->transform().SetEulerAngles({15, 0, 0});
  camera->AddComponent<Camera>([](Camera& c) { c.backgroundColor = Color(0.55f, 0.75f, 0.95f, 1); });

  GameObject* sun = CreateGameObject("Sun");
  sun->transform().SetEulerAngles({50, -30, 0});
  sun->AddComponent<Light>();

  GameObject* ground = CreateGameObject("Ground");
  ground->transform().SetLocalScale({5, 1, 5});
  ground->AddComponent<MeshRenderer>([](MeshRenderer& m) {
    m.shape = MeshShape::Plane;
    m.color = Color(0.3f, 0.62f, 0.25f, 1);
  });
  GameObject* box = CreateGameObject("Crate");
  box->transform().SetPosition({0, 0.5f, 0});
  box->AddComponent<MeshRenderer>([](MeshRenderer& m) { m.color = Color(0.85f, 0.15f, 0.1f, 1); });
  GameObject* hidden = CreateGameObject("Hidden");
  hidden->transform().SetPosition({0, 2.5f, 0});
  hidden->AddComponent<MeshRenderer>([](MeshRenderer& m) { m.color = Color(0.1f, 0.1f, 0.9f, 1); });
  hidden->SetActive(false);

  GameObject* canvas = CreateGameObject("HUD");
  canvas->AddComponent<Canvas>();
  GameObject* money = UiElement("MoneyPanel", *canvas, {0, 1}, {170, -50}, {300, 70});
  money->AddComponent<Image>([](Image& i) { i.color = Color(0.08f, 0.08f, 0.1f, 0.9f); });
  GameObject* label = UiElement("MoneyText", *money, {0.5f, 0.5f}, {0, 0}, {300, 70});
  label->AddComponent<Text>([](Text& t) {
    t.text = "Rp <size=120%>25.000</size>";
    t.fontSize = 36;
  });
  GameObject* status = UiElement("Status", *canvas, {0.5f, 1}, {0, -50}, {60, 60});
  auto* swatch = status->AddComponent<Image>([](Image& i) { i.color = Color(0.9f, 0.1f, 0.1f, 1); });
  GameObject* buy = UiElement("BuyButton", *canvas, {1, 0}, {-120, 60}, {200, 80});
  buy->AddComponent<Image>([](Image& i) { i.color = Color(0.95f, 0.8f, 0.1f, 1); });
  auto* button = buy->AddComponent<Button>();
  Ref<Image> swatchRef = swatch;
  button->onClick.AddListener([&observed, swatchRef] {
    ++observed.buyClicks;
    if (swatchRef) swatchRef->color = Color(0.1f, 0.2f, 0.95f, 1);
  });

  GameObject* jump = UiElement("JumpControl", *canvas, {1, 0}, {-120, 260}, {120, 120});
  jump->AddComponent<OnScreenButton>([](OnScreenButton& b) {
    b.controlName = "Jump";
    b.label = "Lompat";
  });
  GameObject* stick = UiElement("MoveStick", *canvas, {0, 0}, {150, 150}, {160, 160});
  stick->AddComponent<OnScreenStick>([](OnScreenStick& s) { s.movementRange = 60; });

  GameObject* speaker = CreateGameObject("Speaker");
  speaker->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Tone(0.5f);
    s.loop = true;
    s.volume = 0.5f;
  });

  GameObject* script = CreateGameObject("PointerScript");
  script->AddComponent<PointerScript>([&](PointerScript& p) {
    p.observed = &observed;
    p.box = box;
  });
}

using WindowTest = testing_support::OnTheTestDisplay;

TEST_F(WindowTest, DrawsTheSceneAndTheUiAndRoutesPointerAndSound) {
  const auto shot = dir_.path() / "scene.png";
  const auto sound = dir_.path() / "sound.raw";
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", sound.c_str(), 1);
  Observed observed;
  LogCapture log;
  {
    Runtime runtime(RuntimeOptions{dir_.path() / "data", false});
    BuildScene(observed);
    runtime.System<AudioSystem>().listenerVolume = 0.8f;
    WindowOptions options;
    options.seconds = 2.5;
    options.screenshots = {{2.2, shot}};
    std::string error;
    const auto code = RunWindow(runtime, options, error);
    ASSERT_TRUE(code.has_value()) << error;
    EXPECT_EQ(*code, 0);
    EXPECT_TRUE(runtime.hasQuit());
  }
  if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  for (const std::string& line : log.Lines()) {
    if (line.find("[Window]") != std::string::npos) std::cout << line << "\n";
  }

  // The pointer: the button took its click before the game saw the mouse; the sky did not.
  EXPECT_EQ(observed.buyClicks, 1);
  EXPECT_EQ(observed.gameMouseDownsDuringUiClick, 0);
  EXPECT_EQ(observed.gameMouseDowns, 1);
  // A finger tap on the jump control held the button for a frame; the stick pushed right.
  EXPECT_GE(observed.jumpFramesHeld, 1);
  EXPECT_GT(observed.largestHorizontal, 0.95f);
  EXPECT_EQ(observed.horizontalAfterRelease, 0.0f);

  Picture p;
  ASSERT_TRUE(p.Load(shot)) << shot;
  ASSERT_EQ(p.width, kWidth);
  ASSERT_EQ(p.height, kHeight);
  // Sky above, ground below, the crate where the camera sees it.
  const auto sky = p.At(900, 120);
  EXPECT_NEAR(sky[0], 140, 6);
  EXPECT_NEAR(sky[1], 191, 6);
  EXPECT_NEAR(sky[2], 242, 6);
  EXPECT_GT(p.Count(300, 600, 980, 720, Greenish), 0.9 * 680 * 120);
  const int bx = static_cast<int>(observed.boxOnScreen.x), by = kHeight - static_cast<int>(observed.boxOnScreen.y);
  EXPECT_GT(p.Count(bx - 10, by - 10, bx + 10, by + 10, Reddish), 350) << bx << "," << by;
  // The inactive object above the crate is not drawn.
  EXPECT_EQ(p.Count(bx - 40, by - 180, bx + 40, by - 60, Bluish), 0);
  // The money label: a dark panel with white text in it.
  EXPECT_GT(p.Count(20, 15, 320, 85, Dark), 8000);
  EXPECT_GT(p.Count(20, 15, 320, 85, Whiteish), 300);
  // The click turned the status swatch blue; the button is yellow; the debug label shows.
  EXPECT_GT(p.Count(615, 25, 665, 75, Bluish), 2000);
  EXPECT_GT(p.Count(1070, 630, 1250, 690, Yellowish), 9000);
  EXPECT_GT(p.Count(20, 650, 300, 690, Yellowish), 100);

  // Sound: the looping tone at its volume times the listener's.
  std::ifstream raw(sound, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(raw)), {});
  std::vector<float> samples(bytes.size() / sizeof(float));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(float));
  float peak = 0;
  for (float s : samples) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(samples.size(), 48000u) << "about a second of stereo sound";
  EXPECT_NEAR(peak, 0.4f, 0.03f);
}

TEST_F(WindowTest, TheFarmRunsInTheWindowWithAScriptAndQuitsCleanly) {
  const auto shot = dir_.path() / "farm.png";
  const auto script = dir_.path() / "input.txt";
  const auto data = dir_.path() / "data";
  // Walk a little, then open the shop on its seedling tab and buy one seedling.
  std::ofstream(script) << "0.2 key_down W\n0.6 key_up W\n0.8 click TokoButton\n1.0 click TabBibitButton\n"
                           "1.2 click BeliBibitButton\n";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto run = testing_support::RunPalmgrove({"--time-step", "0.02", "--seconds", "2", "--data-dir", data.string(), "--input",
                                                  script.string(), "--screenshot-at", "1.6", shot.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[Window] Screenshot saved"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("mean frame time"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[TokoManager] Berhasil membeli 1x"), std::string::npos) << run.output;

  Picture p;
  ASSERT_TRUE(p.Load(shot));
  EXPECT_EQ(p.width, kWidth);
  EXPECT_EQ(p.height, kHeight);
  // The sky fills the top band, the farm's ground the bottom band beside the open shop.
  auto sky = [](const std::array<int, 3>& c) { return c[2] > 180 && c[2] > c[0] + 40; };  // deep to pale blue
  EXPECT_GT(p.Count(0, 0, kWidth, 80, sky), kWidth * 80 / 2);
  EXPECT_GT(p.Count(0, kHeight - 200, 180, kHeight - 120, Greenish), 180 * 80 / 2);
  // The money label at the top right has light text pixels on it.
  auto light = [](const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200; };
  EXPECT_GT(p.Count(kWidth - 320, 10, kWidth - 20, 80, light), 40);

  // The click went through to the money: the store holds the balance less one seedling.
  engine::Runtime after(engine::RuntimeOptions{data, true});
  EXPECT_EQ(palmgrove::SecurePrefs::GetInt("uang_pemain", -1), 100000 - 5000);
}

TEST_F(WindowTest, APlayerClearsARockAndAWildTreeWithTheAxeAndSeesTheTreesHealthBar) {
  const auto shot = dir_.path() / "tebang.png";
  const auto script = dir_.path() / "tebang.txt";
  const auto data = dir_.path() / "data";
  std::ofstream(script) << scenario::kClearingScript;
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto at = std::to_string(scenario::kClearingBarShownAt);
  const auto run = testing_support::RunPalmgrove({"--time-step", "0.02", "--seconds", "23", "--data-dir", data.string(),
                                                  "--input", script.string(), "--screenshot-at", at, shot.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("[DestructibleAxe] Batu_1 jatuh/terhancur!"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("[DestructibleTree] PohonLiar_1 tumbang!"), std::string::npos) << run.output;
  if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOT"))
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);

  // The tree's bar above the crosshair, over its trunk: three chops of ten taken, so a fill of
  // 0.7 in a mix of red and green, the rest the bar's dark background.
  Picture p;
  ASSERT_TRUE(p.Load(shot));
  const auto fill = [](const std::array<int, 3>& c) { return c[0] > 80 && c[1] > 80 && c[2] < 40; };
  const auto back = [](const std::array<int, 3>& c) {
    return c[0] > 45 && c[0] < 95 && std::abs(c[1] - c[0]) < 20 && std::abs(c[2] - c[0]) < 30;
  };
  // The bar's rows: where its fill is. Within them the trunk is behind the bar.
  int top = p.height, bottom = -1;
  for (int y = 150; y < 360; ++y) {
    if (p.Count(300, y, 980, y + 1, fill) > 40) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(top, bottom) << "no bar above the crosshair";
  EXPECT_LT(bottom - top, 80) << "one thin bar";
  const int fillPixels = p.Count(300, top, 980, bottom + 1, fill);
  const int backPixels = p.Count(300, top, 980, bottom + 1, back);
  EXPECT_GT(fillPixels, 4000);
  EXPECT_GT(backPixels, 2000);
  EXPECT_GT(fillPixels, backPixels) << "more than half of the bar is left";
}

// Closing the game from outside (a desktop's logout, Ctrl+C in its terminal) is its own quit: the
// window's loop ends, the quit callbacks run and the stores are flushed.
TEST_F(WindowTest, SigtermAndSigintEndTheWindowWithTheGamesOwnQuit) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  for (const int signal : {SIGTERM, SIGINT}) {
    const auto data = dir_.path() / ("data-" + std::to_string(signal));
    testing_support::RunningPalmgrove game({"--seconds", "100000", "--data-dir", data.string()});
    ASSERT_TRUE(game.WaitForOutput("[SaveManagerPrefs] Instance diinisialisasi saat dibuat.", 30)) << game.output();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // a few frames drawn
    game.Signal(signal);
    const auto run = game.Wait();
    EXPECT_EQ(run.killedBy, 0) << signal;
    EXPECT_EQ(run.exitCode, 0) << signal << run.output;
    EXPECT_EQ(run.output.find("no window could be opened"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[FirstPersonController] Posisi pemain saat keluar: "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("[SaveManagerPrefs] Semua data berhasil disimpan."), std::string::npos) << run.output;
  }
}

TEST(WindowFallbackTest, WithoutADisplayTheGameSaysSoAndRunsHeadless) {
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  TempDir dir;
  const auto run = testing_support::RunPalmgrove({"--seconds", "1", "--data-dir", dir.path().string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("no window could be opened"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("--headless"), std::string::npos) << run.output;
  EXPECT_TRUE(std::filesystem::exists(dir.path() / "prefs.sqlite"));
}

}  // namespace

TEST_F(WindowTest, ANegotiationWithNenekSumiShowsItsPanelMidSentence) {
  const auto shot = dir_.path() / "dialog.png";
  const auto script = dir_.path() / "input.txt";
  const auto data = dir_.path() / "data";
  // Bare hand, walk up to Nenek Sumi, aim at her (at a first start's look sensitivity, 5) and tap;
  // the officer starts speaking.
  std::ofstream(script) << "0.5 key_tap Alpha5\n0.6 mouse_move 75.2 0\n0.8 key_down W\n3.0 key_up W\n"
                           "3.2 mouse_move 20 -24\n3.6 mouse_tap left\n";
  ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto run = testing_support::RunPalmgrove({"--time-step", "0.02", "--seconds", "5.2", "--data-dir", data.string(), "--input",
                                                  script.string(), "--screenshot-at", "4.6", shot.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("Variable condition 'pernahBertemu' evaluated to FALSE"), std::string::npos) << run.output;

  Picture p;
  ASSERT_TRUE(p.Load(shot));
  // The panel: a dark strip along the bottom, the officer's portrait (its pale blue back and dark
  // cap) at its left.
  EXPECT_GT(p.Count(300, 600, 800, 660, Dark), 0.8 * 500 * 60);
  auto portraitBlue = [](const std::array<int, 3>& c) { return c[2] > 170 && c[2] > c[0] + 40 && c[1] > 130; };
  EXPECT_GT(p.Count(100, 510, 270, 560, portraitBlue), 1500);
  EXPECT_GT(p.Count(140, 530, 230, 580, Dark), 300) << "the cap";
  // "Pak Darto : ..." types on its first line; the lines the whole sentence fills are still empty.
  EXPECT_GT(p.Count(290, 505, 720, 540, Whiteish), 300);
  EXPECT_EQ(p.Count(290, 560, 1180, 640, Whiteish), 0) << "mid-sentence";
}
