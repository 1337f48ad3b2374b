#pragma once
// The marker and save adapter of a loose fruit bunch: the spear, the rats and the save files
// recognise a bunch by it. Needs a rigid body on the same object.

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/scene.h"
#include "engine/physics/rigidbody.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FallenFruitSaveable : public Behaviour {
 public:
  bool showDebug = false;

  void Awake() override;

  FarmSaveSystem::FallenFruitSaveData ExportSaveData() const;
  // A loose bunch made from `prefab` as the record describes it; null without a template.
  static GameObject* ImportSaveData(const FarmSaveSystem::FallenFruitSaveData& data, const Template& prefab);

 private:
  Ref<Rigidbody> rb_;
};

}  // namespace palmgrove
