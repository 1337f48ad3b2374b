#pragma once
// The owner of the save files: it keeps the farm (palm trees, planted plots, loose bunches) and
// the obstacle field across runs. It holds the loose-bunch template from which saved bunches are
// made again; a harvest takes it when the harvested palm has none of its own.
//
// Saving and loading come with the save files; until then the scene holds no save manager, and a
// palm without its own template drops no bunches.

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class SaveManager : public Behaviour {
 public:
  Template fallenFruitPrefab;  // a loose fruit bunch

  // The registered manager, else the first in the scene; null without one.
  static SaveManager* Instance();

  // The first manager registers and survives scene changes; a later copy removes its object.
  void Awake() override;
  void OnDestroy() override;

 private:
  static inline Ref<SaveManager> instance_;
};

}  // namespace palmgrove
