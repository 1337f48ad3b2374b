#include "game/content/palm_model.h"

#include <array>
#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/math/random.h"
#include "engine/render/mesh_builder.h"

namespace palmgrove::PalmModel {

namespace {

using engine::Color;
using engine::LatheRing;
using engine::MeshBuilder;
using engine::MeshFrame;
using engine::MeshRef;
using engine::Quaternion;
using engine::Vector3;

constexpr float kPi = engine::Mathf::PI;

MeshRef MakeTrunk() {
  MeshBuilder b;
  engine::RandomSource random(0x5A1Fu);
  // Segments of about 30 cm, each swelling where an old frond's base sat.
  std::vector<LatheRing> rings;
  constexpr int kSegments = 10;
  const float step = kTrunkLength / kSegments;
  for (int s = 0; s < kSegments; ++s) {
    const float y0 = -kTrunkLength + static_cast<float>(s) * step;
    // The foot flares out; the head, under the crown, is thick with frond bases.
    const float flare = s == 0 ? 0.08f : 0.0f;
    const float head = s >= kSegments - 2 ? 0.05f : 0.0f;
    const float wobble = random.Range(-0.015f, 0.015f);
    const float v0 = static_cast<float>(s) * 0.5f;
    rings.push_back({0.21f + flare + head + wobble, y0, v0});
    rings.push_back({0.25f + head + wobble, y0 + step * 0.55f, v0 + 0.28f});
    rings.push_back({0.27f + head + wobble, y0 + step * 0.85f, v0 + 0.42f});
    rings.push_back({0.22f + head + wobble, y0 + step, v0 + 0.5f});
  }
  b.SetColour({0.85f, 0.8f, 0.75f});
  b.Lathe(MeshFrame{}, rings, 10, false, true, 2.0f);
  // The cut stubs of old fronds on the upper trunk, pointing up and out.
  b.SetColour({0.55f, 0.46f, 0.32f});
  for (int i = 0; i < 18; ++i) {
    const float y = -1.5f + static_cast<float>(i) * 0.085f;
    const float yaw = static_cast<float>(i) * 137.5f;
    MeshFrame stub{{0, y, 0}, Quaternion::Euler(-35, yaw, 0), {0.09f, 0.05f, 0.36f}};
    stub.position = stub.position + Quaternion::Euler(0, yaw, 0) * Vector3(0, 0, 0.2f);
    b.Box(stub, {1, 1, 1});
  }
  return b.Build("PalmTrunk");
}

// The trunk seen from afar: the same taper in a few plain rings, without the stubs.
MeshRef MakeFarTrunk() {
  MeshBuilder b;
  b.SetColour({0.85f, 0.8f, 0.75f});
  b.Lathe(MeshFrame{}, {{0.29f, -kTrunkLength, 0}, {0.25f, -kTrunkLength * 0.6f, 2}, {0.28f, -0.2f, 4.6f}, {0.24f, 0, 5}},
          6, false, true, 2.0f);
  return b.Build("PalmTrunkFar");
}

// A frond: its rachis arches up and out along +Z and droops at the tip; leaflets stand out from
// it in two ranks, longest in the middle, angled up into the palm's typical V.
// From afar a frond keeps its arch and its V in fewer, broader leaflets.
MeshRef MakeFrond(int shape, bool far) {
  const float length = 4.0f - 0.55f * static_cast<float>(shape);
  const float rise = 1.25f + 0.35f * static_cast<float>(shape);
  const float droop = -0.9f + 0.55f * static_cast<float>(shape);
  auto curve = [&](float t) {
    // A quadratic arc from the base through the rise to the tip.
    const Vector3 p0{0, 0, 0}, p1{0, rise, length * 0.45f}, p2{0, droop, length};
    const float s = 1 - t;
    return p0 * (s * s) + p1 * (2 * s * t) + p2 * (t * t);
  };
  auto tangent = [&](float t) {
    return (curve(std::min(t + 0.01f, 1.0f)) - curve(std::max(t - 0.01f, 0.0f))).normalized();
  };

  MeshBuilder b;
  engine::RandomSource random(0xF00Du + static_cast<std::uint32_t>(shape));
  // The rachis: a flat strip, wide at its base, narrow at its tip.
  const int kSteps = far ? 3 : 8;
  b.SetColour({0.62f, 0.66f, 0.3f});
  for (int i = 0; i < kSteps; ++i) {
    const float t0 = static_cast<float>(i) / kSteps, t1 = static_cast<float>(i + 1) / kSteps;
    const float w0 = 0.07f * (1 - t0) + 0.012f, w1 = 0.07f * (1 - t1) + 0.012f;
    const Vector3 a = curve(t0), c = curve(t1);
    b.Quad(a + Vector3(-w0, 0, 0), c + Vector3(-w1, 0, 0), c + Vector3(w1, 0, 0), a + Vector3(w0, 0, 0));
  }
  // Leaflets: narrow blades from the rachis, in pairs.
  const int kPairs = far ? 4 : 18;
  for (int i = 0; i < kPairs; ++i) {
    const float t = 0.1f + 0.88f * static_cast<float>(i) / (kPairs - 1);
    const Vector3 base = curve(t);
    const Vector3 along = tangent(t);
    const float span = (0.25f + 0.75f * std::sin(kPi * std::min(t * 1.15f, 1.0f))) * 0.85f * (length / 4.0f);
    const float green = random.Range(0.0f, 1.0f);
    b.SetColour(Color::Lerp({0.16f, 0.42f, 0.12f}, {0.3f, 0.56f, 0.17f}, green));
    for (const float side : {-1.0f, 1.0f}) {
      // Out to the side, forward along the rachis, and up into the V (more so near the base).
      const float lift = 0.55f - 0.5f * t + random.Range(-0.1f, 0.1f);
      const Vector3 dir = (Vector3(side, lift, 0) + along * 0.55f).normalized();
      const Vector3 tip = base + dir * span + Vector3(0, -0.12f * span, 0);
      const Vector3 width = along * (far ? 0.3f : 0.055f);
      const Vector3 mid = base + dir * (span * 0.35f);
      b.Quad(base, mid + width, tip, mid - width);
    }
  }
  return b.Build(std::string(far ? "PalmFrondFar_" : "PalmFrond_") + std::to_string(shape), true);
}

MeshRef MakeBunch(bool far) {
  MeshBuilder b;
  engine::RandomSource random(0xB0Bu);
  // A bumpy ovoid of tightly packed fruitlets: faces of the ball coloured from near black
  // through deep red to orange, the riper ones outward.
  b.Blob(MeshFrame{{0, 0, 0}, Quaternion::identity(), {0.2f, 0.25f, 0.2f}}, far ? 0 : 2, [&](const Vector3& d) {
    return 0.5f * (0.9f + 0.12f * engine::Mathf::PerlinNoise(d.x * 9 + 3, d.y * 9 + d.z * 7));
  });
  engine::Mesh shaped = *b.Build("Bunch");
  for (std::size_t i = 0; i + 2 < shaped.vertices.size(); i += 3) {
    const float ripeness = random.Range(0.0f, 1.0f);
    const Color c = ripeness < 0.3f ? Color{0.18f, 0.05f, 0.05f} : Color::Lerp({0.55f, 0.08f, 0.04f}, {0.95f, 0.4f, 0.08f}, ripeness);
    auto byte = [](float v) { return static_cast<std::uint8_t>(engine::Mathf::Clamp01(v) * 255); };
    for (std::size_t k = 0; k < 3; ++k) shaped.vertices[i + k].colour = {byte(c.r), byte(c.g), byte(c.b), 255};
  }
  // A short stalk on top.
  MeshBuilder out;
  out.Append(shaped, MeshFrame{});
  out.SetColour({0.42f, 0.34f, 0.2f});
  out.Lathe(MeshFrame{{0, 0.1f, 0}}, {{0.025f, 0, 0}, {0.02f, 0.07f, 1}}, 6, false, true);
  return out.Build("Bunch");
}

MeshRef MakeSeedling() {
  MeshBuilder b;
  // The black polythene nursery bag, filled with soil.
  b.SetColour({0.09f, 0.09f, 0.1f});
  b.Lathe(MeshFrame{}, {{0.12f, 0, 0}, {0.15f, 0.12f, 0.5f}, {0.14f, 0.24f, 1}}, 12, true, false);
  b.SetColour({0.3f, 0.2f, 0.12f});
  b.Lathe(MeshFrame{}, {{0.14f, 0.235f, 0}, {0, 0.24f, 1}}, 12);
  // A few young leaves, folded and arching.
  for (int i = 0; i < 5; ++i) {
    const float yaw = static_cast<float>(i) * 72.0f + 20.0f;
    const float tilt = -60.0f + static_cast<float>(i % 3) * 15.0f;
    const Quaternion turn = Quaternion::Euler(tilt, yaw, 0);
    const Vector3 base{0, 0.24f, 0};
    const Vector3 tip = base + turn * Vector3(0, 0, 0.42f - 0.04f * static_cast<float>(i % 2));
    const Vector3 side = turn * Vector3(0.045f, 0, 0);
    const Vector3 mid = (base + tip) * 0.5f + Vector3(0, 0.04f, 0);
    b.SetColour(Color::Lerp({0.25f, 0.55f, 0.18f}, {0.4f, 0.7f, 0.25f}, static_cast<float>(i) / 4.0f));
    b.Quad(base, mid + side, tip, mid - side);
  }
  return b.Build("PalmSeedling", true);
}

}  // namespace

const MeshRef& Trunk(Detail detail) {
  static const MeshRef near = MakeTrunk(), far = MakeFarTrunk();
  return detail == Detail::Far ? far : near;
}

const MeshRef& Frond(int shape, Detail detail) {
  static const std::array<MeshRef, kFrondShapes> near = {MakeFrond(0, false), MakeFrond(1, false), MakeFrond(2, false)};
  static const std::array<MeshRef, kFrondShapes> far = {MakeFrond(0, true), MakeFrond(1, true), MakeFrond(2, true)};
  const auto i = static_cast<std::size_t>(engine::Mathf::Clamp(shape, 0, kFrondShapes - 1));
  return detail == Detail::Far ? far[i] : near[i];
}

const MeshRef& Bunch(Detail detail) {
  static const MeshRef near = MakeBunch(false), far = MakeBunch(true);
  return detail == Detail::Far ? far : near;
}

const MeshRef& Seedling() {
  static const MeshRef mesh = MakeSeedling();
  return mesh;
}

}  // namespace palmgrove::PalmModel
