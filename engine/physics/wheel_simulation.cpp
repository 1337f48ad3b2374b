// The wheels' step: a ray down each suspension, the spring and damper's load, the wheel's spin
// under motor and brake torque, and the tyre's forward and sideways forces from its slip and
// friction curves, all given to the body as impulses at the contact.
//
// The tyre forces are solved against one step of the wheel's and the body's motion: each tyre
// pushes with what its curve gives at the slip left after the push (the body's share of the
// push divided among the wheels on the ground), never more than takes the whole slip away. So a
// stiff tyre at walking pace settles instead of shaking, a spinning wheel finds its grip, and a
// locked wheel holds the car still.

#include "engine/physics/detail/wheel_simulation.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/math/mathf.h"
#include "engine/physics/detail/world_state.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"

namespace engine::physics_detail {

namespace {

constexpr float kMinWheelMass = 0.1f;  // kg, so that a wheel's spin stays finite
// Slips are shares of the rolling speed; below this speed they count as at this speed.
constexpr float kMinSlipSpeed = 0.1f;
constexpr int kForceIterations = 16;

// Bullet's step calls this first; the stepping runtime is the current one.
void BeforeStep(btDynamicsWorld*, btScalar dt) {
  if (!Runtime::HasCurrent()) return;
  if (auto* wheels = Runtime::Current().FindSystem<WheelSimulation>()) wheels->Step(dt);
}

void Hook(WorldState& world, bool on) {
  btDiscreteDynamicsWorld& w = world.world();
  // The user pointer is shared with the after-step callback: it is left as it is.
  w.setInternalTickCallback(on ? &BeforeStep : nullptr, w.getWorldUserInfo(), true);
}

struct GroundHit {
  float distance = 0;
  btVector3 normal{0, 1, 0};
  const ColliderEntry* collider = nullptr;
  const btRigidBody* body = nullptr;  // the ground's own body, when it moves
};

// The nearest solid collider along the ray that is not part of the car.
class WheelRay final : public btCollisionWorld::RayResultCallback {
 public:
  WheelRay(const WorldState& world, const BodyEntry& car, int layer) : world_(world), car_(car), layer_(layer) {}

  bool Sees(const ColliderEntry& e) const {
    return !e.homeless && !e.trigger && e.body != &car_ && world_.LayersCollide(layer_, e.layer);
  }

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const Owner* o = OwnerOfProxy(proxy);
    if (!o || o == &car_) return false;
    return AnyCollider(*o, [this](const ColliderEntry& e) { return e.kind != ShapeKind::Ground && Sees(e); });
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    const int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    const ColliderEntry* e = WorldState::Resolve(r.m_collisionObject, child);
    if (!e || e->kind == ShapeKind::Ground || !Sees(*e) || r.m_hitFraction >= m_closestHitFraction) {
      return m_closestHitFraction;
    }
    m_closestHitFraction = r.m_hitFraction;
    m_collisionObject = r.m_collisionObject;
    entry = e;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    return m_closestHitFraction;
  }

  const ColliderEntry* entry = nullptr;
  btVector3 normal{0, 1, 0};

 private:
  const WorldState& world_;
  const BodyEntry& car_;
  int layer_;
};

bool CastWheelRay(WorldState& world, const BodyEntry& car, int layer, const btVector3& from, const btVector3& down,
                  float length, GroundHit& hit) {
  bool found = false;
  hit.distance = length;
  if (length <= 0) return false;
  WheelRay ray(world, car, layer);
  world.world().rayTest(from, from + down * length, ray);
  if (ray.entry) {
    found = true;
    hit.distance = ray.m_closestHitFraction * length;
    hit.normal = ray.normal.length2() > 0 ? ray.normal.normalized() : -down;
    hit.collider = ray.entry;
    const btRigidBody* body = btRigidBody::upcast(ray.m_collisionObject);
    hit.body = body && !body->isStaticOrKinematicObject() ? body : nullptr;
  }
  // Ground planes face up: a ray from above going down meets them.
  for (const ColliderEntry* g : world.grounds()) {
    if (g->homeless || !g->object || !world.LayersCollide(layer, g->layer) || down.y() >= 0) continue;
    const float height = g->object->getWorldTransform().getOrigin().y();
    if (from.y() < height) continue;
    const float t = (from.y() - height) / -down.y();
    if (t > hit.distance || (found && t >= hit.distance)) continue;
    found = true;
    hit.distance = t;
    hit.normal = btVector3(0, 1, 0);
    hit.collider = g;
    hit.body = nullptr;
  }
  return found;
}

// Spins the wheel by the torques of one step; whether the brake holds it still.
bool SpinUnderTorques(const WheelCollider& wheel, float inertia, float dt, float& omega) {
  omega += wheel.motorTorque / inertia * dt;
  omega -= omega * std::min(1.0f, wheel.wheelDampingRate / inertia * dt);
  const float brake = std::max(0.0f, wheel.brakeTorque) / inertia * dt;
  if (std::fabs(omega) <= brake) {
    omega = 0;
    return wheel.brakeTorque > 0;
  }
  omega -= std::copysign(brake, omega);
  return false;
}

// The tyre's force against a slip of `slipSpeed` (m/s of the contact patch over the ground,
// over `rollingSpeed` as the curve's slip): the one that the curve asks for at the slip this
// force leaves after the step, where each newton takes `reach` m/s of slip away (from the body
// and, while it turns, the wheel). On the curve's rising stretch that force has a closed form;
// beyond its peak it is found by halving.
float SolveTyreForce(float slipSpeed, float rollingSpeed, float reach, float load, const WheelFrictionCurve& curve) {
  const float slip = std::fabs(slipSpeed);
  const float grip = curve.stiffness * load;
  if (slip == 0 || grip <= 0 || reach <= 0) return 0;
  auto slipAfter = [&](float force) { return (slip - force * reach) / rollingSpeed; };
  if (curve.extremumSlip > 0) {
    const float rise = grip * std::max(0.0f, curve.extremumValue) / (curve.extremumSlip * rollingSpeed);
    const float force = rise * slip / (1 + rise * reach);
    if (slipAfter(force) <= curve.extremumSlip) return std::copysign(force, slipSpeed);
  }
  // Past the peak: between no force and the force that leaves the peak's slip.
  float lo = 0;
  float hi = std::max(0.0f, slip - std::max(0.0f, curve.extremumSlip) * rollingSpeed) / reach;
  for (int i = 0; i < kForceIterations; ++i) {
    const float mid = 0.5f * (lo + hi);
    (curve.Evaluate(slipAfter(mid)) * grip > mid ? lo : hi) = mid;
  }
  return std::copysign(lo, slipSpeed);
}

}  // namespace

// What the rays found for one wheel, before the forces.
struct WheelSimulation::Contact {
  bool grounded = false;
  GroundHit hit;
  btVector3 mount, up, forward;
  btVector3 impulse{0, 0, 0};  // what the tyre gives the body this step, and where
  btVector3 arm{0, 0, 0};
};

WheelSimulation::WheelSimulation(Runtime&) {}

// The runtime's systems go down after its scene, so every wheel has left by now (and the
// physics world may be gone already).
WheelSimulation::~WheelSimulation() = default;

void WheelSimulation::Add(WheelCollider& wheel) {
  Rigidbody* body = wheel.attachedRigidbody();
  auto car = std::find_if(cars_.begin(), cars_.end(), [&](const Car& c) { return c.body.get() == body; });
  if (car == cars_.end()) car = cars_.insert(cars_.end(), Car{body, {}});
  if (std::find(car->wheels.begin(), car->wheels.end(), &wheel) == car->wheels.end()) car->wheels.push_back(&wheel);
  if (!hookedWorld_) {
    hookedWorld_ = &CurrentWorld();
    Hook(*hookedWorld_, true);
  }
}

void WheelSimulation::Remove(WheelCollider& wheel) {
  for (Car& car : cars_) std::erase(car.wheels, &wheel);
  std::erase_if(cars_, [](const Car& c) { return c.wheels.empty(); });
  if (cars_.empty() && hookedWorld_) {
    if (hookedWorld_ == ExistingWorld()) Hook(*hookedWorld_, false);
    hookedWorld_ = nullptr;
  }
}

void WheelSimulation::Step(float dt) {
  if (dt <= 0) return;
  for (Car& car : cars_) {
    Rigidbody* rb = car.body.get();
    BodyEntry* body = rb ? WorldState::EntryOf(*rb) : nullptr;
    if (!body || !body->inWorld || body->kinematic) continue;
    StepCar(*body, car.wheels, dt);
  }
}

void WheelSimulation::StepCar(BodyEntry& car, const std::vector<WheelCollider*>& wheels, float dt) {
  btRigidBody& body = *car.body;
  if (!body.isActive()) {
    // A car at rest sleeps with its wheels; a motor torque wakes it.
    const bool driven =
        std::any_of(wheels.begin(), wheels.end(), [](const WheelCollider* w) { return w->motorTorque != 0; });
    if (!driven) {
      for (WheelCollider* w : wheels) w->state_.angularVelocity = 0;
      return;
    }
    body.activate(true);
  }

  WorldState& world = *car.world;
  const btTransform pose = car.ObjectPose();
  const Quaternion bodyRotation = FromBt(pose.getRotation());
  const Transform& bodyTransform = car.rb->transform();
  const Quaternion toBody = Quaternion::Inverse(bodyTransform.rotation());
  const float gravity = car.rb->useGravity() ? world.gravity().magnitude() : 0.0f;
  const float sprungMass = car.rb->mass() / static_cast<float>(wheels.size());
  const btVector3 centerOfMass = body.getCenterOfMassPosition();
  // Every wheel reads the body's motion as the step found it; the impulses go on together.
  const btVector3 linear = body.getLinearVelocity();
  const btVector3 angular = body.getAngularVelocity();
  auto velocityAt = [&](const btVector3& point) { return linear + angular.cross(point - centerOfMass); };

  // The rays first: every tyre shares its slip among the wheels on the ground.
  contacts_.resize(wheels.size());
  int grounded = 0;
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider& w = *wheels[i];
    Contact& c = contacts_[i];
    // The wheel's mount and axes in the body's frame, from the transforms (which lag the body
    // by this step, the same for both), then placed on the body as it now stands.
    const Transform& t = w.transform();
    const Vector3 localMount = toBody * (t.TransformPoint(w.center) - bodyTransform.position());
    const Quaternion localRotation = toBody * t.rotation();
    const Quaternion rotation = bodyRotation * localRotation * Quaternion::Euler(0, w.steerAngle, 0);
    c.mount = pose * ToBt(localMount);
    c.up = ToBt(rotation * Vector3::up());
    c.forward = ToBt(rotation * Vector3::forward());
    c.grounded = CastWheelRay(world, car, w.gameObject().layer & 31, c.mount, -c.up,
                              std::max(0.0f, w.suspensionDistance) + std::max(0.0f, w.radius), c.hit);
    grounded += c.grounded ? 1 : 0;
  }

  for (std::size_t i = 0; i < wheels.size(); ++i) {
    WheelCollider& w = *wheels[i];
    WheelCollider::State& s = w.state_;
    Contact& c = contacts_[i];
    c.impulse.setZero();
    const float radius = std::max(0.01f, w.radius);
    const float travelLimit = std::max(0.0f, w.suspensionDistance);
    const float inertia = 0.5f * std::max(kMinWheelMass, w.mass) * radius * radius;
    float omega = s.angularVelocity;
    const bool locked = SpinUnderTorques(w, inertia, dt, omega);

    s.grounded = c.grounded;
    s.travel = c.grounded ? Mathf::Clamp(c.hit.distance - radius, 0.0f, travelLimit) : travelLimit;
    if (c.grounded) {
      // The load: the share of the body's weight at the target, plus spring and damper.
      const btVector3 n = c.hit.normal;
      const btVector3 contactPoint = c.mount - c.up * c.hit.distance;
      const float compressionSpeed = -velocityAt(c.mount).dot(c.up);
      const float compression = travelLimit - s.travel;
      const JointSpring& spring = w.suspensionSpring;
      const float load =
          std::max(0.0f, sprungMass * gravity + spring.spring * (compression - spring.targetPosition * travelLimit) +
                             spring.damper * compressionSpeed);

      // The tyre's axes along the ground.
      btVector3 forward = c.forward - n * c.forward.dot(n);
      if (forward.length2() < 1e-8f) forward = c.forward;
      forward.normalize();
      const btVector3 side = n.cross(forward).normalized();
      const btVector3 applyAt = contactPoint + c.up * w.forceAppPointDistance;
      btVector3 velocity = velocityAt(contactPoint);
      if (c.hit.body)
        velocity -= c.hit.body->getVelocityInLocalPoint(contactPoint - c.hit.body->getCenterOfMassPosition());
      const float alongSpeed = velocity.dot(forward);
      const float sideSpeed = velocity.dot(side);

      // Forward: the rim's speed against the ground's; a locked wheel takes no slip away itself.
      const float rollingSpeed = std::max(std::fabs(alongSpeed), kMinSlipSpeed);
      const float rimSlip = omega * radius - alongSpeed;
      const float wheelReach = radius * radius / inertia;
      const float bodyForward = body.computeImpulseDenominator(applyAt, forward) * static_cast<float>(grounded);
      float forwardForce = SolveTyreForce(rimSlip, rollingSpeed, dt * ((locked ? 0 : wheelReach) + bodyForward), load,
                                          w.forwardFriction);
      if (locked && std::fabs(forwardForce) * radius > w.brakeTorque) {
        // The brake cannot hold against the ground: the wheel turns after all.
        forwardForce = SolveTyreForce(rimSlip, rollingSpeed, dt * (wheelReach + bodyForward), load, w.forwardFriction);
        omega -= forwardForce * radius / inertia * dt;
      } else if (!locked) {
        omega -= forwardForce * radius / inertia * dt;
      }

      // Sideways: the body's own sliding.
      const float bodySide = body.computeImpulseDenominator(applyAt, side) * static_cast<float>(grounded);
      const float sideForce = -SolveTyreForce(sideSpeed, rollingSpeed, dt * bodySide, load, w.sidewaysFriction);

      c.impulse = (n * load + forward * forwardForce + side * sideForce) * dt;
      c.arm = applyAt - centerOfMass;

      s.hit.point = FromBt(contactPoint);
      s.hit.normal = FromBt(n);
      s.hit.forwardDir = FromBt(forward);
      s.hit.sidewaysDir = FromBt(side);
      s.hit.force = load;
      s.hit.forwardSlip = rimSlip / rollingSpeed;
      s.hit.sidewaysSlip = sideSpeed / rollingSpeed;
      s.hit.collider = c.hit.collider->collider;
    }
    s.angularVelocity = omega;
    s.spinDegrees = Mathf::Repeat(s.spinDegrees + omega * dt * Mathf::Rad2Deg, 360.0f);
  }
  for (std::size_t i = 0; i < wheels.size(); ++i) {
    if (!contacts_[i].impulse.isZero()) body.applyImpulse(contacts_[i].impulse, contacts_[i].arm);
  }
}

}  // namespace engine::physics_detail
