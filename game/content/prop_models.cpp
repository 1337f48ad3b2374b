/*
 * Builds the scenery meshes from code: rocks, trees, a well, fence parts and flat ground. The Make
 * functions assemble each shape in a MeshBuilder; the organic ones are then copied so that
 * ColourFaces can tint them face by face. Fixed seeds give the same result on every run. The
 * accessors below build their meshes on the first call and hand out references to those shared
 * copies from then on, while GroundPatch builds a new mesh each time.
 */
#include "game/content/prop_models.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/render/mesh_builder.h"

namespace palmgrove::PropModels {

namespace {

using engine::Color;
using engine::LatheRing;
using engine::Mesh;
using engine::MeshBuilder;
using engine::MeshFrame;
using engine::MeshRef;
using engine::Quaternion;
using engine::Vector3;

// Clamping matters because a shade can exceed 1: a rock's red reaches 0.95 * 1.1 = 1.045, which
// would not fit a byte. Adding 0.5 rounds to nearest, so 0.5 becomes 128.
std::array<std::uint8_t, 4> Bytes(const Color& c) {
  auto byte = [](float v) { return static_cast<std::uint8_t>(engine::Mathf::Clamp01(v) * 255.0f + 0.5f); };
  return {byte(c.r), byte(c.g), byte(c.b), 255};
}

// Colours each flat face of a mesh (three vertices a face, as Blob makes them) by `colour`.
template <class Colour>
void ColourFaces(Mesh& mesh, Colour colour) {
  // The first vertex's normal and position stand for the whole face. The callback runs once a face
  // in vertex order, so its random draws always fall on the same faces.
  for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
    const auto c = Bytes(colour(mesh.vertices[i].normal, mesh.vertices[i].position));
    for (std::size_t k = 0; k < 3; ++k) mesh.vertices[i + k].colour = c;
  }
}

MeshRef MakeRock(int shape) {
  MeshBuilder b;
  // Shifts the noise field, by 7.3 for shape 0 and 14.6 for shape 1, so each rock gets its own
  // lumps.
  const float seed = 7.3f * static_cast<float>(shape + 1);
  // A lumpy ball, flattened where it sits, squashed to the rock's proportions.
  b.Blob(MeshFrame{{0, 0.36f, 0}, Quaternion::Euler(0, 40.0f * static_cast<float>(shape), 0), {1.1f, 0.8f, 0.9f}}, 2,
         [seed](const Vector3& d) {
           const float lumps = engine::Mathf::PerlinNoise(d.x * 1.8f + seed, d.z * 1.8f + d.y * 1.3f) - 0.5f;
           const float facets = engine::Mathf::PerlinNoise(d.x * 4.5f - seed, d.y * 4.5f + d.z * 3.1f) - 0.5f;
           const float flat = d.y < -0.45f ? 0.8f : 1.0f;
           return 0.5f * (1.0f + 0.45f * lumps + 0.18f * facets) * flat;
         });
  MeshRef built = b.Build("Rock");
  // Build returns a shared constant mesh, so the colours are written to a copy.
  Mesh rock = *built;
  engine::RandomSource random(0xACEu + static_cast<std::uint32_t>(shape));
  ColourFaces(rock, [&random](const Vector3& n, const Vector3&) {
    const float shade = random.Range(0.85f, 1.1f);
    // Moss on the faces turned to the sky.
    const float moss = engine::Mathf::Clamp01((n.y - 0.55f) * 2.5f) * 0.6f;
    // The moss weight is 0 up to a normal y of 0.55 and reaches its cap of 0.6 at 0.95, so stone
    // shows through even on a level top.
    return Color::Lerp(Color{0.95f * shade, 0.93f * shade, 0.9f * shade}, {0.55f, 0.7f, 0.35f}, moss);
  });
  rock.name = "Rock_" + std::to_string(shape);
  rock.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(rock));
}

void AddCanopy(MeshBuilder& b, const MeshFrame& frame, std::uint32_t seed, int subdivisions = 1) {
  // Each clump draws its size, phase and turn whatever the subdivision, so one seed gives near and
  // far crowns the same clumps in the same places.
  engine::RandomSource random(seed);
  // Clumps of leaves heaped into a crown.
  const Vector3 clumps[] = {{0, 0, 0}, {0.55f, -0.15f, 0.2f}, {-0.5f, -0.1f, 0.35f}, {0.1f, -0.2f, -0.55f},
                            {-0.3f, 0.35f, -0.2f}, {0.3f, 0.4f, 0.25f}, {0, 0.7f, 0}};
  for (const Vector3& at : clumps) {
    // Only the top clump, at y 0.7, takes the smaller factor: it measures 0.64 to 0.88, the others
    // 0.96 to 1.32.
    const float size = random.Range(0.8f, 1.1f) * (at.y > 0.5f ? 0.8f : 1.2f);
    const float phase = random.Range(0.0f, 50.0f);
    const MeshFrame clump{at, Quaternion::Euler(0, random.Range(0.0f, 360.0f), 0), Vector3::one() * size};
    b.Blob(clump.Within(frame), subdivisions, [phase](const Vector3& d) {
      return 0.5f * (0.85f + 0.3f * engine::Mathf::PerlinNoise(d.x * 3 + phase, d.y * 3 + d.z * 2));
    });
  }
}

Color LeafColour(engine::RandomSource& random, const Vector3& n) {
  // Maps the normal's y from -1..1 to 0..1: undersides take the dark green, upper faces the light
  // one, dimmed at random by up to 30%.
  const float light = engine::Mathf::Clamp01(0.5f + 0.5f * n.y);
  return Color::Lerp({0.1f, 0.28f, 0.08f}, {0.26f, 0.5f, 0.16f}, light * random.Range(0.7f, 1.0f));
}

MeshRef MakeCanopy() {
  MeshBuilder b;
  AddCanopy(b, MeshFrame{{0, 0, 0}, Quaternion::identity(), {1.1f, 0.95f, 1.1f}}, 0xC0Fu);
  Mesh canopy = *b.Build("WildTreeCanopy");
  engine::RandomSource random(0x1EAFu);
  ColourFaces(canopy, [&random](const Vector3& n, const Vector3&) { return LeafColour(random, n); });
  canopy.RecalculateBounds();
  return std::make_shared<const Mesh>(std::move(canopy));
}

// The trunk in `colour` (near white where a bark texture gives it its colour).
void AddTrunk(MeshBuilder& b, const MeshFrame& frame, const Color& colour) {
  // Each ring is a radius, a height and a texture v. The lowest lies 0.1 below the frame's origin,
  // so the foot reaches under it.
  b.SetColour(colour);
  b.Lathe(frame, {{0.3f, -0.1f, 0}, {0.24f, 0.3f, 0.2f}, {0.2f, 1.6f, 1.2f}, {0.16f, 3.0f, 2.2f}, {0.1f, 3.6f, 2.6f}}, 9,
          false, true);
  // Two boughs reaching into the canopy.
  for (const float side : {-1.0f, 1.0f}) {
    // A bough starts on the trunk's axis with radius 0.09, hidden inside a trunk about 0.18 thick
    // in radius at that height.
    const MeshFrame bough{{0, 2.4f, 0}, Quaternion::Euler(0, side * 70.0f, side * 35.0f)};
    b.Lathe(bough.Within(frame), {{0.09f, 0, 0}, {0.04f, 1.1f, 1}}, 6);
  }
}

MeshRef MakeTrunk() {
  MeshBuilder b;
  AddTrunk(b, MeshFrame{}, {0.9f, 0.85f, 0.8f});
  return b.Build("WildTreeTrunk");
}

// From afar (`far`) the crown's clumps have a quarter of their faces.
MeshRef MakeEdgeTree(int shape, bool far) {
  MeshBuilder trunk;
  // Gives 1, 1.25 and 1.5. It stretches the trunk and lifts the crown but does not enlarge the
  // crown: shape 2's trunk ends at 3.6 * 3 = 10.8, inside a crown centred at 11.4.
  const float height = 1.0f + 0.25f * static_cast<float>(shape);
  // Grey-brown bark of the forest's hardwoods, drawn without a texture.
  AddTrunk(trunk, MeshFrame{{0, 0, 0}, Quaternion::identity(), {2.0f, 2.0f * height, 2.0f}}, {0.36f, 0.3f, 0.24f});
  Mesh out = *trunk.Build("EdgeTree");
  // The crown stays a separate mesh until it is coloured, because ColourFaces would paint over the
  // bark and expects three vertices a face.
  MeshBuilder crown;
  AddCanopy(crown, MeshFrame{{0, 7.6f * height, 0}, Quaternion::identity(), {2.6f, 2.3f, 2.6f}},
            0xE0Fu + static_cast<std::uint32_t>(shape), far ? 0 : 1);
  Mesh leaves = *crown.Build("EdgeTreeCanopy");
  engine::RandomSource random(0x7EEu + static_cast<std::uint32_t>(shape));
  ColourFaces(leaves, [&random](const Vector3& n, const Vector3&) { return LeafColour(random, n); });
  MeshBuilder both;
  both.Append(out, MeshFrame{});
  both.Append(leaves, MeshFrame{});
  return both.Build(std::string(far ? "EdgeTreeFar_" : "EdgeTree_") + std::to_string(shape));
}

MeshRef MakeWellRing() {
  MeshBuilder b;
  b.SetColour({0.95f, 0.93f, 0.9f});
  // The outer wall, its lip and the inner wall down to the water.
  b.Lathe(MeshFrame{}, {{0.8f, 0, 0}, {0.82f, 0.82f, 0.8f}, {0.8f, 0.9f, 0.9f}, {0.66f, 0.92f, 1.0f},
                        {0.64f, 0.86f, 1.1f}, {0.64f, 0.3f, 1.6f}},
          16, false, false, 4.0f);
  return b.Build("WellRing");
}

MeshRef MakeWellFrame() {
  MeshBuilder b;
  b.SetColour({0.5f, 0.34f, 0.2f});
  for (const float x : {-0.75f, 0.75f}) b.Box(MeshFrame{{x, 1.05f, 0}}, {0.12f, 2.1f, 0.12f}, 0.5f);
  // The windlass with its crank, the rope and the bucket.
  b.SetColour({0.45f, 0.3f, 0.18f});
  // Turned 90 degrees about Z, the lathe's axis lies along X. Its ends at 0.72 sit inside the
  // posts, whose inner faces are at 0.69.
  b.Lathe(MeshFrame{{0, 1.55f, 0}, Quaternion::Euler(0, 0, 90), {1, 1, 1}}, {{0.07f, -0.72f, 0}, {0.07f, 0.72f, 1}}, 8,
          true, true);
  b.Box(MeshFrame{{0.9f, 1.45f, 0}}, {0.05f, 0.25f, 0.05f});
  b.SetColour({0.75f, 0.68f, 0.5f});
  // The rope spans 0.875 to 1.525, from just under the bucket's rim at 0.9 into the windlass.
  b.Box(MeshFrame{{0, 1.2f, 0}}, {0.025f, 0.65f, 0.025f});
  b.SetColour({0.35f, 0.37f, 0.4f});
  b.Lathe(MeshFrame{{0, 0.72f, 0}}, {{0.1f, 0, 0}, {0.13f, 0.18f, 1}}, 10, true, false);
  // A little roof of boards.
  b.SetColour({0.55f, 0.38f, 0.22f});
  for (const float side : {-1.0f, 1.0f}) {
    // Tilted by 32 degrees, each board reaches about 0.40 either way along Z from its centre at
    // 0.38, so the two cross slightly at the ridge.
    b.Box(MeshFrame{{0, 2.2f, side * 0.38f}, Quaternion::Euler(side * 32.0f, 0, 0)}, {1.9f, 0.05f, 0.95f}, 0.5f);
  }
  return b.Build("WellFrame");
}

MeshRef MakeWellWater() {
  MeshBuilder b;
  // The second ring's zero radius closes the disc at its centre. The rim of 0.65 is just wider
  // than the well's inner wall of 0.64, so at the same centre and scale no gap shows.
  b.Lathe(MeshFrame{}, {{0.65f, 0, 0}, {0, 0, 1}}, 16);
  return b.Build("WellWater");
}

MeshRef MakeFencePost() {
  MeshBuilder b;
  b.Box(MeshFrame{{0, 0.7f, 0}}, {0.12f, 1.4f, 0.12f}, 0.5f);
  // The cap starts at 1.39, a little inside the post's top at 1.4, and its turned corners stand
  // out past the post's sides.
  b.Box(MeshFrame{{0, 1.42f, 0}, Quaternion::Euler(0, 45, 0)}, {0.1f, 0.06f, 0.1f});
  return b.Build("FencePost");
}

MeshRef MakeFenceRail() {
  MeshBuilder b;
  // Centred at 0.5, the rail runs from 0 to 1 along X, so scaling X sets its length without moving
  // its start.
  b.Box(MeshFrame{{0.5f, 0, 0}}, {1.0f, 0.09f, 0.04f}, 1.0f);
  return b.Build("FenceRail");
}

}  // namespace

const MeshRef& Rock(int shape) {
  // The list must grow with kRockShapes: an entry left out would be a null mesh. Shapes out of
  // range take the nearest one, so -1 gives rock 0.
  static const std::array<MeshRef, kRockShapes> rocks = {MakeRock(0), MakeRock(1), MakeRock(2)};
  return rocks[static_cast<std::size_t>(engine::Mathf::Clamp(shape, 0, kRockShapes - 1))];
}

const MeshRef& WildTreeTrunk() {
  static const MeshRef mesh = MakeTrunk();
  return mesh;
}

const MeshRef& WildTreeCanopy() {
  static const MeshRef mesh = MakeCanopy();
  return mesh;
}

const MeshRef& EdgeTree(int shape, bool far) {
  // The first call builds both sets, whichever detail it asks for.
  static const std::array<MeshRef, 3> near = {MakeEdgeTree(0, false), MakeEdgeTree(1, false), MakeEdgeTree(2, false)};
  static const std::array<MeshRef, 3> distant = {MakeEdgeTree(0, true), MakeEdgeTree(1, true), MakeEdgeTree(2, true)};
  const auto i = static_cast<std::size_t>(engine::Mathf::Clamp(shape, 0, 2));
  return far ? distant[i] : near[i];
}

const MeshRef& WellRing() {
  static const MeshRef mesh = MakeWellRing();
  return mesh;
}

const MeshRef& WellFrame() {
  static const MeshRef mesh = MakeWellFrame();
  return mesh;
}

const MeshRef& WellWater() {
  static const MeshRef mesh = MakeWellWater();
  return mesh;
}

const MeshRef& FencePost() {
  static const MeshRef mesh = MakeFencePost();
  return mesh;
}

const MeshRef& FenceRail() {
  static const MeshRef mesh = MakeFenceRail();
  return mesh;
}

// The patch is centred on the origin. The texture repeats every uvMetres, which must not be zero:
// 10 by 6 with 2 gives 5 by 3 repeats.
MeshRef GroundPatch(const char* name, float sizeX, float sizeZ, float uvMetres) {
  MeshBuilder b;
  const float hx = sizeX * 0.5f, hz = sizeZ * 0.5f;
  const float u = sizeX / uvMetres, v = sizeZ / uvMetres;
  const Vector3 up = Vector3::up();
  // The corners go round the rim in order. C++ may evaluate the AddVertex calls in another order,
  // but each returned index still reaches its own corner.
  b.AddQuad(b.AddVertex({-hx, 0, -hz}, up, {0, 0}), b.AddVertex({-hx, 0, hz}, up, {0, v}),
            b.AddVertex({hx, 0, hz}, up, {u, v}), b.AddVertex({hx, 0, -hz}, up, {u, 0}));
  return b.Build(name);
}

}  // namespace palmgrove::PropModels
