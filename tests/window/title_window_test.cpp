// The title and the tree blast in the window of the real game: the title fades in from black
// over everything and then shows its sky and its buttons; the blast clears the middle of the
// terrain's forest. PALMGROVE_KEEP_SCREENSHOTS=DIR keeps the pictures.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "scenario/run_binary.h"
#include "support/test_runtime.h"
#include "window/picture.h"
#include "window/xvfb.h"

namespace {

using testing_support::Greenish;
using testing_support::Picture;

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

class TitleWindowTest : public testing_support::OnTheTestDisplay {
 protected:
  void SetUp() override {
    OnTheTestDisplay::SetUp();
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  Picture Load(const std::filesystem::path& shot) {
    if (const char* keep = std::getenv("PALMGROVE_KEEP_SCREENSHOTS")) {
      std::filesystem::copy_file(shot, std::filesystem::path(keep) / shot.filename(),
                                 std::filesystem::copy_options::overwrite_existing);
    }
    Picture p;
    EXPECT_TRUE(p.Load(shot)) << shot;
    return p;
  }
};

TEST_F(TitleWindowTest, TheTitleFadesInFromBlackToItsSkyAndButtons) {
  const auto dark = dir_.path() / "title_dark.png";
  const auto open = dir_.path() / "title_open.png";
  const auto run = testing_support::RunPalmgrove({"--scene", "Main", "--time-step", "0.02", "--seconds", "3",
                                                  "--data-dir", (dir_.path() / "data").string(), "--screenshot-at",
                                                  "0.06", dark.string(), "--screenshot-at", "2.5", open.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Picture first = Load(dark);
  const Picture later = Load(open);
  // The overlay lies over the sky and over the buttons alike.
  EXPECT_LT(first.Brightness(0, 0, 200, 100), 40) << "the sky under the black overlay";
  EXPECT_LT(first.Brightness(480, 370, 800, 430), 40) << "the play button under the overlay";
  EXPECT_GT(later.Brightness(0, 0, 200, 100), 150) << "the sky once the fade is over";
  EXPECT_GT(later.Count(480, 370, 800, 430, Greenish), 5000) << "the play button's green face";
}

TEST_F(TitleWindowTest, TheBlastClearsTheMiddleOfTheForest) {
  const auto before = dir_.path() / "blast_before.png";
  const auto after = dir_.path() / "blast_after.png";
  const auto script = dir_.path() / "blast.txt";
  std::ofstream(script) << "0.6 mouse_tap left\n";
  const auto run = testing_support::RunPalmgrove({"--scene", "TreeBlast", "--time-step", "0.02", "--seconds", "2",
                                                  "--data-dir", (dir_.path() / "data").string(), "--input",
                                                  script.string(), "--screenshot-at", "0.3", before.string(),
                                                  "--screenshot-at", "1.9", after.string()});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  const Picture standing = Load(before);
  const Picture blasted = Load(after);
  // The middle of the view looks at the blast's centre: canopies there before, bare ground after.
  const int x0 = kWidth / 2 - 150, x1 = kWidth / 2 + 150, y0 = kHeight / 2 - 60, y1 = kHeight / 2 + 40;
  const int canopiesBefore = standing.Count(x0, y0, x1, y1, Greenish);
  const int canopiesAfter = blasted.Count(x0, y0, x1, y1, Greenish);
  EXPECT_GT(canopiesBefore, 3000);
  EXPECT_LT(canopiesAfter, canopiesBefore / 4);
}

}  // namespace
