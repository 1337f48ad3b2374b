// What the physics layer costs on top of Bullet. Each scene is built twice in this one process,
// once with Bullet's own objects as a game using Bullet directly would, once through the
// engine's components, with the same shapes, masses, materials, damping and sleep settings, and
// both are stepped side by side: every iteration steps the bare world once and the engine's
// world once, each timed on its own, so that the machine's ups and downs fall on both alike.
//
// A step does what the game needs from it on either side: the moving bodies are given their
// velocity (as game code steering a vehicle or an animal does), the world steps, every pose
// that changed is read back, and the step's contacts are walked (the engine's contact callbacks;
// on the bare side a walk over Bullet's manifolds).
//
// Counters: bullet_us and engine_us per step, and ratio = engine / bullet.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

using namespace engine;

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 3;
// The engine's settings, repeated for the bare world (see engine/physics/world.cpp).
constexpr float kSleepLinear = 0.1f;
constexpr float kSleepAngular = 0.1f;
constexpr float kBounceThreshold = 2.0f;
constexpr float kAngularDrag = 0.05f;
// The engine averages friction (0.6 on both sides); Bullet multiplies it.
const float kBareFriction = std::sqrt(0.6f);

struct SceneSize {
  int moving = 0;   // spheres driven round circles
  int resting = 0;  // boxes that settle and fall asleep
};

Vector3 MovingStart(int i, float offset) {
  return {offset + static_cast<float>(i % 20) * 3.0f, 0.5f, static_cast<float>(i / 20) * 3.0f};
}
Vector3 RestingStart(int i, int side) {
  return {static_cast<float>(i % side) * 2.0f, 0.5f, static_cast<float>(i / side) * 2.0f};
}
Vector3 CircleVelocity(float t, int i, float vy) {
  const float a = t + static_cast<float>(i) * 0.37f;
  return {kSpeed * std::cos(a), vy, kSpeed * std::sin(a)};
}

int SideOf(const SceneSize& size) {
  return static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(size.resting, 1)))));
}

// --- Bullet on its own --------------------------------------------------------------------

class BareWorld {
 public:
  explicit BareWorld(const SceneSize& size) {
    config_.setPlaneConvexMultipointIterations();
    config_.setConvexConvexMultipointIterations();
    world_.setGravity(btVector3(0, -9.81f, 0));
    world_.setForceUpdateAllAabbs(false);
    world_.getSolverInfo().m_restitutionVelocityThreshold = kBounceThreshold;
    dispatcher_.setDispatcherFlags(0);

    // A static body: the world keeps it asleep, so that what rests on it is left alone.
    btRigidBody::btRigidBodyConstructionInfo groundInfo(0, nullptr, &plane_);
    groundInfo.m_friction = kBareFriction;
    ground_ = std::make_unique<btRigidBody>(groundInfo);
    world_.addRigidBody(ground_.get());

    const int side = SideOf(size);
    for (int i = 0; i < size.resting; ++i) AddBody(box_, RestingStart(i, side), false);
    const float offset = static_cast<float>(side) * 2.0f + 10.0f;
    for (int i = 0; i < size.moving; ++i) AddBody(sphere_, MovingStart(i, offset), true);
    poses_.resize(bodies_.size());
  }
  ~BareWorld() {
    for (auto& b : bodies_) world_.removeRigidBody(b.body.get());
    world_.removeRigidBody(ground_.get());
  }
  BareWorld(const BareWorld&) = delete;
  BareWorld& operator=(const BareWorld&) = delete;

  void Step(float t) {
    int i = 0;
    for (auto& b : bodies_) {
      if (!b.moving) continue;
      const btVector3 v = b.body->getLinearVelocity();
      const Vector3 target = CircleVelocity(t, i++, v.y());
      b.body->setLinearVelocity(btVector3(target.x, target.y, target.z));
      b.body->activate(true);
    }
    world_.stepSimulation(kStep, 0);
    for (std::size_t k = 0; k < bodies_.size(); ++k) {
      if (bodies_[k].body->isActive()) poses_[k] = bodies_[k].body->getWorldTransform();
    }
    contacts_ = 0;
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      const btPersistentManifold* manifold = dispatcher_.getManifoldByIndexInternal(m);
      if (!manifold->getBody0()->isActive() && !manifold->getBody1()->isActive()) continue;
      for (int p = 0; p < manifold->getNumContacts(); ++p) {
        contacts_ += manifold->getContactPoint(p).getDistance() <= 0.01f ? 1 : 0;
      }
    }
    benchmark::DoNotOptimize(contacts_);
  }

  int Asleep() const {
    int n = 0;
    for (const auto& b : bodies_) n += b.body->isActive() ? 0 : 1;
    return n;
  }

 private:
  struct Body {
    std::unique_ptr<btDefaultMotionState> motion;
    std::unique_ptr<btRigidBody> body;
    bool moving = false;
  };

  void AddBody(btCollisionShape& shape, const Vector3& at, bool moving) {
    Body b;
    btVector3 inertia;
    shape.calculateLocalInertia(1, inertia);
    b.motion = std::make_unique<btDefaultMotionState>(btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
    btRigidBody::btRigidBodyConstructionInfo info(1, b.motion.get(), &shape, inertia);
    info.m_friction = kBareFriction;
    info.m_angularDamping = 1.0f - std::pow(1.0f - kAngularDrag * kStep, 1.0f / kStep);
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setSleepingThresholds(kSleepLinear, kSleepAngular);
    b.moving = moving;
    world_.addRigidBody(b.body.get());
    bodies_.push_back(std::move(b));
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btStaticPlaneShape plane_{btVector3(0, 1, 0), 0};
  btBoxShape box_{btVector3(0.5f, 0.5f, 0.5f)};
  btSphereShape sphere_{0.5f};
  std::unique_ptr<btRigidBody> ground_;
  std::vector<Body> bodies_;
  std::vector<btTransform> poses_;
  int contacts_ = 0;
};

// --- the same through the engine ----------------------------------------------------------

class EngineWorld {
 public:
  explicit EngineWorld(const SceneSize& size)
      : runtime_(RuntimeOptions{std::filesystem::temp_directory_path() / "palmgrove-bench-physics-vs-bullet", true}) {
    CreateGameObject("Ground")->AddComponent<GroundCollider>();
    const int side = SideOf(size);
    for (int i = 0; i < size.resting; ++i) {
      GameObject* box = CreateGameObject("Resting");
      box->transform().SetPosition(RestingStart(i, side));
      box->AddComponent<BoxCollider>();
      box->AddComponent<Rigidbody>();
    }
    const float offset = static_cast<float>(side) * 2.0f + 10.0f;
    for (int i = 0; i < size.moving; ++i) {
      GameObject* ball = CreateGameObject("Moving");
      ball->transform().SetPosition(MovingStart(i, offset));
      ball->AddComponent<SphereCollider>();
      moving_.push_back(ball->AddComponent<Rigidbody>());
    }
    physics_ = &runtime_.System<PhysicsWorld>();
  }

  void Step(float t) {
    int i = 0;
    for (Rigidbody* rb : moving_) rb->SetVelocity(CircleVelocity(t, i++, rb->velocity().y));
    physics_->FixedStep(kStep);
  }

  int Asleep() const {
    int n = 0;
    for (Rigidbody* rb : FindObjectsOfType<Rigidbody>()) n += rb->IsSleeping() ? 1 : 0;
    return n;
  }

 private:
  Runtime runtime_;
  PhysicsWorld* physics_ = nullptr;
  std::vector<Rigidbody*> moving_;
};

// --- side by side -------------------------------------------------------------------------

// Both worlds of a scene, built and settled once (the benchmark library calls a benchmark several
// times while it chooses the number of iterations). One scene lives at a time, since the engine
// has one current runtime.
struct Scene {
  explicit Scene(const SceneSize& size) : engine(size), bare(size) {
    // Five seconds for the resting bodies to settle and fall asleep, on both sides.
    for (int i = 0; i < 250; ++i, t += kStep) {
      bare.Step(t);
      engine.Step(t);
    }
  }
  EngineWorld engine;
  BareWorld bare;
  float t = 0;
};

Scene& SceneOf(const SceneSize& size) {
  static std::unique_ptr<Scene> scene;
  static std::pair<int, int> built{-1, -1};
  const std::pair<int, int> wanted{size.moving, size.resting};
  if (!scene || built != wanted) {
    scene.reset();
    scene = std::make_unique<Scene>(size);
    built = wanted;
  }
  return *scene;
}

void BM_PhysicsVsBullet(benchmark::State& state) {
  Scene& scene = SceneOf({static_cast<int>(state.range(0)), static_cast<int>(state.range(1))});
  EngineWorld& engine = scene.engine;
  BareWorld& bare = scene.bare;
  float& t = scene.t;
  using Clock = std::chrono::steady_clock;
  Clock::duration bareTime{}, engineTime{};
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bare.Step(t);
    const auto t1 = Clock::now();
    engine.Step(t);
    const auto t2 = Clock::now();
    bareTime += t1 - t0;
    engineTime += t2 - t1;
    t += kStep;
  }
  const double steps = static_cast<double>(state.iterations());
  const double bareUs = std::chrono::duration<double, std::micro>(bareTime).count() / steps;
  const double engineUs = std::chrono::duration<double, std::micro>(engineTime).count() / steps;
  state.counters["bullet_us"] = bareUs;
  state.counters["engine_us"] = engineUs;
  state.counters["ratio"] = bareUs > 0 ? engineUs / bareUs : 0;
  state.counters["asleep_bullet"] = bare.Asleep();
  state.counters["asleep_engine"] = engine.Asleep();
}

// (moving, resting): the moving scene, the sleeping scene, and both together.
BENCHMARK(BM_PhysicsVsBullet)
    ->ArgNames({"moving", "resting"})
    ->Args({200, 0})
    ->Args({0, 2000})
    ->Args({200, 2000})
    ->Unit(benchmark::kMicrosecond);

}  // namespace
