/*
 * Stores a grid of heights and answers height and normal lookups between its samples. The
 * constructor replaces unusable input with a flat grid, so the lookups can rely on at least 2 by 2
 * samples and a positive cell size. HeightAt interpolates on the cell's triangle, and NormalAt is
 * built from HeightAt.
 */
#include "engine/physics/terrain_heights.h"

#include <algorithm>
#include <cmath>

namespace engine {

TerrainHeights::TerrainHeights(int columns, int rows, float cellSize, const Vector3& origin, std::vector<float> heights)
    : columns_(columns), rows_(rows), cellSize_(cellSize), origin_(origin), heights_(std::move(heights)) {
  const bool usable = columns_ >= 2 && rows_ >= 2 && cellSize_ > 0 &&
                      heights_.size() == static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_);
  if (!usable) {
    columns_ = rows_ = 2;
    cellSize_ = cellSize_ > 0 ? cellSize_ : 1.0f;
    heights_.assign(4, 0.0f);
  }
  for (float& h : heights_) {
    // Cleaned before the search below, as NaN would upset its comparisons.
    if (!std::isfinite(h)) h = 0;
  }
  const auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
  min_ = *lo;
  max_ = *hi;
}

std::shared_ptr<const TerrainHeights> TerrainHeights::FromFunction(int columns, int rows, float cellSize,
                                                                   const Vector3& origin,
                                                                   const std::function<float(float, float)>& height) {
  std::vector<float> heights;
  if (columns > 0 && rows > 0) heights.reserve(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
  // X runs fastest, matching the index in Sample. Counts of zero or less add nothing, and the
  // constructor then makes its flat grid.
  for (int j = 0; j < rows; ++j) {
    for (int i = 0; i < columns; ++i) {
      heights.push_back(height(origin.x + static_cast<float>(i) * cellSize, origin.z + static_cast<float>(j) * cellSize));
    }
  }
  return std::make_shared<const TerrainHeights>(columns, rows, cellSize, origin, std::move(heights));
}

float TerrainHeights::Sample(int column, int row) const {
  column = std::clamp(column, 0, columns_ - 1);
  row = std::clamp(row, 0, rows_ - 1);
  return heights_[static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(column)];
}

bool TerrainHeights::Covers(float x, float z) const {
  const float gx = x - origin_.x, gz = z - origin_.z;
  return gx >= 0 && gz >= 0 && gx <= width() && gz <= depth();
}

float TerrainHeights::HeightAt(float x, float z) const {
  // Converting NaN to int below would be undefined.
  if (!std::isfinite(x) || !std::isfinite(z)) return 0;
  const float gx = std::clamp((x - origin_.x) / cellSize_, 0.0f, static_cast<float>(columns_ - 1));
  const float gz = std::clamp((z - origin_.z) / cellSize_, 0.0f, static_cast<float>(rows_ - 1));
  // Capped so that i + 1 exists on the far edge: with 5 columns, gx = 4 gives i = 3 and u = 1.
  const int i = std::min(static_cast<int>(gx), columns_ - 2);
  const int j = std::min(static_cast<int>(gz), rows_ - 2);
  const float u = gx - static_cast<float>(i), v = gz - static_cast<float>(j);
  const float h00 = Sample(i, j), h10 = Sample(i + 1, j), h01 = Sample(i, j + 1), h11 = Sample(i + 1, j + 1);
  // The diagonal u + v = 1 divides the triangles. With h11 = 4, the other corners 0 and u = v =
  // 0.75, the far one gives 4 - 1 - 1 = 2.
  if (u + v <= 1.0f) return h00 + (h10 - h00) * u + (h01 - h00) * v;
  return h11 + (h01 - h11) * (1.0f - u) + (h10 - h11) * (1.0f - v);
}

Vector3 TerrainHeights::NormalAt(float x, float z) const {
  const float e = cellSize_ * 0.5f;
  const float dx = HeightAt(x + e, z) - HeightAt(x - e, z);
  const float dz = HeightAt(x, z + e) - HeightAt(x, z - e);
  // Height differences across one cell: rising 1 per metre along X gives the direction (-1, 1, 0).
  return Vector3(-dx, 2.0f * e, -dz).normalized();
}

Vector3 TerrainHeights::Centre() const {
  return origin_ + Vector3(width() * 0.5f, (min_ + max_) * 0.5f, depth() * 0.5f);
}

}  // namespace engine
