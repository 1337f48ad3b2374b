// The small scene behaviours: hiding after a delay on game time, the motivational line, the
// spinning object, the after-cinematic event and the menu buttons' scene, quit and link.

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/net/open_url.h"
#include "engine/ui/text.h"
#include "game/extras/auto_hide.h"
#include "game/extras/game_manager.h"
#include "game/extras/motivasi_sawit.h"
#include "game/extras/rotateobject.h"
#include "game/extras/scene.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace palmgrove;

// These behaviours need little or no wiring, so most tests make one component on an object of its
// own and drive it through frames or direct calls.
class SceneBehavioursTest : public testing_support::RuntimeTest {
 protected:
  template <class T>
  T& Make(const std::string& name) {
    BuildScope build;
    return *CreateGameObject(name)->AddComponent<T>();
  }
};

TEST_F(SceneBehavioursTest, AutoHideHidesThreeSecondsOfGameTimeAfterTheFirstFrame) {
  auto& hide = Make<AutoHide>("Hint");
  Step();  // the first frame
  RunFor(1);
  Time::SetTimeScale(0);
  StepFrames(600);  // ten seconds of a paused game
  EXPECT_TRUE(hide.gameObject().activeSelf());
  Time::SetTimeScale(1);
  // Only unpaused time counts: 1 + 1.9 = 2.9 s is just short of the delay, and the next 0.2 s
  // passes it. A timer on real time would have fired during the pause.
  RunFor(1.9);
  EXPECT_TRUE(hide.gameObject().activeSelf());
  RunFor(0.2);
  EXPECT_FALSE(hide.gameObject().activeSelf());
}

TEST_F(SceneBehavioursTest, TheMotivationalLineIsOneOfTheGamesLinesInQuotes) {
  ASSERT_EQ(MotivasiSawit::DefaultQuotes().size(), 102u);
  EXPECT_EQ(MotivasiSawit::DefaultQuotes().front(),
            "Jangan menyerah. Bahkan WiFi aja kadang putus nyambung tapi tetap dicoba.");
  EXPECT_EQ(MotivasiSawit::DefaultQuotes().back(), "Juragan sawit sejati tidak pernah menyerah.");

  Text* label = nullptr;
  MotivasiSawit* quote = nullptr;
  {
    BuildScope build;
    label = CreateGameObject("Label")->AddComponent<Text>();
    quote = CreateGameObject("Quote")->AddComponent<MotivasiSawit>([&](MotivasiSawit& m) { m.textUI = label; });
  }
  Step();
  const std::vector<std::string>& lines = MotivasiSawit::DefaultQuotes();
  std::vector<std::string> seen;
  // The first pass checks the line picked on the first frame, the later ones those from
  // RefreshQuote. The text is a reference into the label, so it is copied into the list before the
  // refresh replaces it.
  for (int i = 0; i < 50; ++i) {
    const std::string& shown = label->text;
    ASSERT_GE(shown.size(), 2u);
    ASSERT_EQ(shown.front(), '"');
    ASSERT_EQ(shown.back(), '"');
    EXPECT_NE(std::find(lines.begin(), lines.end(), shown.substr(1, shown.size() - 2)), lines.end()) << shown;
    seen.push_back(shown);
    quote->RefreshQuote();
  }
  std::sort(seen.begin(), seen.end());
  // Sorting first is required, as unique only drops equal neighbours. Fifty even draws from 102
  // lines give about 40 different ones, so asking for more than 10 leaves wide room for chance yet
  // catches a pick that barely varies.
  EXPECT_GT(std::unique(seen.begin(), seen.end()) - seen.begin(), 10);

  // Without a label it does nothing.
  quote->textUI = nullptr;
  label->text = "tetap";
  quote->RefreshQuote();
  EXPECT_EQ(label->text, "tetap");
}

TEST_F(SceneBehavioursTest, RotateobjectSpinsAboutItsVerticalAxisFromARandomAngle) {
  auto& spin = Make<Rotateobject>("Spinner");
  spin.speed = 90;
  // A frame of no length lets the random angle be chosen without any turning, so the angle read
  // next is the true start.
  Step(0);  // the first frame: the random start angle
  const float start = spin.transform().eulerAngles().y;
  EXPECT_NEAR(spin.transform().up().y, 1, 1e-5f);
  Step(0.25);
  float turned = spin.transform().eulerAngles().y - start;
  // The angle wraps at 360. From 350 a turn of 90 * 0.25 = 22.5 degrees ends at 12.5, a difference
  // of -337.5, and adding 360 gives 22.5 again.
  if (turned < 0) turned += 360;
  EXPECT_NEAR(turned, 22.5f, 0.1f);
}

TEST_F(SceneBehavioursTest, AfterCinematicRaisesTheWiredEvent) {
  auto& manager = Make<GameManager>("GameManager");
  int raised = 0;
  manager.onAfterCinematic.AddPersistentListener([&raised] { ++raised; });
  // Called without a Step: the event is raised inside the call, not on a later frame.
  manager.AfterCinematic();
  EXPECT_EQ(raised, 1);
}

TEST_F(SceneBehavioursTest, TheMenuButtonsOpenAScenesQuitAndOpenWebLinksOnly) {
  int built = 0;
  rt().RegisterScene("Kebun", [&built] {
    ++built;
    CreateGameObject("KebunRoot");
  });
  auto& scene = Make<palmgrove::Scene>("Menu");
  scene.OpenScene("Kebun");
  EXPECT_TRUE(log().Contains("Opening scene: Kebun"));
  Step();
  EXPECT_EQ(built, 1);
  EXPECT_EQ(rt().activeSceneName(), "Kebun");
  EXPECT_NE(GameObject::Find("KebunRoot"), nullptr);
  EXPECT_EQ(GameObject::Find("Menu"), nullptr);  // the old scene is gone

  // The first menu went with its scene, so the reference above is no longer valid and a new
  // component is needed.
  auto& menu = Make<palmgrove::Scene>("Menu");
  std::vector<std::string> opened;
  // The handler takes the place of really opening a link, so the test can see what would have been
  // opened.
  rt().System<UrlOpener>().SetHandler([&opened](const std::string& url) { opened.push_back(url); });
  menu.openURL("https://palmgrove.example/komunitas");
  menu.openURL("file:///etc/passwd");
  menu.openURL("javascript:alert(1)");
  menu.openURL("http://palmgrove.example/a b");
  // Only the https link gets through. The file address, the script and the address with a space in
  // it are each refused with a log line, which makes three.
  EXPECT_EQ(opened, std::vector<std::string>{"https://palmgrove.example/komunitas"});
  EXPECT_EQ(log().CountPart("[Scene] Link refused"), 3);

  EXPECT_FALSE(rt().quitRequested());
  // Quitting only raises a request on the runtime, so the test goes on running and can read it.
  menu.QuitGame();
  EXPECT_TRUE(log().Contains("Quitting game..."));
  EXPECT_TRUE(rt().quitRequested());
}

}  // namespace
