#pragma once
// The lie of the farm's land: flat (at height 0) where the farm is worked and lived on (the start
// with the field, the well and the parked vehicles, the house, the road to the factory, the
// factory's yard), gently rolling between, and rising into hills past the fence that closes the
// farm in. The terrain's collider and its mesh both take their heights from here.

#include "engine/math/vector3.h"

namespace palmgrove::farm_land {

// The fence around the farm (x and z in metres).
inline constexpr float kFenceMinX = -50, kFenceMaxX = 80;
inline constexpr float kFenceMinZ = -30, kFenceMaxZ = 140;
// The ground drawn and walked on: the farm and the hills around it.
inline constexpr float kLandMinX = -90, kLandMaxX = 120;
inline constexpr float kLandMinZ = -70, kLandMaxZ = 180;
inline constexpr float kCellSize = 2;  // m between the terrain's samples

// A rectangle of land kept flat.
struct FlatArea {
  float minX, maxX, minZ, maxZ;
};
inline constexpr FlatArea kFlatAreas[] = {
    {-30, 34, -24, 32},  // the start, the field, the well, the truck and car, the house
    {-12, 2, 20, 98},    // the road to the factory
    {-24, 14, 80, 124},  // the factory and its yard
};

// The height of the ground at a point of the land, as it is drawn and walked on.
float HeightAt(float x, float z);
// The height of the terrain's own collider. Each flat area is carried by a level slab whose top
// is the ground; the terrain dips a little under it (from a cell inside its edges), so that what
// rests there touches the slab alone and not two surfaces at once.
float TerrainColliderHeightAt(float x, float z);
inline constexpr float kSlabSink = 0.1f;
// How far a point lies from the nearest flat area (0 inside one).
float DistanceToFlat(float x, float z);

}  // namespace palmgrove::farm_land
