/*
 * Checks that an overlay label lasts one frame: Update draws it, the render callback collects what
 * is there, and a frame that draws nothing shows nothing.
 */
#include "engine/ui/gui_label.h"

#include <gtest/gtest.h>

#include "support/test_runtime.h"

using namespace engine;

namespace {

class Overlay : public Behaviour {
 public:
  bool show = true;
  void Update() override {
    if (show) Gui::Label({10, 10, 200, 20}, "fps 60", Color::yellow(), 18);
  }
};

class GuiLabelTest : public testing_support::RuntimeTest {};

TEST_F(GuiLabelTest, ALabelShowsInTheFrameThatDrewItOnly) {
  auto* overlay = CreateGameObject("Overlay")->AddComponent<Overlay>();
  std::vector<std::string> drawn;
  rt().SetRenderCallback([&] {
    // Emptied at each render, so one entry after three frames means that labels do not pile up.
    drawn.clear();
    for (const GuiLabel& l : rt().System<GuiLabels>().labels()) drawn.push_back(l.text);
  });
  StepFrames(3);
  EXPECT_EQ(drawn, std::vector<std::string>{"fps 60"});
  overlay->show = false;
  Step();
  EXPECT_TRUE(drawn.empty());
}

}  // namespace
