// The player's three screens in the window of the real game, opened by a script as a player
// would, each photographed at 1280x720 and read back: the panel is drawn over the farm, its rows
// carry their colours and its labels are lit, and no disabled icon shows as a blank square.
// PALMGROVE_KEEP_SCREENSHOTS=DIR keeps the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using testing_support::Dark;
using testing_support::Picture;
using testing_support::Whiteish;
using testing_support::Yellowish;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

bool MissionBlue(const std::array<int, 3>& c) { return c[0] < 80 && c[1] > 80 && c[1] < 130 && c[2] > 180; }
bool CardBrown(const std::array<int, 3>& c) {
  return c[0] > 60 && c[0] < 100 && c[1] > 40 && c[1] < 75 && c[2] > 20 && c[2] < 55;
}

class ScreensWindowTest : public testing_support::OnTheTestDisplay {
 protected:
  void SetUp() override {
    OnTheTestDisplay::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  // Plays `script` in the window and loads the screenshot taken at 1.6 s.
  Picture Photograph(const std::string& name, const std::string& script) {
    const auto shot = dir_.path() / (name + ".png");
    const auto input = dir_.path() / (name + ".txt");
    std::ofstream(input) << script;
    const auto run =
        testing_support::RunPalmgrove({"--time-step", "0.02", "--seconds", "2", "--data-dir", (dir_.path() / name).string(), "--input",
                                       input.string(), "--screenshot-at", "1.6", shot.string()});
    EXPECT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output.find("Nothing to click"), std::string::npos) << run.output;
    if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    Picture p;
    EXPECT_TRUE(p.Load(shot)) << run.output;
    return p;
  }
};

TEST_F(ScreensWindowTest, TheInventoryScreenShowsItsSlotsAndTheChosenItemsDetail) {
  const Picture p = Photograph("inventory", "0.5 click TasButton\n0.8 click Slot_penyiram\n");
  ASSERT_EQ(p.width, kWidth);
  // The panel darkens the middle of the screen, its slot names and title are lit.
  EXPECT_GT(p.Count(150, 140, 1030, 680, Dark), 880 * 540 / 2);
  EXPECT_GT(p.Count(156, 215, 712, 240, Whiteish), 300);
  EXPECT_GT(p.Count(520, 145, 660, 185, Whiteish), 150);
  // The can's water line in the detail panel, in gold.
  EXPECT_GT(p.Count(740, 455, 1010, 500, Yellowish), 60);
  // The slots' disabled icons leave no blank squares.
  EXPECT_EQ(p.Count(200, 242, 240, 270, Whiteish), 0);
}

TEST_F(ScreensWindowTest, TheMissionPanelShowsOneBlueRowPerMissionWithItsReward) {
  const Picture p = Photograph("missions", "0.5 click MisiButton\n");
  ASSERT_EQ(p.width, kWidth);
  EXPECT_GT(p.Count(180, 200, 1100, 700, MissionBlue), 920 * 500 / 2);
  EXPECT_GT(p.Count(500, 205, 620, 225, Yellowish), 40);  // the first reward
  EXPECT_GT(p.Count(260, 205, 420, 225, Whiteish), 80);   // the first title
  EXPECT_GT(p.Count(560, 150, 720, 185, Whiteish), 100);  // "MISI"
}

TEST_F(ScreensWindowTest, TheWarungShowsItsFoodCardsUnderTheMarkedTab) {
  const Picture p = Photograph("warung", "0.5 key_tap T\n");
  ASSERT_EQ(p.width, kWidth);
  EXPECT_GT(p.Count(225, 292, 1055, 522, CardBrown), 830 * 230 / 2);
  EXPECT_GT(p.Count(500, 305, 620, 325, Yellowish), 40);   // the first price
  EXPECT_GT(p.Count(280, 305, 440, 325, Whiteish), 60);    // the first name
  EXPECT_GT(p.Count(430, 270, 630, 277, Yellowish), 600);  // the food tab's marker
  EXPECT_EQ(p.Count(233, 320, 250, 372, Whiteish), 0);     // no blank icon square
}

TEST_F(ScreensWindowTest, TheBagShowsWhatWasBoughtWithItsCountsAndTheQuickKeys) {
  const Picture p =
      Photograph("bag",
                 "0.3 key_tap T\n0.5 click ShopItem_nasi_goreng\n0.6 click ShopItem_nasi_goreng\n"
                 "0.7 click DrinkTabButton\n0.8 click ShopItem_teh_manis\n0.9 key_tap T\n1.0 key_tap I\n");
  ASSERT_EQ(p.width, kWidth);
  EXPECT_GT(p.Count(295, 206, 984, 287, CardBrown), 690 * 80 / 2);  // two cards side by side
  EXPECT_EQ(p.Count(295, 300, 984, 560, CardBrown), 0);             // and no more
  EXPECT_GT(p.Count(560, 218, 600, 240, Yellowish), 20);            // "x2"
  EXPECT_GT(p.Count(340, 592, 940, 612, Yellowish), 200);           // the quick keys' line
  EXPECT_GT(p.Count(310, 160, 430, 188, Whiteish), 60);             // "Slot: 3/20"
}

}  // namespace
