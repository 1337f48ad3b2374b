#pragma once
// Meshes of the farm's buildings and worked ground, made in code once and shared: the palm-oil
// mill (its corrugated hall, gabled roof, concrete plinth and chimney, and the storage tanks of
// its yard) and a planting plot's mound of tilled soil. Each stands on its origin.

#include "engine/math/vector3.h"
#include "engine/render/mesh.h"

namespace palmgrove::BuildingModels {

// The mill's hall: `size` (width, wall height, depth) about its vertical axis; its walls of
// corrugated sheet (for the "sheet_metal" texture) with a band of windows, and the gabled roof
// over it (for "roof_metal"); the plinth and the chimney (for "concrete"), the chimney standing
// at `chimney` from the centre.
engine::MeshRef MillWalls(const engine::Vector3& size);
engine::MeshRef MillRoof(const engine::Vector3& size);
engine::MeshRef MillConcrete(const engine::Vector3& size, const engine::Vector3& chimney);

// A storage tank for the pressed oil: `radius` and `height` of its wall, under a shallow dome.
inline constexpr float kTankRadius = 2.4f;
inline constexpr float kTankHeight = 6.0f;
const engine::MeshRef& StorageTank();

// A plot's mound of tilled soil, `size` metres square and a hand high in its middle (for "soil").
engine::MeshRef PlotMound(float size);

}  // namespace palmgrove::BuildingModels
