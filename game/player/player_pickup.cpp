#include "game/player/player_pickup.h"

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"

namespace palmgrove {

void PlayerPickup::Start() {
  playerCamera = Camera::main();
  if (!holdPos) {
    Log::Error(
        "[PlayerPickup] Hold Position belum diatur! Buat empty object sebagai child dari kamera, lalu "
        "masukkan ke holdPos.");
  }
}

void PlayerPickup::Update() {
  // A held prop that was destroyed (or went with its hold point) reads as empty: nothing is held.
  if (!currentObject) {
    LookForProp();
    return;
  }
  if (Input::GetKeyDown(KeyCode::E)) Drop();
  if (Input::GetMouseButtonDown(0)) Throw();  // nothing left to throw after a drop
}

void PlayerPickup::LookForProp() {
  // Without a hold point a picked-up prop would hang frozen at the scene's origin.
  const Camera* cam = playerCamera.get();
  if (!cam || !holdPos || !Input::GetKeyDown(KeyCode::E)) return;
  const Ray ray = cam->ViewportPointToRay(Vector3(0.5f, 0.5f, 0));
  RaycastHit hit;
  if (!Physics::Raycast(ray, hit, pickupRange, pickupLayer) || !hit.collider) return;
  PickableObject* prop = hit.collider->GetComponent<PickableObject>();
  if (prop && prop->canBePickedUp) Pickup(*prop);
}

void PlayerPickup::Pickup(PickableObject& prop) {
  currentObject = &prop;
  prop.OnPickup();
  Transform& t = prop.transform();
  t.SetParent(holdPos.get());
  t.SetLocalPosition(Vector3::zero());
  t.SetLocalRotation(Quaternion::identity());
  Log::Info("Mengambil: " + prop.gameObject().name);
}

void PlayerPickup::Drop() {
  PickableObject* prop = currentObject.get();
  if (!prop) return;
  prop->transform().SetParent(nullptr);
  prop->OnDrop();
  Log::Info("Menjatuhkan: " + prop->gameObject().name);
  currentObject.reset();
}

void PlayerPickup::Throw() {
  PickableObject* prop = currentObject.get();
  if (!prop) return;
  prop->transform().SetParent(nullptr);
  const Camera* cam = playerCamera.get();
  const Vector3 forward = cam ? cam->transform().forward() : prop->transform().forward();
  prop->OnThrow(forward * throwForce);
  Log::Info("Melempar: " + prop->gameObject().name);
  currentObject.reset();
}

}  // namespace palmgrove
