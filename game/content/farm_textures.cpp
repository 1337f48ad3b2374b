/*
 * Paints the game's textures in code: materials out of repeating noise, and icons out of shapes
 * given by signed distances. Get and Icon each look a name up in a static map of their own and
 * paint only on the first request; later calls share that texture. A material goes through Paint,
 * which asks a colour function for each pixel, and an icon through IconPainter, which lays shapes
 * over one another in the order of the Fill calls. The seeds are fixed, so a name gives the same
 * picture in each run.
 */
#include "game/content/farm_textures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "engine/math/mathf.h"

namespace palmgrove::Textures {

namespace {

using engine::Color;
using engine::Texture;
using engine::TextureRef;

constexpr float kTau = 6.2831853f;
constexpr int kGroundSize = 256;
constexpr int kIconSize = 64;

// --- Noise that tiles: a lattice of values repeating every `period` cells ---------------------

float Lattice(int i, int j, int period, std::uint32_t seed) {
  // The % operator keeps the sign of v, hence the second round: for period 4, -1 becomes -1, then
  // 3, the last cell. Index 4 becomes 0, which is what makes the noise repeat.
  const auto wrap = [period](int v) { return static_cast<std::uint32_t>(((v % period) + period) % period); };
  // The arithmetic is unsigned on purpose: its overflow wraps by definition, where signed overflow
  // would be undefined.
  std::uint32_t h = wrap(i) * 374761393u + wrap(j) * 668265263u + seed * 2246822519u;
  h = (h ^ (h >> 13)) * 1274126177u;
  // Keeps 16 bits and divides by their largest value, so both 0 and 1 can occur.
  return static_cast<float>((h ^ (h >> 16)) & 0xFFFFu) / 65535.0f;
}

// Smooth noise in 0..1 at (x, y) lattice units, repeating every `period` units.
float TileNoise(float x, float y, int period, std::uint32_t seed) {
  // Floor rather than a plain cast, which would round negative values toward zero: -0.25 has to
  // fall in cell -1 with a fraction of 0.75.
  const float fx = std::floor(x), fy = std::floor(y);
  const int i = static_cast<int>(fx), j = static_cast<int>(fy);
  // The curve is flat at 0 and 1, so the blend shows no creases along the lattice lines; 0.25
  // becomes 0.0625 * 2.5 = 0.156.
  auto fade = [](float t) { return t * t * (3.0f - 2.0f * t); };
  const float u = fade(x - fx), v = fade(y - fy);
  const float a = Lattice(i, j, period, seed), b = Lattice(i + 1, j, period, seed);
  const float c = Lattice(i, j + 1, period, seed), d = Lattice(i + 1, j + 1, period, seed);
  return engine::Mathf::LerpUnclamped(engine::Mathf::LerpUnclamped(a, b, u), engine::Mathf::LerpUnclamped(c, d, u), v);
}

// Octaves of tiling noise over the unit square (u, v in 0..1), starting at `cells` across.
float Fractal(float u, float v, int cells, int octaves, std::uint32_t seed) {
  float sum = 0, weight = 0, amplitude = 1;
  for (int o = 0; o < octaves; ++o) {
    // The period is the octave's own cell count, so each octave repeats after one unit of u or v.
    // The shifted seed keeps the octaves from reusing the same lattice values.
    sum += TileNoise(u * static_cast<float>(cells), v * static_cast<float>(cells), cells, seed + static_cast<std::uint32_t>(o)) *
           amplitude;
    weight += amplitude;
    amplitude *= 0.5f;
    cells *= 2;
  }
  // Dividing by the summed weights brings the result back to 0..1: four octaves weigh 1 + 0.5 +
  // 0.25 + 0.125 = 1.875. At least one octave is needed, or this is 0 / 0.
  return sum / weight;
}

Color Mix(const Color& a, const Color& b, float t) { return Color::Lerp(a, b, t); }
// Alpha stays as it is; only the brightness changes.
Color Scale(const Color& c, float s) { return {c.r * s, c.g * s, c.b * s, c.a}; }

std::shared_ptr<Texture> Paint(const std::string& name, int size, const std::function<Color(float u, float v)>& at) {
  auto t = std::make_shared<Texture>(name, size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      // Samples pixel centres, so u and v never reach 0 or 1: at size 256 they run from 0.002 to
      // 0.998, and the first and last columns are not the same sample twice.
      t->SetPixel(x, y, at((static_cast<float>(x) + 0.5f) / static_cast<float>(size),
                           (static_cast<float>(y) + 0.5f) / static_cast<float>(size)));
    }
  }
  return t;
}

// --- The ground and the materials -----------------------------------------------------------

Color Grass(float u, float v) {
  const float patches = Fractal(u, v, 4, 4, 11);
  const float blades = TileNoise(u * 96, v * 96, 96, 12);
  Color c = Mix({0.22f, 0.38f, 0.12f}, {0.36f, 0.54f, 0.19f}, patches);
  c = Scale(c, 0.82f + 0.36f * blades);
  // Dry, yellowed tufts here and there.
  const float dry = engine::Mathf::Clamp01((Fractal(u, v, 8, 2, 13) - 0.62f) * 5.0f);
  // Noise below 0.62 gives no dry grass and 0.82 or more the full amount, which is still only a
  // 60% blend. A value of 0.72 gives dry = 0.5 and a blend of 0.3.
  return Mix(c, {0.46f, 0.5f, 0.22f}, dry * 0.6f);
}

Color Soil(float u, float v) {
  const float clods = Fractal(u, v, 8, 4, 21);
  // Eight whole waves along v, so the furrows meet at the edges. The noise shifts the phase by up
  // to one radian either way, which makes the lines wander.
  const float furrows = 0.5f + 0.5f * std::sin(v * kTau * 8.0f + (Fractal(u, v, 4, 2, 22) - 0.5f) * 2.0f);
  Color c = Mix({0.3f, 0.2f, 0.12f}, {0.46f, 0.32f, 0.2f}, clods);
  c = Scale(c, 0.8f + 0.25f * furrows);
  const float grit = TileNoise(u * 128, v * 128, 128, 23);
  return Scale(c, 0.9f + 0.2f * grit);
}

Color Road(float u, float v) {
  const float dust = Fractal(u, v, 4, 4, 31);
  Color c = Mix({0.5f, 0.43f, 0.32f}, {0.62f, 0.55f, 0.42f}, dust);
  const float pebble = TileNoise(u * 48, v * 48, 48, 32);
  // The blend grows from 0 at the threshold to 0.26 * 3.5 = 0.91 at most, so pebbles fade in
  // without a hard edge.
  if (pebble > 0.74f) c = Mix(c, {0.7f, 0.68f, 0.64f}, (pebble - 0.74f) * 3.5f);
  if (pebble < 0.2f) c = Scale(c, 0.85f);
  return Scale(c, 0.92f + 0.16f * TileNoise(u * 160, v * 160, 160, 33));
}

// The trunk of an oil palm keeps the bases of its old fronds: a lattice of ragged diamonds.
Color PalmBark(float u, float v) {
  // a and b count two sets of slanting lines that cross into diamonds. Their factors are whole
  // numbers, so the pattern meets itself at the texture's edges.
  const float a = u * 6.0f + v * 4.0f, b = u * 6.0f - v * 4.0f;
  // Each term runs from 0 midway between two lines to 0.5 on a line, so ridge is 0 in the middle
  // of a diamond and 1 where lines cross; the colour turns lighter the same way.
  const float ridge = std::fabs(a - std::floor(a) - 0.5f) + std::fabs(b - std::floor(b) - 0.5f);
  const float rough = Fractal(u, v, 8, 3, 41);
  Color c = Mix({0.2f, 0.15f, 0.1f}, {0.44f, 0.35f, 0.24f}, engine::Mathf::Clamp01(ridge * 1.3f - 0.1f));
  return Scale(c, 0.75f + 0.45f * rough);
}

Color Bark(float u, float v) {
  // Scaling v by a quarter stretches the noise to four times its length, which turns blotches into
  // streaks.
  const float streaks = Fractal(u, v * 0.25f, 16, 3, 51);
  Color c = Mix({0.22f, 0.16f, 0.1f}, {0.42f, 0.32f, 0.22f}, streaks);
  return Scale(c, 0.85f + 0.3f * TileNoise(u * 64, v * 64, 64, 52));
}

Color Stone(float u, float v) {
  const float n = Fractal(u, v, 6, 4, 61);
  Color c = Mix({0.38f, 0.37f, 0.35f}, {0.62f, 0.6f, 0.57f}, n);
  const float fleck = TileNoise(u * 80, v * 80, 80, 62);
  if (fleck > 0.8f) c = Scale(c, 1.2f);
  return c;
}

Color Concrete(float u, float v) {
  const float n = Fractal(u, v, 4, 5, 71);
  return Mix({0.55f, 0.55f, 0.53f}, {0.7f, 0.7f, 0.68f}, n);
}

// Corrugated sheets: ribs across u, streaks of rust running down.
Color SheetMetal(const Color& paint, float u, float v, std::uint32_t seed) {
  const float rib = 0.5f + 0.5f * std::cos(u * kTau * 16.0f);
  Color c = Scale(paint, 0.8f + 0.3f * rib);
  // Rust starts where the noise passes 0.6 and is full from about 0.93; the next line halves it,
  // so the paint always shows through.
  const float rust = engine::Mathf::Clamp01((Fractal(u, v * 0.2f, 8, 3, seed) - 0.6f) * 3.0f);
  return Mix(c, {0.45f, 0.25f, 0.15f}, rust * 0.5f);
}

Color Wood(float u, float v) {
  const float board = v * 4.0f;
  // Four boards along v, with a dark seam wherever board is within 0.04 of a whole number. At 128
  // pixels a board is 32 wide, so a seam takes one pixel on each side.
  const float gap = std::fabs(board - std::round(board)) < 0.04f ? 0.5f : 1.0f;
  // The board's number, 0 to 3, goes into the seed, so the grain breaks off at each seam.
  const float grain = Fractal(u * 0.25f, v, 4, 3, 81 + static_cast<std::uint32_t>(std::floor(board)));
  return Scale(Mix({0.4f, 0.27f, 0.15f}, {0.6f, 0.43f, 0.26f}, grain), gap);
}

std::shared_ptr<Texture> MakeMaterial(const std::string& name) {
  if (name == "grass") return Paint(name, kGroundSize, Grass);
  if (name == "soil") return Paint(name, kGroundSize, Soil);
  if (name == "road") return Paint(name, kGroundSize, Road);
  if (name == "palm_bark") return Paint(name, 128, PalmBark);
  if (name == "bark") return Paint(name, 128, Bark);
  if (name == "stone") return Paint(name, 128, Stone);
  if (name == "concrete") return Paint(name, 128, Concrete);
  if (name == "sheet_metal") {
    return Paint(name, 128, [](float u, float v) { return SheetMetal({0.8f, 0.78f, 0.72f}, u, v, 91); });
  }
  if (name == "roof_metal") {
    return Paint(name, 128, [](float u, float v) { return SheetMetal({0.58f, 0.22f, 0.15f}, u, v, 92); });
  }
  if (name == "wood") return Paint(name, 128, Wood);
  // An unknown name still gets a valid texture, plain white, and Get keeps it under that name like
  // the others.
  return Paint(name, 2, [](float, float) { return Color::white(); });
}

// --- Icons ----------------------------------------------------------------------------------

struct P {
  float x, y;
};

float Length(float x, float y) { return std::sqrt(x * x + y * y); }

float CircleSdf(P p, P c, float r) { return Length(p.x - c.x, p.y - c.y) - r; }

float CapsuleSdf(P p, P a, P b, float r) {
  const float bx = b.x - a.x, by = b.y - a.y, px = p.x - a.x, py = p.y - a.y;
  // Position of the nearest point on the segment, 0 at a and 1 at b. The lower bound on the
  // divisor covers a equal to b, where the capsule becomes a circle.
  const float t = engine::Mathf::Clamp01((px * bx + py * by) / std::max(bx * bx + by * by, 1e-6f));
  return Length(px - bx * t, py - by * t) - r;
}

float BoxSdf(P p, P lo, P hi, float round) {
  const float cx = (lo.x + hi.x) * 0.5f, cy = (lo.y + hi.y) * 0.5f;
  // The half sizes shrink by the rounding, and the distance gives it back at the end, so the box
  // still fills lo to hi. From 14 to 44 with rounding 5, hx is 10. The rounding must not exceed
  // half the shorter side.
  const float hx = (hi.x - lo.x) * 0.5f - round, hy = (hi.y - lo.y) * 0.5f - round;
  const float dx = std::fabs(p.x - cx) - hx, dy = std::fabs(p.y - cy) - hy;
  // The first term measures outside the shrunken box, the second inside it; one of them is always
  // 0.
  return Length(std::max(dx, 0.0f), std::max(dy, 0.0f)) + std::min(std::max(dx, dy), 0.0f) - round;
}

float PolygonSdf(P p, const std::vector<P>& poly) {
  float nearest = 1e9f;
  bool inside = false;
  // j starts at the last point, so the first edge closes the outline. An empty list skips the loop
  // and returns a huge distance, which paints nothing.
  for (std::size_t i = 0, j = poly.size() - 1; i < poly.size(); j = i++) {
    const P a = poly[j], b = poly[i];
    nearest = std::min(nearest, CapsuleSdf(p, a, b, 0));
    // Counts the edges crossed to one side of p; an odd count means inside. A level edge fails the
    // first test, so the division never meets a.y == b.y.
    if ((b.y > p.y) != (a.y > p.y) && p.x < (a.x - b.x) * (p.y - b.y) / (a.y - b.y) + b.x) inside = !inside;
  }
  return inside ? -nearest : nearest;
}

// Paints shapes given by signed distances (pixels, negative inside), smoothed over a pixel, each
// with a dark outline so that it reads on any background.
class IconPainter {
 public:
  explicit IconPainter(const std::string& name) : texture_(std::make_shared<Texture>(name, kIconSize, kIconSize)) {
    // Cover blends with what is already there, so the icon has to start fully transparent.
    std::fill(texture_->pixels.begin(), texture_->pixels.end(), 0);
    texture_->repeat = false;
  }
  // The outline is the same shape grown by 1.8 pixels and painted first, so only its rim stays
  // visible. A later Fill covers earlier shapes together with their rims.
  void Fill(const std::function<float(P)>& sdf, const Color& colour, bool outline = true) {
    if (outline) Cover(sdf, {0.08f, 0.07f, 0.06f, 0.9f}, 1.8f);
    Cover(sdf, colour, 0);
  }
  std::shared_ptr<Texture> Done() { return texture_; }

 private:
  void Cover(const std::function<float(P)>& sdf, const Color& colour, float grow) {
    for (int y = 0; y < kIconSize; ++y) {
      for (int x = 0; x < kIconSize; ++x) {
        const float d = sdf({static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f}) - grow;
        // Coverage falls over one pixel: full at d = -0.5, half at 0, none from 0.5 on.
        const float a = engine::Mathf::Clamp01(0.5f - d) * colour.a;
        if (a <= 0) continue;
        const Color under = texture_->GetPixel(x, y);
        const float outA = a + under.a * (1 - a);
        // Colours are stored without alpha multiplied in, so the weighted sum is divided by the
        // new alpha. On an empty pixel this returns the painted colour unchanged, with no
        // darkening at the edges.
        auto over = [&](float c, float u) { return outA > 0 ? (c * a + u * under.a * (1 - a)) / outA : 0.0f; };
        texture_->SetPixel(x, y, {over(colour.r, under.r), over(colour.g, under.g), over(colour.b, under.b), outA});
      }
    }
  }
  std::shared_ptr<Texture> texture_;
};

// In these shapes max keeps only the overlap of two distances and min joins them under one
// outline. A name without a branch yields a fully transparent icon.
std::shared_ptr<Texture> MakeIcon(const std::string& name) {
  IconPainter p(name);
  const Color steel{0.78f, 0.8f, 0.84f}, wood{0.6f, 0.38f, 0.18f}, leaf{0.35f, 0.75f, 0.28f};
  const Color water{0.3f, 0.62f, 1.0f}, skin{0.93f, 0.74f, 0.58f};
  if (name == "ikon_kapak") {
    p.Fill([](P q) { return CapsuleSdf(q, {18, 57}, {40, 10}, 3.4f); }, wood);
    p.Fill([](P q) { return PolygonSdf(q, {{31, 6}, {55, 9}, {59, 29}, {46, 23}, {36, 19}}); }, steel);
  } else if (name == "ikon_bibit") {
    p.Fill([](P q) { return CapsuleSdf(q, {32, 40}, {32, 20}, 2.2f); }, leaf);
    p.Fill([](P q) { return CapsuleSdf(q, {31, 24}, {14, 12}, 5.0f); }, leaf);
    p.Fill([](P q) { return CapsuleSdf(q, {33, 21}, {50, 8}, 5.0f); }, leaf);
    p.Fill([](P q) { return PolygonSdf(q, {{16, 36}, {48, 36}, {44, 59}, {20, 59}}); }, {0.15f, 0.15f, 0.15f});
    p.Fill([](P q) { return BoxSdf(q, {18, 35}, {46, 40}, 2); }, {0.42f, 0.28f, 0.16f}, false);
  } else if (name == "ikon_runcing") {
    p.Fill([](P q) { return CapsuleSdf(q, {10, 58}, {48, 16}, 3.6f); }, {0.82f, 0.76f, 0.42f});
    for (const float t : {0.25f, 0.5f, 0.75f}) {
      // A point along the shaft painted above: t = 0.5 gives (29, 37).
      const P at{10 + 38 * t, 58 - 42 * t};
      p.Fill([at](P q) { return CapsuleSdf(q, {at.x - 3, at.y - 3}, {at.x + 3, at.y + 3}, 1.2f); },
             {0.55f, 0.5f, 0.25f}, false);
    }
    p.Fill([](P q) { return PolygonSdf(q, {{44, 14}, {60, 3}, {50, 20}}); }, {0.92f, 0.86f, 0.6f});
  } else if (name == "ikon_penyiram") {
    // The absolute value turns the circle into a ring 5.2 wide, and the max keeps the part with y
    // below 27. The box painted last hides the ring's ends.
    p.Fill(
        [](P q) { return std::max(std::fabs(CircleSdf(q, {30, 26}, 11)) - 2.6f, q.y - 27.0f); }, {0.2f, 0.4f, 0.55f});
    p.Fill([](P q) { return CapsuleSdf(q, {40, 46}, {56, 24}, 2.8f); }, {0.3f, 0.55f, 0.75f});
    p.Fill([](P q) { return CircleSdf(q, {57, 23}, 4.5f); }, {0.3f, 0.55f, 0.75f});
    p.Fill([](P q) { return BoxSdf(q, {14, 27}, {44, 56}, 5); }, {0.3f, 0.55f, 0.75f});
  } else if (name == "ikon_tangan") {
    const P fingers[][2] = {{{24, 32}, {22, 12}}, {{30, 32}, {30, 8}}, {{36, 32}, {37, 10}}, {{42, 34}, {45, 17}}};
    for (const auto& f : fingers) p.Fill([&f](P q) { return CapsuleSdf(q, f[0], f[1], 3.6f); }, skin);
    p.Fill([](P q) { return CapsuleSdf(q, {21, 46}, {10, 33}, 4.0f); }, skin);
    // Painted after the fingers and thumb, so it covers where they join.
    p.Fill([](P q) { return BoxSdf(q, {19, 29}, {46, 57}, 7); }, skin);
  } else if (name == "ikon_stamina") {
    p.Fill([](P q) { return PolygonSdf(q, {{38, 3}, {15, 36}, {29, 36}, {22, 61}, {49, 24}, {35, 24}, {44, 3}}); },
           {1.0f, 0.85f, 0.2f});
  } else if (name == "ikon_lapar") {
    p.Fill([](P q) { return std::max(CircleSdf(q, {27, 34}, 13), q.y - 34.0f); }, {0.97f, 0.96f, 0.9f});
    p.Fill([](P q) { return std::max(CircleSdf(q, {27, 34}, 19), 34.0f - q.y); }, {0.65f, 0.38f, 0.2f});
    p.Fill([](P q) { return std::min(CircleSdf(q, {51, 48}, 7), PolygonSdf(q, {{51, 31}, {44.5f, 45}, {57.5f, 45}})); },
           water);
  } else if (name == "ikon_buah_sawit") {
    p.Fill([](P q) { return CapsuleSdf(q, {32, 16}, {34, 4}, 3); }, {0.45f, 0.33f, 0.18f});
    const std::array<std::array<float, 3>, 12> fruits = {{{32, 22, 0.1f}, {22, 26, 0.5f}, {42, 26, 0.3f},
                                                          {16, 36, 0.8f}, {27, 34, 0.2f}, {38, 34, 0.9f},
                                                          {48, 36, 0.4f}, {21, 45, 0.6f}, {32, 44, 0.0f},
                                                          {43, 45, 0.7f}, {27, 53, 0.3f}, {37, 53, 0.8f}}};
    // The third number blends from dark red at 0 to orange at 1. Fruits later in the list overlap
    // earlier ones.
    for (const auto& f : fruits) {
      const Color c = Mix({0.5f, 0.08f, 0.04f}, {0.95f, 0.42f, 0.1f}, f[2]);
      p.Fill([&f](P q) { return CircleSdf(q, {f[0], f[1]}, 6.5f); }, c);
    }
  } else if (name == "ikon_air") {
    p.Fill([](P q) { return std::min(CircleSdf(q, {32, 41}, 16), PolygonSdf(q, {{32, 5}, {17.5f, 34}, {46.5f, 34}})); },
           water);
    p.Fill([](P q) { return CircleSdf(q, {25, 40}, 4); }, {0.85f, 0.95f, 1.0f}, false);
  }
  return p.Done();
}

template <class Make>
TextureRef Cached(std::map<std::string, TextureRef>& made, const std::string& name, Make make) {
  auto it = made.find(name);
  // make runs only for a name not yet in the map.
  if (it == made.end()) it = made.emplace(name, make(name)).first;
  return it->second;
}

}  // namespace

TextureRef Get(const std::string& name) {
  static std::map<std::string, TextureRef> made;
  return Cached(made, name, MakeMaterial);
}

TextureRef Icon(const std::string& name) {
  // A separate map, so an icon and a material of the same name cannot replace each other.
  static std::map<std::string, TextureRef> made;
  return Cached(made, name, MakeIcon);
}

void RegisterIcons(engine::SpriteLibrary& library) {
  // Paints the whole list at once; a listed name needs its branch in MakeIcon, or a blank icon is
  // registered.
  for (const char* name : kIconNames) library.Add(name, Icon(name));
}

}  // namespace palmgrove::Textures
