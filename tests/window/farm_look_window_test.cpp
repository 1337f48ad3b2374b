// What the farm looks like in the window, checked on screenshots by simple pixel facts: the sky
// fading from blue overhead to haze at the horizon over green ground at the start; ripe palms
// standing against the sky with their fruit labels readable from ten metres; and a ripe palm's
// label hidden behind the factory's wall from its yard.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/window/window_app.h"
#include "game/content/game_setup.h"
#include "game/content/palm_templates.h"
#include "game/plantation/palm_tree_growth.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using namespace engine;
using palmgrove::PalmTreeGrowth;
using testing_support::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// The ripe label's text and the bright pixels of its letters.
bool LabelLetter(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 190 && c[2] > 120 && c[2] < 230; }
// The fruit icon: deep red to orange.
bool FruitOrange(const std::array<int, 3>& c) { return c[0] > 120 && c[0] > c[1] + 50 && c[0] > c[2] + 60; }
bool SkyBlue(const std::array<int, 3>& c) { return c[2] > 150 && c[2] > c[0] + 20; }
bool Leafy(const std::array<int, 3>& c) { return c[1] > c[0] + 8 && c[1] > c[2] + 8 && c[2] < 150; }

struct OnScreen {
  int x = -1, y = -1;  // pixels from the top left
  bool inFront = false;
};

OnScreen Project(const Vector3& world) {
  const Vector3 v = Camera::main()->WorldToViewportPoint(world);
  return {static_cast<int>(v.x * kWidth), static_cast<int>((1 - v.y) * kHeight), v.z > 0};
}

class FarmLookTest : public testing_support::OnTheTestDisplay {
 protected:
  void SetUp() override {
    OnTheTestDisplay::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    runtime_ = std::make_unique<Runtime>(RuntimeOptions{dir_.path(), false});
    palmgrove::StartGame(*runtime_);
    player_ = std::make_unique<scenario::FarmPlayer>(*runtime_);
    player_->Wait(1);  // the farm's files loaded
    // A first launch asks for a username over the top of the view; these pictures are of the
    // world behind it.
    if (GameObject* online = GameObject::Find("OnlineCanvas")) online->SetActive(false);
  }

  // A palm grown at once whose bunches ripen a few seconds later.
  PalmTreeGrowth& RipeningPalm(const Vector3& where) {
    GameObject* root = nullptr;
    {
      BuildScope build;
      root = Instantiate(palmgrove::PalmTreeTemplate(), where);
      auto& g = *root->GetComponent<PalmTreeGrowth>();
      g.growthPreset = static_cast<PalmTreeGrowth::GrowthPreset>(5);  // keeps the durations below
      g.fruitGrowthDurationMin = g.fruitGrowthDurationMax = 0.1f;
      g.fruitCountPreset = static_cast<PalmTreeGrowth::FruitCountPreset>(9);
      g.minFruitCount = g.maxFruitCount = 6;
    }
    player_->Frames();
    auto& g = *root->GetComponent<PalmTreeGrowth>();
    g.ResumeTreeGrowth(g.trunkGrowthDuration * 60.0f, g.leafGrowthDuration * 60.0f, {});
    return g;
  }

  // The next frames in the window; the picture of one of them.
  Picture Shoot(const std::string& name) {
    const auto file = dir_.path() / (name + ".png");
    WindowOptions options;
    options.fixedStep = 0.02;
    options.seconds = runtime_->time().time + 0.3;
    options.screenshots.push_back({runtime_->time().time + 0.2, file});
    std::string error;
    const auto code = RunWindow(*runtime_, options, error);
    EXPECT_TRUE(code.has_value()) << error;
    EXPECT_EQ(code.value_or(-1), 0);
    if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(file, std::filesystem::path(keep) / file.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    Picture picture;
    EXPECT_TRUE(picture.Load(file)) << file;
    return picture;
  }

  static Vector3 LabelOf(const PalmTreeGrowth& palm) { return Part(palm, "HarvestUI"); }
  // Where a part of the palm's ripe label stands.
  static Vector3 Part(const PalmTreeGrowth& palm, const std::string& name) {
    const Transform* holder = palm.transform().Find("HarvestUI");
    const Transform* part = !holder || name == "HarvestUI" ? holder : holder->Find(name);
    if (part) return part->position();
    ADD_FAILURE() << "no " << name;
    return palm.transform().position();
  }

  std::unique_ptr<Runtime> runtime_;
  std::unique_ptr<scenario::FarmPlayer> player_;
};

TEST_F(FarmLookTest, AtTheStartTheSkyFadesFromBlueOverheadToHazeAtTheHorizonOverGreenGround) {
  const Picture start = Shoot("awal");
  ASSERT_EQ(start.width, kWidth);
  // Overhead the sky is a deeper blue than just above the horizon, which is paler and brighter.
  auto blueness = [&](int y) {
    double sum = 0;
    for (int x = 520; x < 760; x += 4) sum += start.At(x, y)[2] - start.At(x, y)[0];
    return sum / 60;
  };
  EXPECT_GT(blueness(10), blueness(230) + 25) << "the zenith's blue fades toward the horizon";
  EXPECT_LT(start.Brightness(520, 0, 760, 20), start.Brightness(520, 220, 760, 240));
  EXPECT_GE(start.Count(520, 0, 760, 20, SkyBlue), 240 * 20 * 9 / 10) << "sky overhead";
  // The ground below is grass.
  EXPECT_GE(start.Count(100, 590, 320, 630, Leafy), 220 * 40 * 8 / 10) << "grass at the feet";
}

TEST_F(FarmLookTest, RipePalmsStandAgainstTheSkyAndTheirFruitLabelReadsFromTenMetres) {
  // A short row of palms across the view, the nearest ten metres ahead of the player.
  const Vector3 feet = scenario::FarmPlayer::Feet();
  PalmTreeGrowth& near = RipeningPalm(feet + Vector3(0, 0, 10));
  RipeningPalm(feet + Vector3(-7, 0, 14));
  RipeningPalm(feet + Vector3(-14, 0, 13));
  player_->Wait(8);
  ASSERT_TRUE(near.IsReadyToHarvest());
  player_->AimAt(LabelOf(near));
  player_->LookDown(-12);  // the crown against the sky

  const OnScreen icon = Project(Part(near, "FruitIcon"));
  const OnScreen count = Project(Part(near, "FruitCount"));
  const OnScreen crown = Project(near.leafObject->position() + Vector3(0, 1.2f, 0));
  const OnScreen above = Project(near.leafObject->position() + Vector3(0, 6, 0));
  ASSERT_TRUE(icon.inFront && count.inFront && crown.inFront);
  const Picture field = Shoot("kebun");

  // The crown's fronds fill the sky around the top of the trunk; high above it there is sky.
  EXPECT_GE(field.Count(crown.x - 60, crown.y - 30, crown.x + 60, crown.y + 30, Leafy), 120 * 60 / 4)
      << "fronds at " << crown.x << "," << crown.y;
  EXPECT_GE(field.Count(above.x - 30, above.y - 10, above.x + 30, above.y + 10, SkyBlue), 60 * 20 * 9 / 10)
      << "sky above the crown";
  // The label: the fruit icon beside the count in light letters, both big enough to read.
  EXPECT_GE(field.Count(icon.x - 25, icon.y - 25, icon.x + 25, icon.y + 25, FruitOrange), 300) << "the fruit icon";
  EXPECT_GE(field.Count(count.x - 25, count.y - 25, count.x + 25, count.y + 25, LabelLetter), 60) << "the count";
}

TEST_F(FarmLookTest, FromTheFactoryYardARipePalmBehindTheFactoryHidesItsLabelBehindTheWall) {
  // A palm behind the factory (its back wall at z 117), another in the open left of it, and the
  // player in the yard before them.
  PalmTreeGrowth& behind = RipeningPalm({-5, 0, 121});
  PalmTreeGrowth& beside = RipeningPalm({-18, 0, 102});
  ASSERT_TRUE(player_->WalkTo({-5, 0, 86}, 1.0f, 40));
  player_->Wait(8);
  ASSERT_TRUE(behind.IsReadyToHarvest());
  ASSERT_TRUE(behind.transform().Find("HarvestUI")->gameObject().activeSelf()) << "the label is up";
  player_->AimAt(LabelOf(behind));

  const OnScreen icon = Project(Part(behind, "FruitIcon"));
  const OnScreen count = Project(Part(behind, "FruitCount"));
  ASSERT_TRUE(icon.inFront && count.inFront);
  const OnScreen open = Project(Part(beside, "FruitIcon"));
  ASSERT_TRUE(open.inFront && open.x > 30 && open.y > 30) << open.x << "," << open.y;
  const Picture yard = Shoot("pabrik");
  // The palm in the open shows its label.
  EXPECT_GE(yard.Count(open.x - 25, open.y - 25, open.x + 25, open.y + 25, FruitOrange), 60) << "the open palm's icon";
  // Where the label stands the factory's wall is seen instead: no icon, no letters.
  EXPECT_EQ(yard.Count(icon.x - 25, icon.y - 25, icon.x + 25, icon.y + 25, FruitOrange), 0);
  EXPECT_LT(yard.Count(count.x - 25, count.y - 25, count.x + 25, count.y + 25, LabelLetter), 5);
  // The wall itself: light corrugated sheet, not sky.
  EXPECT_LT(yard.Count(icon.x - 50, icon.y - 50, icon.x + 50, count.y + 25, SkyBlue), 100 * 10);
}

}  // namespace
