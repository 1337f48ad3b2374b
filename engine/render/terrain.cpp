/*
 * Finds the terrain in use and turns normalised tree positions into world ones.
 */
#include "engine/render/terrain.h"

#include "engine/core/runtime.h"

namespace engine {

Terrain* Terrain::activeTerrain() {
  if (!Runtime::HasCurrent()) return nullptr;
  for (Terrain* t : Runtime::Current().scene().FindObjectsOfType<Terrain>()) {
    if (t->enabled()) return t;
  }
  return nullptr;
}

// The object's rotation and scale play no part. With size (100, 30, 100) and the corner at (10, 0,
// 10), (0.5, 0.1, 0.25) becomes (60, 3, 35).
Vector3 Terrain::TreeWorldPosition(const TreeInstance& tree) const {
  return Vector3::Scale(tree.position, size) + transform().position();
}

}  // namespace engine
