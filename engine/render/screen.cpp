/*
 * Holds one process-wide screen size that callers read and SetSize replaces.
 */
#include "engine/render/screen.h"

namespace engine::Screen {
namespace {
int w = 1280;
int h = 720;
}  // namespace
int width() { return w; }
int height() { return h; }
void SetSize(int width, int height) {
  // Each side is checked alone: SetSize(0, 600) keeps the width and changes the height.
  if (width > 0) w = width;
  if (height > 0) h = height;
}
}  // namespace engine::Screen
