// One physics step with the farm's vehicles driving: the pickup truck (arcade, its body moved by
// velocity) with the player at its wheel, and the wheel-physics car (four wheel rays, springs
// and tyres) driving itself, both in circles on open ground. Each is measured with the car and
// without it, on the whole farm and on bare ground; on bare ground the same two vehicles are also
// run on Bullet alone (its own raycast vehicle for the car) in the same loop, and "vs_bullet" is
// the engine's time over Bullet's.

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"
#include "game/content/farm_scene.h"
#include "game/content/game_setup.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/torvane_car_controller.h"

using namespace engine;
using palmgrove::CarEntrySystem;
using palmgrove::PickupTruckController;
using palmgrove::Torvane::TorvaneCarController;

namespace {

constexpr float kStep = 0.02f;

// The two vehicles of a built farm, put on open ground apart from each other and driving: the
// player sits in the truck, the car's controller is switched on without a driver, and W and D
// are held for both.
struct Drivers {
  PickupTruckController* truck = nullptr;
  TorvaneCarController* car = nullptr;
};

Drivers StartDriving(Runtime& rt, bool withCar) {
  GameObject* truck = GameObject::FindWithTag("Truck");
  GameObject* car = GameObject::Find("MobilSedan");
  GameObject* player = GameObject::FindWithTag("Player");
  Drivers d;
  d.truck = truck->GetComponent<PickupTruckController>();
  truck->transform().SetPosition({40, 0.02f, -60});
  player->transform().SetPosition({41, 1, -60});
  if (withCar) {
    d.car = car->GetComponent<TorvaneCarController>();
    car->transform().SetPosition({-40, 0.02f, -60});
  } else {
    Destroy(car);
  }
  rt.Step(kStep);
  truck->GetComponent<CarEntrySystem>()->EnterCar(player);
  if (d.car) d.car->SetEnabled(true);
  InputSystem& input = rt.System<InputSystem>();
  input.QueueKey(KeyCode::W, true);
  input.QueueKey(KeyCode::D, true);
  rt.RunFor(3.0, kStep);  // up to speed and round the bend
  return d;
}

// One physics step as the frame runs it: the vehicles' fixed updates, then the world's step.
void PhysicsStep(Runtime& rt, const Drivers& d) {
  d.truck->FixedUpdate();
  if (d.car) d.car->FixedUpdate();
  rt.System<PhysicsWorld>().FixedStep(kStep);
}

void BM_FarmVehiclesStep(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-vehicle-step";
  const Log::Sink previous = Log::SetSink({});
  {
    Runtime rt(RuntimeOptions{dir, true});
    palmgrove::StartGame(rt);
    const Drivers d = StartDriving(rt, state.range(0) != 0);
    for (auto _ : state) PhysicsStep(rt, d);
    state.counters["car_kmh"] = d.car ? d.car->CurrentSpeed() : 0;
  }
  Log::SetSink(previous);
}

// --- The same two vehicles on Bullet alone ------------------------------------------------------

class BareBulletVehicles {
 public:
  explicit BareBulletVehicles(bool withCar) {
    world_.setGravity(btVector3(0, -9.81f, 0));
    ground_.setCollisionShape(&plane_);
    world_.addCollisionObject(&ground_);
    truckShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.5f, 0)), &truckBox_);
    truck_ = MakeBody(1000, truckShape_, {40, 0.02f, -60});
    if (!withCar) return;
    carShape_.addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.8f, 0)), &carBox_);
    car_ = MakeBody(1200, carShape_, {-40, 0.02f, -60});
    car_->setActivationState(DISABLE_DEACTIVATION);
    raycaster_ = std::make_unique<btDefaultVehicleRaycaster>(&world_);
    vehicle_ = std::make_unique<btRaycastVehicle>(tuning_, car_.get(), raycaster_.get());
    vehicle_->setCoordinateSystem(0, 1, 2);
    world_.addAction(vehicle_.get());
    for (const float z : {1.3f, -1.3f}) {
      for (const float x : {-0.78f, 0.78f}) {
        vehicle_->addWheel(btVector3(x, 0.485f, z), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.25f, 0.36f, tuning_,
                           z > 0);
      }
    }
  }
  ~BareBulletVehicles() {
    if (vehicle_) world_.removeAction(vehicle_.get());
    for (btRigidBody* b : {truck_.get(), car_.get()}) {
      if (b) world_.removeRigidBody(b);
    }
    world_.removeCollisionObject(&ground_);
  }
  BareBulletVehicles(const BareBulletVehicles&) = delete;
  BareBulletVehicles& operator=(const BareBulletVehicles&) = delete;

  // The truck's arcade drive (velocity along its heading, a steady turn) and the car's engine
  // and steering, then the step.
  void Step() {
    const btVector3 ahead = truck_->getWorldTransform().getBasis() * btVector3(0, 0, 1);
    truck_->setLinearVelocity(ahead * 8 + btVector3(0, truck_->getLinearVelocity().y(), 0));
    truck_->setAngularVelocity(btVector3(0, 0.87f, 0));
    if (vehicle_) {
      for (int i = 0; i < 4; ++i) {
        vehicle_->applyEngineForce(i >= 2 ? 1900.0f : 0.0f, i);
        if (i < 2) vehicle_->setSteeringValue(0.55f, i);
      }
    }
    world_.stepSimulation(kStep, 0);
  }

 private:
  std::unique_ptr<btRigidBody> MakeBody(float mass, btCollisionShape& shape, const btVector3& at) {
    btVector3 inertia;
    shape.calculateLocalInertia(mass, inertia);
    auto body = std::make_unique<btRigidBody>(mass, nullptr, &shape, inertia);
    body->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world_.addRigidBody(body.get());
    return body;
  }

  btDefaultCollisionConfiguration config_;
  btCollisionDispatcher dispatcher_{&config_};
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &config_};
  btStaticPlaneShape plane_{btVector3(0, 1, 0), 0};
  btCollisionObject ground_;
  btBoxShape truckBox_{btVector3(0.75f, 0.5f, 1.5f)};
  btCompoundShape truckShape_;
  btBoxShape carBox_{btVector3(0.9f, 0.3f, 2.05f)};
  btCompoundShape carShape_;
  std::unique_ptr<btRigidBody> truck_;
  std::unique_ptr<btRigidBody> car_;
  btRaycastVehicle::btVehicleTuning tuning_;
  std::unique_ptr<btDefaultVehicleRaycaster> raycaster_;
  std::unique_ptr<btRaycastVehicle> vehicle_;
};

void BM_BareGroundVehiclesStep(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "palmgrove-bench-vehicle-step";
  const bool withCar = state.range(0) != 0;
  const Log::Sink previous = Log::SetSink({});
  {
    Runtime rt(RuntimeOptions{dir, true});
    palmgrove::RegisterGame(rt);
    {
      BuildScope build;
      CreateGameObject("Ground")->AddComponent<GroundCollider>();
      CreateGameObject("Player")->SetTag("Player");
      palmgrove::BuildFarmVehicles();
    }
    const Drivers d = StartDriving(rt, withCar);
    BareBulletVehicles bare(withCar);
    for (int i = 0; i < 150; ++i) bare.Step();
    using Clock = std::chrono::steady_clock;
    Clock::duration ours{}, theirs{};
    for (auto _ : state) {
      const auto t0 = Clock::now();
      PhysicsStep(rt, d);
      const auto t1 = Clock::now();
      bare.Step();
      ours += t1 - t0;
      theirs += Clock::now() - t1;
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["engine_us"] = std::chrono::duration<double, std::micro>(ours).count() / n;
    state.counters["bullet_us"] = std::chrono::duration<double, std::micro>(theirs).count() / n;
    state.counters["vs_bullet"] = std::chrono::duration<double>(ours) / std::chrono::duration<double>(theirs);
  }
  Log::SetSink(previous);
}

BENCHMARK(BM_FarmVehiclesStep)->ArgName("with_car")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareGroundVehiclesStep)->ArgName("with_car")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

}  // namespace
