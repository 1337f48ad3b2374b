#pragma once
// The heights of a terrain on a square grid, as its collider (Bullet's heightfield) and its mesh
// both use them: `columns` samples along X by `rows` along Z, `cellSize` metres apart, sample
// (0, 0) at `origin` from the terrain's object; heights in metres above the object. Each cell is
// two triangles split from its (+X, -Z) corner to its (-X, +Z) corner, as the collider splits it.

#include <functional>
#include <memory>
#include <vector>

#include "engine/math/vector3.h"

namespace engine {

class TerrainHeights {
 public:
  // At least 2 by 2 samples; fewer (or a cell size not above 0) make a flat 2 by 2 grid.
  TerrainHeights(int columns, int rows, float cellSize, const Vector3& origin, std::vector<float> heights);
  // Samples a height function given points relative to the object.
  static std::shared_ptr<const TerrainHeights> FromFunction(int columns, int rows, float cellSize, const Vector3& origin,
                                                            const std::function<float(float x, float z)>& height);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  float cellSize() const { return cellSize_; }
  const Vector3& origin() const { return origin_; }
  float width() const { return static_cast<float>(columns_ - 1) * cellSize_; }  // along X
  float depth() const { return static_cast<float>(rows_ - 1) * cellSize_; }     // along Z
  float minHeight() const { return min_; }
  float maxHeight() const { return max_; }
  const std::vector<float>& samples() const { return heights_; }  // row by row along Z
  float Sample(int column, int row) const;

  // Whether a point (relative to the object) lies over the grid.
  bool Covers(float x, float z) const;
  // The height of the surface over a point relative to the object; beyond the grid, the height at
  // its nearest edge.
  float HeightAt(float x, float z) const;
  // The surface's upward normal there.
  Vector3 NormalAt(float x, float z) const;
  // The middle of the grid's box relative to the object (where the collider's shape is centred).
  Vector3 Centre() const;

 private:
  int columns_, rows_;
  float cellSize_;
  Vector3 origin_;
  std::vector<float> heights_;
  float min_ = 0, max_ = 0;
};

}  // namespace engine
