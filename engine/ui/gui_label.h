#pragma once
// Immediate-mode labels for debug overlays: a component calls Gui::Label every frame it wants
// the text shown. The window draws this frame's labels over everything; the list starts empty
// at the beginning of each frame. Positions are screen pixels from the top left.

#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/math/color.h"
#include "engine/render/camera.h"

namespace engine {

struct GuiLabel {
  Rect rect;  // pixels, origin top left; text starts at its top-left corner
  std::string text;
  Color color = Color::white();
  float fontSize = 16;  // pixels
};

class GuiLabels : public RuntimeSystem {
 public:
  explicit GuiLabels(Runtime& /*runtime*/) {}
  void BeginFrame() override { labels_.clear(); }
  void Add(GuiLabel label);
  const std::vector<GuiLabel>& labels() const { return labels_; }

 private:
  std::vector<GuiLabel> labels_;
};

namespace Gui {
void Label(const Rect& rect, std::string text, Color color = Color::white(), float fontSize = 16);
}  // namespace Gui

}  // namespace engine
