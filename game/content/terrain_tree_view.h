#pragma once
// Draws the trees of the terrain on its object: one object per tree, made from a template, made
// again whenever the terrain's trees or its tree distance change, for the trees that lie within
// that distance of the main camera at that moment (the scenes that use it keep their camera still).

#include <cstdint>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/render/terrain.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TerrainTreeView : public Behaviour {
 public:
  Template treeTemplate;
  Ref<Terrain> terrain;  // empty: the terrain on this object

  void LateUpdate() override;
  int shownTrees() const { return shown; }

 private:
  void Rebuild(const Terrain& from);

  Ref<GameObject> holder;
  std::uint64_t builtVersion = ~0ull;
  float builtDistance = -1;
  int shown = 0;
};

}  // namespace palmgrove
