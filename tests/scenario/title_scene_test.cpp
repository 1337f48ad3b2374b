// The title the game opens on: the fade from black, the motivational line, and its three
// buttons (the farm, the community link, quit), in process and through the binary.

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/net/open_url.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/content/title_scene.h"
#include "game/core/screen_fader.h"
#include "scenario/run_binary.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// Starts the title scene in a test runtime and drives it by queued clicks, each followed by one
// frame, then reads labels, log and runtime state. Links the scene opens land in a list instead of
// leaving the process. A separate test repeats the route to the farm through the real binary.
class TitleSceneTest : public testing_support::RuntimeTest {
 protected:
  void SetUp() override {
    // Set before the scene starts, so every link opened from its first frame on is recorded.
    rt().System<UrlOpener>().SetHandler([this](const std::string& url) { opened_.push_back(url); });
    // A fatal failure here makes gtest skip the test body, so no test runs on a scene that did not
    // start.
    ASSERT_TRUE(StartGame(rt(), kTitleScene));
    Step();
  }
  void Click(const std::string& name) {
    InputEvent click;
    click.type = InputEvent::Type::Click;
    click.name = name;
    rt().System<InputSystem>().Queue(click);
    Step();
  }
  // A missing object and one without a Text both give an empty string, the same as an empty label.
  static std::string Shown(const std::string& name) {
    const GameObject* go = GameObject::Find(name);
    const Text* text = go ? go->GetComponent<Text>() : nullptr;
    return text ? text->text : "";
  }

  std::vector<std::string> opened_;
};

TEST_F(TitleSceneTest, OpensFromBlackWithALineAndReachesTheFarm) {
  auto* fader = FindObjectOfType<ScreenFader>();
  ASSERT_NE(fader, nullptr);
  EXPECT_GT(fader->alpha(), 0.9f);
  const std::string first = Shown("KutipanMotivasi");
  // Must stop the test on failure: front() on an empty string is undefined.
  ASSERT_GE(first.size(), 2u);
  EXPECT_EQ(first.front(), '"');
  // Held from before it is hidden, because Find does not return inactive objects.
  const Ref<GameObject> hint = GameObject::Find("PetunjukMulai");
  ASSERT_TRUE(hint);
  RunFor(1.5);
  EXPECT_FLOAT_EQ(fader->alpha(), 0);
  EXPECT_FALSE(fader->canvasGroup()->blocksRaycasts);
  EXPECT_TRUE(hint->activeSelf());
  // About 6.5 s in by now: the hint outlasts the fade, then goes without input.
  RunFor(5);
  EXPECT_FALSE(hint->activeSelf());

  Click("MainkanButton");
  // Click has already run one frame, so the farm is checked two frames after the click was queued.
  Step();
  EXPECT_TRUE(log().Contains("Opening scene: Farm"));
  EXPECT_EQ(rt().activeSceneName(), kFarmScene);
  EXPECT_NE(GameObject::FindWithTag("Player"), nullptr);
  EXPECT_EQ(GameObject::Find("MenuUtama"), nullptr);
}

TEST_F(TitleSceneTest, TheCommunityButtonOpensItsLinkAndQuitQuits) {
  Click("KomunitasButton");
  EXPECT_EQ(opened_, std::vector<std::string>{kDefaultMenuLink});
  // Checked between the clicks, so the quit request can only come from the second button.
  EXPECT_FALSE(rt().quitRequested());
  Click("KeluarButton");
  EXPECT_TRUE(log().Contains("Quitting game..."));
  EXPECT_TRUE(rt().quitRequested());
}

TEST(TitleSceneBinaryTest, TheBinaryOpensOnTheTitleAndPlayReachesTheFarm) {
  testing_support::TempDir dir;
  const auto script = dir.path() / "play.txt";
  std::ofstream(script) << "0.5 click MainkanButton\n";
  auto run = testing_support::RunPalmgrove({"--scene", "Main", "--headless", "--seconds", "3", "--data-dir",
                                            dir.path().string(), "--input", script.string()});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("info: Opening scene: Farm"), std::string::npos) << run.output;
  // The player's controller writes this on quitting, so it shows the farm was running, not merely
  // requested.
  EXPECT_NE(run.output.find("[FirstPersonController] Posisi pemain saat keluar"), std::string::npos) << run.output;

  // An unknown scene name ends with exit code 2 and a message repeating the name.
  run = testing_support::RunPalmgrove({"--scene", "Kebun", "--headless", "--seconds", "1", "--data-dir",
                                       dir.path().string()});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_NE(run.output.find("there is no scene 'Kebun'"), std::string::npos) << run.output;
}

}  // namespace
