#include "game/plantation/fallen_fruit_saveable.h"

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/text/format.h"

namespace palmgrove {

namespace {
std::string VectorText(const Vector3& v) { return Format("({0:F2}, {1:F2}, {2:F2})", v.x, v.y, v.z); }
}  // namespace

void FallenFruitSaveable::Awake() { rb_ = GetComponent<Rigidbody>(); }

FarmSaveSystem::FallenFruitSaveData FallenFruitSaveable::ExportSaveData() const {
  FarmSaveSystem::FallenFruitSaveData data;
  data.position = transform().position();
  data.rotation = transform().eulerAngles();
  const Rigidbody* body = rb_.get();
  // A bunch held by something (on the spear, in the hand) is saved as if let go where it is:
  // its own size in the world, collider on, at rest, so that it lands when it comes back.
  if (transform().parent() || (body && body->isKinematic())) {
    data.scale = transform().lossyScale();
    data.isColliderEnabled = true;
  } else {
    data.scale = transform().localScale();
    if (body) {
      data.velocity = body->velocity();
      data.angularVelocity = body->angularVelocity();
    }
    const Collider* collider = GetComponent<Collider>();
    data.isColliderEnabled = collider && collider->enabled();
  }
  if (showDebug) {
    Log::Info(Format("[FallenFruitSaveable] Exported: Pos={0}, Rot={1}, Collider={2}", VectorText(data.position),
                     VectorText(data.rotation), data.isColliderEnabled));
  }
  return data;
}

GameObject* FallenFruitSaveable::ImportSaveData(const FarmSaveSystem::FallenFruitSaveData& data,
                                                const Template& prefab) {
  if (!prefab) {
    Log::Error("[FallenFruitSaveable] Prefab is null! Cannot spawn fallen fruit.");
    return nullptr;
  }
  GameObject* bunch = Instantiate(prefab, data.position, Quaternion::Euler(data.rotation));
  bunch->transform().SetLocalScale(data.scale);
  if (Rigidbody* body = bunch->GetComponent<Rigidbody>()) {
    body->SetVelocity(data.velocity);
    body->SetAngularVelocity(data.angularVelocity);
  }
  // A bunch saved while carried had its collider off; it comes back loose, so that it lands.
  if (Collider* collider = bunch->GetComponent<Collider>()) collider->SetEnabled(true);
  if (!bunch->GetComponent<FallenFruitSaveable>()) bunch->AddComponent<FallenFruitSaveable>();
  return bunch;
}

}  // namespace palmgrove
