/*
 * Passes a body component's settings, speeds, forces and pose reads on to the Bullet body that the
 * physics world holds for it. Calls start by looking up the world's entry: Live takes the body as
 * it stands, Synced first has the world prepare for queries, and Pushable leaves out kinematic
 * bodies. Setters store their value in the component before telling the world, so they also work
 * with no entry. Speeds set while there is no live body wait in the pending fields, which OnEnable
 * applies after AddBody and OnDisable fills before RemoveBody.
 */
#include "engine/physics/rigidbody.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/detail/world_state.h"

namespace engine {

using physics_detail::BodyEntry;
using physics_detail::FromBt;
using physics_detail::ToBt;
using physics_detail::WorldState;

namespace {

// The platform's smallest mass.
constexpr float kMinMass = 1e-7f;

BodyEntry* Live(const Rigidbody& rb) {
  BodyEntry* b = WorldState::EntryOf(rb);
  return b ? b->world->LiveBody(rb) : nullptr;
}

// A live body whose pose reflects transforms moved since the last step.
BodyEntry* Synced(const Rigidbody& rb) {
  BodyEntry* b = WorldState::EntryOf(rb);
  if (!b) return nullptr;
  b->world->PrepareQueries();
  // Looked up again instead of returning `b`, so the answer is what the world holds after its
  // preparation.
  return b->world->LiveBody(rb);
}

// A body that forces and velocities act on (kinematic bodies move only by MovePosition).
BodyEntry* Pushable(const Rigidbody& rb) {
  BodyEntry* b = Live(rb);
  return b && !b->kinematic ? b : nullptr;
}

// Turns the diagonal inertia of the body's own axes into world axes, as R * diag(I) * R^T. With
// local inertia (1, 2, 3) and a quarter turn about Z, the world diagonal is (2, 1, 3).
btMatrix3x3 WorldInertia(const BodyEntry& b) {
  const btMatrix3x3& r = b.body->getWorldTransform().getBasis();
  return r.scaled(ToBt(b.localInertia)) * r.transpose();
}

}  // namespace

void Rigidbody::Awake() {}

void Rigidbody::OnEnable() {
  // Must come before the speeds are set: with no live body, SetSpeed would only store them as
  // pending again.
  physics_detail::CurrentWorld().AddBody(*this);
  if (!(pendingVelocity_ == Vector3::zero())) SetVelocity(pendingVelocity_);
  if (!(pendingAngularVelocity_ == Vector3::zero())) SetAngularVelocity(pendingAngularVelocity_);
  pendingVelocity_ = pendingAngularVelocity_ = Vector3::zero();
}

void Rigidbody::OnDisable() {
  BodyEntry* b = WorldState::EntryOf(*this);
  if (!b) return;
  // Read before RemoveBody, while the entry can still be reached. A kinematic body's speed comes
  // from its moves, so it is not kept.
  if (b->inWorld && !b->kinematic) {
    // Kept for when the body comes back.
    pendingVelocity_ = FromBt(b->body->getLinearVelocity());
    pendingAngularVelocity_ = FromBt(b->body->getAngularVelocity());
  }
  b->world->RemoveBody(*this);
}

void Rigidbody::OnDestroy() {
  if (BodyEntry* b = WorldState::EntryOf(*this)) b->world->RemoveBody(*this);
}

void Rigidbody::SetMass(float m) {
  // Zero and negative masses are raised to the minimum: SetMass(0) stores 1e-7.
  mass_ = std::max(m, kMinMass);
  if (BodyEntry* b = WorldState::EntryOf(*this)) b->world->BodySettingsChanged(*this);
}

void Rigidbody::SetUseGravity(bool on) {
  if (useGravity_ == on) return;
  useGravity_ = on;
  if (BodyEntry* b = WorldState::EntryOf(*this)) b->world->BodySettingsChanged(*this);
}

void Rigidbody::SetIsKinematic(bool on) {
  if (isKinematic_ == on) return;
  isKinematic_ = on;
  if (BodyEntry* b = WorldState::EntryOf(*this)) b->world->BodySettingsChanged(*this);
}

void Rigidbody::SetConstraints(std::uint32_t c) {
  if (constraints_ == c) return;
  constraints_ = c;
  if (BodyEntry* b = WorldState::EntryOf(*this)) b->world->BodySettingsChanged(*this);
}

void Rigidbody::ResetCenterOfMass() {
  if (BodyEntry* b = WorldState::EntryOf(*this)) {
    b->world->ResetCenterOfMass(*this);
  } else {
    // With no entry, clearing is enough: zero is what makes the world compute the centre.
    centerOfMass = Vector3::zero();
  }
}

Vector3 Rigidbody::velocity() const {
  if (BodyEntry* b = Live(*this)) return FromBt(b->body->getLinearVelocity());
  return pendingVelocity_;
}

namespace {
// Gives a live body a speed through `apply` (kinematic bodies take theirs from their moves), or
// keeps it for when the body comes into the world.
template <class Apply>
void SetSpeed(const Rigidbody& rb, const Vector3& v, Vector3& pending, Apply apply) {
  BodyEntry* b = Live(rb);
  if (!b) {
    pending = v;
    return;
  }
  if (b->kinematic) return;
  apply(*b->body, ToBt(v));
  // Bullet does not integrate a sleeping body, so without this the new speed would have no effect
  // until something else woke it.
  b->world->Wake(*b);
}
}  // namespace

void Rigidbody::SetVelocity(const Vector3& v) {
  // Locked axes keep no speed.
  SetSpeed(*this, v, pendingVelocity_,
           [](btRigidBody& b, const btVector3& s) { b.setLinearVelocity(s * b.getLinearFactor()); });
}

Vector3 Rigidbody::angularVelocity() const {
  if (BodyEntry* b = Live(*this)) return FromBt(b->body->getAngularVelocity());
  return pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const Vector3& w) {
  SetSpeed(*this, w, pendingAngularVelocity_,
           [](btRigidBody& b, const btVector3& s) { b.setAngularVelocity(s * b.getAngularFactor()); });
}

Vector3 Rigidbody::position() const {
  // Uses the object's pose, not Bullet's own transform, whose origin is the centre of mass.
  if (BodyEntry* b = Synced(*this)) return FromBt(b->ObjectPose().getOrigin());
  return transform().position();
}

Quaternion Rigidbody::rotation() const {
  if (BodyEntry* b = Synced(*this)) return FromBt(b->ObjectPose().getRotation());
  return transform().rotation();
}

namespace {
// How a force mode acts: at once (as an impulse) or over the step, and whether it ignores the
// body's mass (or inertia), which then multiplies it.
struct ModeEffect {
  bool instant;
  bool ignoresMass;
};
ModeEffect EffectOf(ForceMode mode) {
  switch (mode) {
    case ForceMode::Force:
      return {false, false};
    case ForceMode::Acceleration:
      return {false, true};
    case ForceMode::Impulse:
      return {true, false};
    case ForceMode::VelocityChange:
      break;
  }
  // Reached by VelocityChange: at once, whatever the mass.
  return {true, true};
}
}  // namespace

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  BodyEntry* b = Pushable(*this);
  if (!b) return;
  const ModeEffect effect = EffectOf(mode);
  // Bullet divides by mass, so multiplying first cancels it: an Acceleration of 3 on a mass of 2
  // is applied as a force of 6 and still gives 3.
  const btVector3 f = ToBt(force) * (effect.ignoresMass ? mass_ : 1.0f);
  // An impulse changes the velocity immediately; a force is added to a total that Bullet
  // integrates over the step.
  if (effect.instant) {
    b->body->applyCentralImpulse(f);
  } else {
    b->body->applyCentralForce(f);
  }
  b->world->Wake(*b);
}

void Rigidbody::AddRelativeForce(const Vector3& force, ForceMode mode) { AddForce(rotation() * force, mode); }

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  BodyEntry* b = Pushable(*this);
  if (!b) return;
  const ModeEffect effect = EffectOf(mode);
  // The same cancelling as in AddForce, but spin resists by inertia, which differs per axis, so a
  // matrix takes the place of the mass.
  const btVector3 t = effect.ignoresMass ? WorldInertia(*b) * ToBt(torque) : ToBt(torque);
  if (effect.instant) {
    b->body->applyTorqueImpulse(t);
  } else {
    b->body->applyTorque(t);
  }
  b->world->Wake(*b);
}

void Rigidbody::AddRelativeTorque(const Vector3& torque, ForceMode mode) { AddTorque(rotation() * torque, mode); }

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
  // Synced, where AddForce needs only Live: the lever arm below depends on where the body is now.
  BodyEntry* b = Synced(*this);
  if (!b || b->kinematic) return;
  btRigidBody& body = *b->body;
  // Bullet takes the point as an offset from the centre of mass, in world axes.
  const btVector3 rel = ToBt(position) - body.getCenterOfMassPosition();
  const ModeEffect effect = EffectOf(mode);
  const btVector3 f = ToBt(force) * (effect.ignoresMass ? mass_ : 1.0f);
  if (effect.instant) {
    body.applyImpulse(f, rel);
  } else {
    body.applyForce(f, rel);
  }
  b->world->Wake(*b);
}

void Rigidbody::AddExplosionForce(float force, const Vector3& position, float radius, float upwardsModifier,
                                  ForceMode mode) {
  BodyEntry* b = Synced(*this);
  if (!b || b->kinematic) return;
  const Vector3 center = FromBt(b->body->getCenterOfMassPosition());
  const float distance = Vector3::Distance(center, position);
  // A radius of zero or less means no limit and, below, no falloff.
  if (radius > 0 && distance > radius) return;
  // The upwards modifier lowers the apparent centre of the blast, so that it lifts.
  Vector3 direction = (center - (position - Vector3::up() * upwardsModifier)).normalized();
  // With the blast exactly at the centre there is no direction to push in, so it pushes straight
  // up.
  if (direction == Vector3::zero()) direction = Vector3::up();
  // Fades linearly, by the distance to the real position and not the lowered one: force 100,
  // radius 10, distance 4 gives 60, and 0 at the rim.
  const float strength = radius > 0 ? force * (1.0f - distance / radius) : force;
  AddForce(direction * strength, mode);
}

// Only records a target for the step; a second call before it replaces the first. Position and
// rotation have separate flags, so either can be moved alone.
void Rigidbody::MovePosition(const Vector3& p) {
  BodyEntry* b = WorldState::EntryOf(*this);
  if (!b) return;
  b->world->QueueMove(*b);
  b->hasMovePosition = true;
  b->movePosition = p;
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  BodyEntry* b = WorldState::EntryOf(*this);
  if (!b) return;
  b->world->QueueMove(*b);
  b->hasMoveRotation = true;
  b->moveRotation = q;
}

Vector3 Rigidbody::GetPointVelocity(const Vector3& worldPoint) const {
  BodyEntry* b = Synced(*this);
  if (!b) return Vector3::zero();
  // Linear velocity plus spin crossed with the offset: at 2 rad/s about Y, a point 3 m along +X of
  // a body otherwise at rest moves at -6 along Z.
  return FromBt(b->body->getVelocityInLocalPoint(ToBt(worldPoint) - b->body->getCenterOfMassPosition()));
}

void Rigidbody::Sleep() {
  BodyEntry* b = Pushable(*this);
  if (!b) return;
  // Cleared so that the body is at rest when it wakes, not carrying on at its old speed.
  b->body->setLinearVelocity(btVector3(0, 0, 0));
  b->body->setAngularVelocity(btVector3(0, 0, 0));
  b->body->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  if (BodyEntry* b = Pushable(*this)) b->world->Wake(*b);
}

bool Rigidbody::IsSleeping() const {
  BodyEntry* b = Live(*this);
  return b && !b->kinematic && b->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace engine
