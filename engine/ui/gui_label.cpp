#include "engine/ui/gui_label.h"

namespace engine {

void GuiLabels::Add(GuiLabel label) {
  // A component that forgets to stop drawing must not grow the list without bound.
  constexpr std::size_t kMaxLabels = 4096;
  if (labels_.size() >= kMaxLabels) return;
  labels_.push_back(std::move(label));
}

namespace Gui {
void Label(const Rect& rect, std::string text, Color color, float fontSize) {
  Runtime::Current().System<GuiLabels>().Add(GuiLabel{rect, std::move(text), color, fontSize});
}
}  // namespace Gui

}  // namespace engine
