#pragma once
// Meshes of the farm's things other than the palm, made in code once and shared: rocks pushed
// into shape by noise, wild trees (trunk and leafy canopy), the well, the factory's parts, the
// truck's parts and the fence. Each mesh stands on its origin (y = 0 at its foot) unless it says
// otherwise.

#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace palmgrove::PropModels {

inline constexpr int kRockShapes = 3;
// A rock about 1.1 by 0.8 by 0.9 m, its foot on the ground; shapes 0 .. kRockShapes - 1.
const engine::MeshRef& Rock(int shape);
// A wild tree's trunk, 3 m to where its canopy begins (and a little into it).
const engine::MeshRef& WildTreeTrunk();
// A wild tree's canopy about its centre, some 2.2 m across and 2 m tall.
const engine::MeshRef& WildTreeCanopy();
// The tall trees of the woods past the fence: trunk and canopy in one, 9 m tall; `far`, the same
// in fewer faces for the distance.
const engine::MeshRef& EdgeTree(int shape, bool far = false);

// The well: its stone ring 1.6 m across and 0.9 m tall, posts, a little roof and a windlass.
const engine::MeshRef& WellRing();
const engine::MeshRef& WellFrame();
// A flat disc of water 1.3 m across.
const engine::MeshRef& WellWater();

// A fence post, 1.4 m tall, and a rail of 1 m along +X (scaled to a span).
const engine::MeshRef& FencePost();
const engine::MeshRef& FenceRail();

// A flat patch of ground of the given size about its centre, facing up, its texture repeating
// every `uvMetres`.
engine::MeshRef GroundPatch(const char* name, float sizeX, float sizeZ, float uvMetres);

}  // namespace palmgrove::PropModels
