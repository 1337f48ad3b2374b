// The character controller: a capsule that moves only when told to, by sweeping a capsule
// grown by its skin through the world in three passes (up by the step height, sideways with
// sliding, down again), after pushing itself out of anything it was left overlapping.

#include "engine/physics/character_controller.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/physics/detail/world_state.h"

namespace engine {

using physics_detail::ColliderEntry;
using physics_detail::FromBt;
using physics_detail::Owner;
using physics_detail::ShapeKind;
using physics_detail::ToBt;
using physics_detail::WorldState;

namespace {

// Kept between the grown capsule and what stopped it, so that the next sweep starts clear.
constexpr float kBackOff = 0.001f;
// Motion that does not head into a surface by more than this does not count as hitting it.
constexpr float kTangent = 1e-4f;
constexpr int kSlideIterations = 5;
constexpr int kRecoverIterations = 4;

struct SweepHit {
  bool hit = false;
  float distance = 0;  // how far the capsule may go, backed off
  Vector3 normal{};
  Vector3 point{};
};

// Whether the controller is stopped by `other`.
bool Blocks(const ColliderEntry& self, const ColliderEntry& other) {
  if (&self == &other || other.trigger || other.homeless) return false;
  if (!self.world->CollidersMeet(self, other)) return false;
  // Never what it carries.
  return !other.collider->transform().IsChildOf(self.collider->transform());
}

// Whether anything behind a broadphase proxy may stop the controller (planes are swept apart).
bool ProxyBlocks(const ColliderEntry& self, const btBroadphaseProxy* proxy) {
  const Owner* o = physics_detail::OwnerOfProxy(proxy);
  return o && physics_detail::AnyCollider(
                  *o, [&self](const ColliderEntry& e) { return e.kind != ShapeKind::Ground && Blocks(self, e); });
}

class ControllerSweep final : public btCollisionWorld::ConvexResultCallback {
 public:
  ControllerSweep(const ColliderEntry& self, const btVector3& dir) : self_(self), dir_(dir) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyBlocks(self_, proxy); }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = WorldState::Resolve(r.m_hitCollisionObject, child);
    if (!e || e->kind == ShapeKind::Ground || !Blocks(self_, *e)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    n.normalize();
    if (n.dot(dir_) > -kTangent) return m_closestHitFraction;  // moving away from it or along it
    if (r.m_hitFraction < m_closestHitFraction) {
      m_closestHitFraction = r.m_hitFraction;
      normal = n;
      point = r.m_hitPointLocal;
      found = true;
    }
    return m_closestHitFraction;
  }

  bool found = false;
  btVector3 normal{0, 1, 0};
  btVector3 point{0, 0, 0};

 private:
  const ColliderEntry& self_;
  btVector3 dir_;
};

class PenetrationProbe final : public btCollisionWorld::ContactResultCallback {
 public:
  PenetrationProbe(const ColliderEntry& self, const btCollisionObject& probe) : self_(self), probe_(probe) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override { return ProxyBlocks(self_, proxy); }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    const bool probeFirst = w0->getCollisionObject() == &probe_;
    const btCollisionObjectWrapper* other = probeFirst ? w1 : w0;
    const ColliderEntry* e = physics_detail::EntryOfSide(other);
    // Bodies that physics moves are pushed out by the solver instead: nothing pushes a controller.
    if (!e || e->motion() == physics_detail::Motion::Dynamic || !Blocks(self_, *e)) return 0;
    if (cp.getDistance() >= -kBackOff) return 0;
    if (cp.getDistance() < deepest) {
      deepest = cp.getDistance();
      // Bullet's normal points from the second object toward the first.
      push = probeFirst ? cp.m_normalWorldOnB : -cp.m_normalWorldOnB;
    }
    return 0;
  }

  float deepest = 0;
  btVector3 push{0, 0, 0};

 private:
  const ColliderEntry& self_;
  const btCollisionObject& probe_;
};

}  // namespace

namespace {

// The geometry of one Move, with the world it moves through.
class Mover {
 public:
  Mover(const CharacterController& cc, ColliderEntry& self)
      : cc_(cc),
        self_(self),
        world_(*self.world),
        halfHeight_(self.params.halfHeight),
        radius_(self.params.radius),
        grown_(self.params.radius + self.params.skin),
        walkableY_(std::cos(Mathf::Clamp(cc.slopeLimit, 0.0f, 90.0f) * Mathf::Deg2Rad) - 1e-4f) {}

  // Pushes the real capsule out of what it overlaps (a body that moved into it, a teleport).
  Vector3 Recover(Vector3 pos) const {
    btCollisionObject probe;
    probe.setCollisionShape(self_.shape.get());
    for (int i = 0; i < kRecoverIterations; ++i) {
      bool moved = false;
      probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(pos)));
      PenetrationProbe contacts(self_, probe);
      world_.world().contactTest(&probe, contacts);
      if (contacts.deepest < 0) {
        pos += FromBt(contacts.push) * (-contacts.deepest + kBackOff);
        moved = true;
      }
      for (const ColliderEntry* g : world_.grounds()) {
        if (!g->object || !Blocks(self_, *g)) continue;
        const float bottom = pos.y - halfHeight_ - radius_;
        const float h = g->object->getWorldTransform().getOrigin().y();
        if (bottom < h - kBackOff) {
          pos.y += h - bottom;
          moved = true;
        }
      }
      if (!moved) break;
    }
    return pos;
  }

  SweepHit Sweep(const Vector3& from, const Vector3& delta) const {
    SweepHit best;
    const float length = delta.magnitude();
    if (length < 1e-7f) return best;
    const Vector3 dir = delta / length;
    ControllerSweep sweep(self_, ToBt(dir));
    world_.world().convexSweepTest(self_.sweepShape.get(), btTransform(btQuaternion::getIdentity(), ToBt(from)),
                                   btTransform(btQuaternion::getIdentity(), ToBt(from + delta)), sweep);
    float fraction = 2.0f;
    if (sweep.found) {
      fraction = sweep.m_closestHitFraction;
      best.normal = FromBt(sweep.normal);
      best.point = FromBt(sweep.point);
    }
    // Ground planes, exactly: the grown capsule's lowest point meets the plane.
    if (dir.y < -kTangent) {
      for (const ColliderEntry* g : world_.grounds()) {
        if (!g->object || !Blocks(self_, *g)) continue;
        const float h = g->object->getWorldTransform().getOrigin().y();
        const float lowest = from.y - halfHeight_ - grown_;
        const float t = std::max(0.0f, (lowest - h) / -delta.y);
        if (t >= fraction || t > 1.0f) continue;
        fraction = t;
        best.normal = Vector3::up();
        best.point = {from.x + delta.x * t, h, from.z + delta.z * t};
      }
    }
    if (fraction > 1.0f) return best;
    best.hit = true;
    best.distance = std::max(0.0f, fraction * length - kBackOff);
    return best;
  }

  bool Walkable(const Vector3& normal) const { return normal.y >= walkableY_; }

  // Moves along `motion`, sliding along what is in the way; surfaces too steep to walk are walls
  // and do not lift the capsule.
  Vector3 Slide(Vector3 pos, const Vector3& motion, std::uint32_t& flags) const {
    Vector3 remaining = motion;
    for (int i = 0; i < kSlideIterations && remaining.sqrMagnitude() > 1e-12f; ++i) {
      const SweepHit hit = Sweep(pos, remaining);
      if (!hit.hit) {
        pos += remaining;
        break;
      }
      const float length = remaining.magnitude();
      const Vector3 dir = remaining / length;
      pos += dir * hit.distance;
      Vector3 n = hit.normal;
      if (!Walkable(n)) {
        flags |= n.y < -0.5f ? kCollidedAbove : kCollidedSides;
        n = Vector3(n.x, 0, n.z).normalized();
        if (n == Vector3::zero()) break;
      }
      const Vector3 rest = remaining - dir * hit.distance;
      const Vector3 next = rest - n * Vector3::Dot(rest, n);
      // Never back against the motion asked for (no jitter into corners).
      if (Vector3::Dot(next, motion) <= 0) break;
      remaining = next;
    }
    return pos;
  }

  struct Result {
    Vector3 pos;
    std::uint32_t flags = kCollidedNone;
    bool landed = false;  // the down pass ended on something
    float landedAt = 0;   // the height of the point it landed on
  };

  // One try at the motion: up (the rise, plus `step` when stepping), sideways, then down (the
  // fall, plus what the step lifted).
  Result Run(const Vector3& from, const Vector3& motion, float step) const {
    Result r{from};
    const Vector3 horizontal{motion.x, 0, motion.z};
    const float rise = std::max(motion.y, 0.0f);
    const float fall = std::max(-motion.y, 0.0f);
    float lifted = 0;
    if (rise + step > 0) {
      const SweepHit hit = Sweep(r.pos, {0, rise + step, 0});
      lifted = hit.hit ? hit.distance : rise + step;
      if (hit.hit && lifted < rise) r.flags |= kCollidedAbove;
      r.pos.y += lifted;
    }
    r.pos = Slide(r.pos, horizontal, r.flags);
    const float down = fall + std::max(0.0f, lifted - rise);
    if (down > 0) {
      const SweepHit hit = Sweep(r.pos, {0, -down, 0});
      if (!hit.hit) {
        r.pos.y -= down;
      } else {
        r.pos.y -= hit.distance;
        r.flags |= kCollidedBelow;
        r.landed = true;
        r.landedAt = hit.point.y;
        // On a step's edge the rounded bottom reads a steep normal: stepping, it stands there.
        if (!Walkable(hit.normal) && fall > 0 && step <= 0) {
          // Too steep to stand on: the rest of the fall slides down along it.
          const Vector3 rest{0, -(down - hit.distance), 0};
          r.pos = Slide(r.pos, rest - hit.normal * Vector3::Dot(rest, hit.normal), r.flags);
        }
      }
    }
    return r;
  }

  // The lowest point of the grown capsule centred at `pos`: where it stands.
  float Bottom(const Vector3& pos) const { return pos.y - halfHeight_ - grown_; }

 private:
  const CharacterController& cc_;
  ColliderEntry& self_;
  WorldState& world_;
  float halfHeight_;
  float radius_;
  float grown_;
  float walkableY_;
};

}  // namespace

std::uint32_t CharacterController::Move(const Vector3& motion) {
  ColliderEntry* e = WorldState::EntryOf(*this);
  if (!e || !isActiveAndEnabled()) {
    Log::Error("CharacterController.Move called on inactive controller");
    return kCollidedNone;
  }
  WorldState& world = *e->world;
  world.PrepareQueries();
  e = world.LiveCollider(*this);
  if (!e || !e->object) return kCollidedNone;
  if (!std::isfinite(motion.x) || !std::isfinite(motion.y) || !std::isfinite(motion.z)) return kCollidedNone;
  if (motion.magnitude() < minMoveDistance) {
    velocity_ = Vector3::zero();
    flags_ = kCollidedNone;
    return flags_;
  }

  const Mover mover(*this, *e);
  const Vector3 start = FromBt(e->object->getWorldTransform().getOrigin());
  const Vector3 from = mover.Recover(start);
  Mover::Result r = mover.Run(from, motion, 0.0f);
  // Blocked while walking on something: try again stepped up by the step height, and keep
  // that when it gets further and lands on something no higher than a step above where it
  // started.
  const Vector3 horizontal{motion.x, 0, motion.z};
  auto along = [&](const Vector3& p) { return Vector3::Dot(p - from, horizontal); };
  const float wanted = horizontal.sqrMagnitude();
  if (stepOffset > 0 && isGrounded_ && wanted > 1e-12f && along(r.pos) < wanted * 0.999f) {
    const Mover::Result stepped = mover.Run(from, motion, stepOffset);
    const float highest = mover.Bottom(from) + std::max(motion.y, 0.0f) + stepOffset + kBackOff;
    if (stepped.landed && stepped.landedAt <= highest && mover.Bottom(stepped.pos) <= highest &&
        along(stepped.pos) > along(r.pos) + 1e-6f) {
      r = stepped;
    }
  }
  const Vector3 pos = r.pos;
  const std::uint32_t flags = r.flags;

  const Vector3 delta = pos - start;
  Transform& t = transform();
  t.SetPosition(t.position() + delta);
  world.MoveOwnObject(*e, btTransform(btQuaternion::getIdentity(), ToBt(pos)));
  e->stamp = t.changeStamp();
  const float dt = Time::deltaTime();
  velocity_ = dt > 0 ? delta / dt : Vector3::zero();
  isGrounded_ = (flags & kCollidedBelow) != 0;
  flags_ = flags;
  return flags;
}

bool CharacterController::SimpleMove(const Vector3& speed) {
  const float dt = Time::deltaTime();
  const float g = WorldState::EntryOf(*this) ? WorldState::EntryOf(*this)->world->gravity().y : -9.81f;
  fallSpeed_ = isGrounded_ ? g * dt : fallSpeed_ + g * dt;
  Move(Vector3(speed.x * dt, fallSpeed_ * dt, speed.z * dt));
  if (isGrounded_) fallSpeed_ = 0;
  return isGrounded_;
}

}  // namespace engine
