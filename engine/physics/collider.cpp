/*
 * Ties a collider component to the physics world and answers geometry questions about that one
 * collider. Enabling registers it; after that the methods reach the world through the entry behind
 * its handle, and a collider without an entry is either skipped or worked out from its own fields
 * and transform.
 */
#include "engine/physics/collider.h"

#include "engine/core/game_object.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics.h"
#include "engine/physics/rigidbody.h"

namespace engine {

using physics_detail::WorldState;

void Collider::OnEnable() { physics_detail::CurrentWorld().AddCollider(*this); }

void Collider::OnDisable() {
  if (auto* e = WorldState::EntryOf(*this)) e->world->RemoveCollider(*this, false);
}

void Collider::OnDestroy() {
  // A collider that was disabled first has no entry left, so the second branch handles it; asking
  // for the existing world keeps a destruction from creating one.
  if (auto* e = WorldState::EntryOf(*this)) {
    e->world->RemoveCollider(*this, true);
  } else if (WorldState* w = physics_detail::ExistingWorld()) {
    w->RemoveCollider(*this, true);  // forgets the pairs it was told to ignore
  }
}

void Collider::ShapeChanged() {
  if (auto* e = WorldState::EntryOf(*this)) e->world->ColliderShapeChanged(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
  if (auto* e = WorldState::EntryOf(*this)) {
    // A live entry's answer is final: no body here means static, and the hierarchy is not
    // searched.
    if (physics_detail::ColliderEntry* live = e->world->LiveCollider(*this))
      return live->body ? live->body->rb : nullptr;
  }
  // Not in the world: the body it would move with.
  if (dynamic_cast<const GroundCollider*>(this) || dynamic_cast<const TerrainCollider*>(this)) return nullptr;
  // The walk starts at the collider's own object and passes over disabled bodies: with a disabled
  // one on the parent and an enabled one on the grandparent, the grandparent's is returned.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    if (auto* rb = t->gameObject().GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  }
  return nullptr;
}

namespace {
// The shape and pose the collider has in the world, or would have.
std::pair<physics_detail::ShapeParams, btTransform> ShapeAndPose(const Collider& c) {
  if (auto* e = WorldState::EntryOf(c)) {
    // Moved transforms must reach Bullet before the pose is read, or it would be out of date.
    e->world->PrepareQueries();
    if (physics_detail::ColliderEntry* live = e->world->LiveCollider(c)) return {live->params, LivePose(*live)};
  }
  return {physics_detail::ComputeParams(c, physics_detail::KindOf(c), c.transform().lossyScale()),
          physics_detail::ColliderWorldPose(c, physics_detail::KindOf(c))};
}
}  // namespace

Bounds Collider::bounds() const {
  const auto [params, pose] = ShapeAndPose(*this);
  return physics_detail::ShapeBounds(params, pose);
}

Vector3 Collider::ClosestPoint(const Vector3& point) const {
  const auto [params, pose] = ShapeAndPose(*this);
  return physics_detail::ClosestPointOnShape(params, pose, point);
}

bool Collider::Raycast(const Ray& ray, RaycastHit& hit, float maxDistance) const {
  auto* e = WorldState::EntryOf(*this);
  // Unlike bounds and ClosestPoint, there is no fallback: outside the world nothing is hit and
  // `hit` stays untouched.
  if (!e) return false;
  e->world->PrepareQueries();
  physics_detail::ColliderEntry* live = e->world->LiveCollider(*this);
  return live && physics_detail::RaycastEntry(*live, ray.origin, ray.direction, maxDistance, hit);
}

}  // namespace engine
