/*
 * Keeps a set of scene objects in step with a terrain's tree list. LateUpdate compares the
 * terrain's tree version and tree distance with those of the last build, and Rebuild replaces the
 * whole set when either differs.
 */
#include "game/content/terrain_tree_view.h"

#include "engine/core/runtime.h"
#include "engine/render/camera.h"

namespace palmgrove {

void TerrainTreeView::LateUpdate() {
  if (!terrain) terrain = gameObject().GetComponent<Terrain>();
  const Terrain* from = terrain.get();
  if (!from || !treeTemplate) return;
  if (from->treesVersion() == builtVersion && from->treeDistance == builtDistance) return;
  Rebuild(*from);
}

void TerrainTreeView::Rebuild(const Terrain& from) {
  // Noted before building, so the next LateUpdate sees nothing new; a camera move alone starts no
  // rebuild.
  builtVersion = from.treesVersion();
  builtDistance = from.treeDistance;
  // The trees hang under one holder, so destroying it clears the former set.
  if (GameObject* old = holder.get()) Destroy(old);
  GameObject* trees = CreateGameObject("TerrainTrees");
  trees->transform().SetParent(&transform(), false);
  holder = trees;
  const Camera* camera = Camera::main();
  const Vector3 eye = camera ? camera->transform().position() : from.transform().position();
  // Squared, to compare with squared distances.
  const float reach = from.treeDistance * from.treeDistance;
  shown = 0;
  for (const TreeInstance& tree : from.treeInstances()) {
    const Vector3 at = from.TreeWorldPosition(tree);
    if ((at - eye).sqrMagnitude() > reach) continue;
    GameObject* made = Instantiate(treeTemplate, at, Quaternion::identity(), &trees->transform());
    made->transform().SetLocalScale({tree.widthScale, tree.heightScale, tree.widthScale});
    ++shown;
  }
}

}  // namespace palmgrove
