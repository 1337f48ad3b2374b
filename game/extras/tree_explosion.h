#pragma once
// A demonstration of a blast: at every press of "Fire1" it sets off its effect at its own place
// and turns every tree of the active terrain nearer than BlastRange into a physical dead tree
// thrown outward (and a little down, so it topples) by an explosion force; the other trees stay.

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class TreeExplosion : public Behaviour {
 public:
  float BlastRange = 30;      // m
  float BlastForce = 30000;
  Template DeadReplace;       // a fallen tree with a rigid body
  Template Explosion;         // the blast's effect

  void Update() override;
  // The blast itself: returns how many trees it replaced.
  int Explode();
};

}  // namespace palmgrove
