/*
 * Swaps standing terrain trees for falling ones around a blast. Explode spawns the effect first,
 * so the blast shows even when the terrain or the dead-tree template is absent and no tree
 * changes. It then sorts the trees by distance into hit and kept, spawns and pushes a replacement
 * for each hit one, and hands the kept ones back to the terrain last, once the loop over its list
 * is over.
 */
#include "game/extras/tree_explosion.h"

#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/terrain.h"

namespace palmgrove {

void TreeExplosion::Update() {
  if (Input::GetButtonDown("Fire1")) Explode();
}

int TreeExplosion::Explode() {
  const Vector3 centre = transform().position();
  if (Explosion) Instantiate(Explosion, centre, Quaternion::identity());
  Terrain* terrain = Terrain::activeTerrain();
  if (!terrain) {
    Log::Warning("[TreeExplosion] No active terrain: no trees to blow up.");
    return 0;
  }
  if (!DeadReplace) {
    Log::Warning("[TreeExplosion] No dead-tree template: the trees stay.");
    return 0;
  }

  std::vector<TreeInstance> remaining;
  std::vector<Vector3> replaced;
  for (const TreeInstance& tree : terrain->treeInstances()) {
    const Vector3 at = terrain->TreeWorldPosition(tree);
    if (Vector3::Distance(at, centre) < BlastRange) {
      replaced.push_back(at);
    } else {
      remaining.push_back(tree);
    }
  }
  int count = 0;
  for (const Vector3& at : replaced) {
    GameObject* dead = Instantiate(DeadReplace, at, Quaternion::identity());
    auto* body = dead ? dead->GetComponent<Rigidbody>() : nullptr;
    if (!body) {
      // Without a body nothing would fall: keep the terrain's trees as they were.
      if (dead) Destroy(dead);
      Log::Error("[TreeExplosion] The dead-tree template has no Rigidbody: the trees stay.");
      return count;
    }
    body->maxAngularVelocity = 1;
    // At a BlastRange of 30 the force radius is 170, well past the replaced trees, which all stand
    // nearer than 30.
    body->AddExplosionForce(BlastForce, centre, BlastRange * 5 + 20, -20);
    ++count;
  }
  if (count > 0) terrain->SetTreeInstances(std::move(remaining));
  return count;
}

}  // namespace palmgrove
