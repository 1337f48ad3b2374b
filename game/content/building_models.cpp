/*
 * Generates the meshes of the mill, its storage tank and a plot's mound by adding boxes, lathed
 * profiles and grids to a MeshBuilder. The mill comes in three meshes, for walls, roof and
 * concrete, which fit together only when all are given the same `size`. StorageTank keeps one
 * shared mesh, while the other functions build a new one on each call.
 */
#include "game/content/building_models.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/render/mesh_builder.h"

namespace palmgrove::BuildingModels {

namespace {

using engine::Color;
using engine::MeshBuilder;
using engine::MeshFrame;
using engine::MeshRef;
using engine::Quaternion;
using engine::Vector3;

// Shared by the gable ends, the roof panels and the chimney's height, so these keep fitting when
// it changes.
constexpr float kRoofRise = 2.4f;     // m from the eaves to the ridge
constexpr float kRoofOverhang = 0.6f;
constexpr float kPlinthHeight = 0.7f;

}  // namespace

MeshRef MillWalls(const Vector3& size) {
  MeshBuilder b;
  b.SetColour({0.93f, 0.93f, 0.9f});
  b.Box(MeshFrame{{0, size.y / 2, 0}}, size, 3.0f);
  // The gable ends above the walls: a triangle of sheet on each.
  for (const float side : {-1.0f, 1.0f}) {
    const float z = side * size.z / 2;
    const Vector3 out{0, 0, side};
    // Half the gable's width in texture units, one unit for every 3 m. A hall 12 m wide gives 2,
    // so the base runs from 0 to 4 with the peak at 2.
    const float u = size.x / 6;
    const auto low0 = b.AddVertex({-size.x / 2, size.y, z}, out, {0, 0});
    const auto low1 = b.AddVertex({size.x / 2, size.y, z}, out, {2 * u, 0});
    const auto top = b.AddVertex({0, size.y + kRoofRise, z}, out, {u, kRoofRise / 3});
    // Clockwise as seen from outside.
    if (side < 0) {
      b.AddTriangle(low0, top, low1);
    } else {
      b.AddTriangle(low1, top, low0);
    }
  }
  // A band of dark windows high along the long walls, and the loading door's frame in front.
  b.SetColour({0.2f, 0.24f, 0.28f});
  // About one window for every 3 m, but at least two, each centred in an equal share of the wall.
  // A depth of 20 gives 6, the first centred 8.33 m before the middle.
  const int windows = std::max(2, static_cast<int>(size.z / 3));
  for (int i = 0; i < windows; ++i) {
    const float z = -size.z / 2 + (static_cast<float>(i) + 0.5f) * size.z / static_cast<float>(windows);
    for (const float side : {-1.0f, 1.0f}) {
      // The pane reaches 0.01 m into the wall and 0.07 m out of it, so no faces coincide and
      // flicker.
      b.Box(MeshFrame{{side * (size.x / 2 + 0.03f), size.y - 1.6f, z}}, {0.08f, 1.2f, 1.6f});
    }
  }
  const int front = std::max(2, static_cast<int>(size.x / 4));
  for (int i = 0; i < front; ++i) {
    const float x = -size.x / 2 + (static_cast<float>(i) + 0.5f) * size.x / static_cast<float>(front);
    // A width of 16 gives centres at -6, -2, 2 and 6, of which the middle two are left out.
    if (std::fabs(x) < 4) continue;  // the door's place
    b.Box(MeshFrame{{x, size.y - 1.6f, -size.z / 2 - 0.03f}}, {1.6f, 1.2f, 0.08f});
  }
  return b.Build("MillWalls");
}

MeshRef MillRoof(const Vector3& size) {
  MeshBuilder b;
  b.SetColour({1, 1, 1});
  const float half = size.x / 2 + kRoofOverhang;
  // Length of a panel from ridge to eaves. With a width of 12, half is 6.6, the slope about 7.02
  // and the pitch about 20 degrees.
  const float slope = std::sqrt(half * half + kRoofRise * kRoofRise);
  const float pitch = std::atan2(kRoofRise, half) * engine::Mathf::Rad2Deg;
  for (const float side : {-1.0f, 1.0f}) {
    // Each panel is centred halfway between ridge and eaves and tilted to fall outwards, so the
    // sign of the pitch changes with the side.
    const MeshFrame panel{{side * half / 2, size.y + kRoofRise / 2 + 0.08f, 0}, Quaternion::Euler(0, 0, side * -pitch)};
    b.Box(panel, {slope + 0.1f, 0.12f, size.z + 2 * kRoofOverhang}, 2.0f);
  }
  // The ridge cap.
  b.SetColour({0.7f, 0.7f, 0.7f});
  b.Box(MeshFrame{{0, size.y + kRoofRise + 0.1f, 0}}, {0.5f, 0.16f, size.z + 2 * kRoofOverhang});
  return b.Build("MillRoof");
}

MeshRef MillConcrete(const Vector3& size, const Vector3& chimney) {
  MeshBuilder b;
  b.SetColour({0.9f, 0.9f, 0.88f});
  b.Box(MeshFrame{{0, kPlinthHeight / 2, 0}}, {size.x + 0.3f, kPlinthHeight, size.z + 0.3f}, 2.0f);
  // The loading dock before the door.
  b.Box(MeshFrame{{0, 0.5f, -size.z / 2 - 1.5f}}, {9, 1.0f, 3}, 2.0f);
  // The boiler's chimney, tapering, with a dark band near its top.
  const float top = size.y + kRoofRise + 7;
  b.Lathe(MeshFrame{chimney}, {{0.9f, 0, 0}, {0.75f, top * 0.8f, 4}, {0.7f, top, 5}}, 14, false, true, 3);
  b.SetColour({0.35f, 0.33f, 0.32f});
  // The band is about 0.02 m wider than the chimney at that height and ends 0.02 m above it, so it
  // stays visible around it.
  b.Lathe(MeshFrame{chimney}, {{0.74f, top - 1.2f, 0}, {0.72f, top + 0.02f, 1}}, 14, false, true);
  return b.Build("MillConcrete");
}

// Built on the first call; later calls return the same mesh, which is possible because its
// dimensions are constants.
const MeshRef& StorageTank() {
  static const MeshRef tank = [] {
    MeshBuilder b;
    b.SetColour({0.95f, 0.95f, 0.93f});
    b.Lathe(MeshFrame{}, {{kTankRadius, 0, 0}, {kTankRadius, kTankHeight, 3}, {kTankRadius * 0.7f, kTankHeight + 0.5f, 3.6f},
                         {0.3f, kTankHeight + 0.8f, 4.2f}},
            20, false, true, 4);
    // A ladder up its side.
    b.SetColour({0.3f, 0.3f, 0.32f});
    for (const float x : {-0.25f, 0.25f}) b.Box(MeshFrame{{x, kTankHeight / 2, -kTankRadius - 0.1f}}, {0.05f, kTankHeight, 0.05f});
    // Each rung is 0.5 m wide, the distance between the rails at -0.25 and 0.25.
    for (float y = 0.4f; y < kTankHeight; y += 0.4f) b.Box(MeshFrame{{0, y, -kTankRadius - 0.1f}}, {0.5f, 0.04f, 0.04f});
    return b.Build("StorageTank");
  }();
  return tank;
}

// `size` must be above zero, because the height function divides by it.
MeshRef PlotMound(float size) {
  MeshBuilder b;
  constexpr int kCells = 8;
  const float cell = size / kCells;
  b.HeightGrid(-size / 2, -size / 2, kCells, kCells, cell,
               [size](float x, float z) {
                 const float u = 2 * x / size, v = 2 * z / size;
                 // The larger of the two distances gives square contours that follow the plot's
                 // edge. The cube keeps the top broad: 0.095 m in the middle, still about 0.084
                 // halfway out, and 0.005 at the border.
                 const float edge = std::max(std::fabs(u), std::fabs(v));
                 return 0.09f * engine::Mathf::Clamp01(1.0f - edge * edge * edge) + 0.005f;
               },
               1.0f);
  return b.Build("PlotMound");
}

}  // namespace palmgrove::BuildingModels
