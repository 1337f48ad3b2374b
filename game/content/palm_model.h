#pragma once
// The oil palm's meshes, made in code once and shared by every palm: a trunk rising in rough
// segments with the stubs of old fronds, arching fronds with their two ranks of leaflets (each
// frond a mesh of its own, so that it can sway apart from the others), a fruit bunch, and the
// seedling in its black nursery bag. Sizes are those of the palm template: the trunk is 3 m tall
// with its top at the mesh's origin; a frond starts at its origin and runs along +Z.

#include "engine/render/mesh.h"

namespace palmgrove::PalmModel {

inline constexpr float kTrunkLength = 3.0f;
inline constexpr int kFrondShapes = 3;
// Near: the full model. Far: the same outline in a tenth of the triangles, for palms seen from
// beyond kFarDistance (a plantation shows hundreds of them at once).
enum class Detail { Near, Far };
inline constexpr float kFarDistance = 24;

const engine::MeshRef& Trunk(Detail detail = Detail::Near);
// One of the frond shapes (0 .. kFrondShapes - 1): long old ones to short young ones.
const engine::MeshRef& Frond(int shape, Detail detail = Detail::Near);
// A bunch 0.2 m across and 0.25 m tall about its centre (a ripe fruit's scale doubles it).
const engine::MeshRef& Bunch(Detail detail = Detail::Near);
// The seedling: bag on the ground at its origin, leaves above.
const engine::MeshRef& Seedling();

}  // namespace palmgrove::PalmModel
