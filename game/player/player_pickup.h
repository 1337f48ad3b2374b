#pragma once
// Picks up the loose prop under the screen centre with E, holds it at the hold point in front
// of the camera, drops it with E again or throws it with the left mouse button. Keyboard and
// mouse only.

#include "engine/core/behaviour.h"
#include "engine/core/transform.h"
#include "engine/physics/layers.h"
#include "engine/render/camera.h"
#include "game/engine_aliases.h"
#include "game/player/pickable_object.h"

namespace palmgrove {

class PlayerPickup : public Behaviour {
 public:
  Ref<Transform> holdPos;                     // an empty object under the camera; must be set
  float pickupRange = 3;                      // m
  float throwForce = 10;                      // impulse along the camera's forward direction
  LayerMask pickupLayer = LayerMask::None();  // the scene sets it; an empty mask matches nothing

  void Start() override;
  void Update() override;

  PickableObject* CurrentObject() const { return currentObject.get(); }

 private:
  void LookForProp();
  void Pickup(PickableObject& prop);
  void Drop();
  void Throw();

  Ref<PickableObject> currentObject;
  Ref<Camera> playerCamera;
};

}  // namespace palmgrove
