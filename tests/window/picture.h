#pragma once
// A screenshot read back for the window tests, with the colour tests they count pixels by.

#include <stb_image.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <filesystem>
#include <vector>

namespace testing_support {

struct Picture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  bool Load(const std::filesystem::path& file) {
    int channels = 0;
    unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 3);
    if (!data) return false;
    rgb.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3);
    stbi_image_free(data);
    return true;
  }
  // x, y from the top left.
  std::array<int, 3> At(int x, int y) const {
    const std::size_t i =
        (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
  // Pixels in the box for which `match` holds.
  template <class F>
  int Count(int x0, int y0, int x1, int y1, F match) const {
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) n += match(At(x, y)) ? 1 : 0;
    }
    return n;
  }
  // The mean of the red, green and blue channels over the box.
  double Brightness(int x0, int y0, int x1, int y1) const {
    double sum = 0;
    int n = 0;
    for (int y = std::max(0, y0); y < std::min(height, y1); ++y) {
      for (int x = std::max(0, x0); x < std::min(width, x1); ++x) {
        const auto c = At(x, y);
        sum += (c[0] + c[1] + c[2]) / 3.0;
        ++n;
      }
    }
    return n > 0 ? sum / n : 0;
  }
};

inline bool Greenish(const std::array<int, 3>& c) { return c[1] > c[0] + 30 && c[1] > c[2] + 30; }
inline bool Reddish(const std::array<int, 3>& c) { return c[0] > c[1] + 60 && c[0] > c[2] + 60; }
// Deep blue, unlike the pale sky.
inline bool Bluish(const std::array<int, 3>& c) { return c[0] < 70 && c[1] < 90 && c[2] > c[0] + 50; }
inline bool Whiteish(const std::array<int, 3>& c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
inline bool Dark(const std::array<int, 3>& c) { return c[0] < 60 && c[1] < 60 && c[2] < 60; }
inline bool Yellowish(const std::array<int, 3>& c) { return c[0] > 180 && c[1] > 160 && c[2] < 90; }

}  // namespace testing_support
