#pragma once
// The size of the screen in pixels: the window's drawable size, or 1280x720 headless.

namespace engine::Screen {
int width();
int height();
void SetSize(int width, int height);
}  // namespace engine::Screen
