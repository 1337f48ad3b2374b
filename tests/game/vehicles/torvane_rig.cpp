/*
 * Builds the ground and a complete car in code, so that vehicle tests need no scene. BuildCar
 * creates the parts as children of the car, then the companion components, then the controller
 * that is wired to them, and keeps a pointer to each in the returned CarRig. Everything is made
 * inside one build scope, so components can refer to each other before any of them awakes. Parts
 * left out by the options stay null in the rig and are passed on as null.
 */
#include "game/vehicles/torvane_rig.h"

#include "engine/core/runtime.h"
#include "engine/math/mathf.h"
#include "engine/physics/collider.h"
#include "game/content/controls.h"
#include "game/content/sounds.h"

namespace torvane_testing {

using namespace engine;
using namespace palmgrove::Torvane;

// DeltaAngle turns the yaw into a signed turn from +z, so 350 degrees reads as -10.
float CarRig::Heading() const { return Mathf::DeltaAngle(0, car->transform().eulerAngles().y); }

void BuildGround() {
  BuildScope build;
  CreateGameObject("Ground")->AddComponent<GroundCollider>();
}

namespace {
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local = {}) {
  GameObject* go = CreateGameObject(name);
  // Passing false keeps the local values instead of the world pose, and the next line then sets
  // the position in the parent's space.
  go->transform().SetParent(&parent.transform(), false);
  go->transform().SetLocalPosition(local);
  return go;
}

AudioSource* Source(GameObject& car, const std::string& name, const char* role, bool loop) {
  return Child(car, name)->AddComponent<AudioSource>([&](AudioSource& s) {
    s.clip = palmgrove::Sounds::Get(role);
    s.loop = loop;
    // Set in the initialiser, before the source awakes, so that it stays silent until something
    // plays it.
    s.playOnAwake = false;
  });
}
}  // namespace

CarRig BuildCar(const CarOptions& options) {
  palmgrove::InstallPcKeyTable();
  CarRig rig;
  // Closes when the function returns, and the car awakes then. All the wiring below, down to the
  // last lines, has to happen before that.
  BuildScope build;
  rig.car = CreateGameObject("Car");
  rig.car->transform().SetPosition(options.position);
  GameObject& car = *rig.car;
  // The box body reaches 0.9 to each side, so this point at 1.7 to the left lies 0.8 clear of it.
  Child(car, "ExitPosition", {-1.7f, 1.0f, 0.3f});
  // Front left, front right, rear left, rear right: the wheels and meshes arrays and the
  // controller wiring below all rely on this order.
  const Vector3 mounts[] = {
      {-0.78f, 0.485f, 1.3f}, {0.78f, 0.485f, 1.3f}, {-0.78f, 0.485f, -1.3f}, {0.78f, 0.485f, -1.3f}};
  for (std::size_t i = 0; i < 4; ++i) {
    GameObject* mount = Child(car, "Wheel" + std::to_string(i), mounts[i]);
    rig.wheels[i] = mount->AddComponent<WheelCollider>([](WheelCollider& w) {
      w.radius = 0.36f;
      w.suspensionDistance = 0.25f;
      w.forceAppPointDistance = 0.2f;
      w.forwardFriction.asymptoteValue = 0.8f;
    });
    // The mesh sits half the 0.25 suspension travel below its mount: 0.485 - 0.125 = 0.36, which
    // equals the wheel radius, so the tyre's bottom is level with the car's origin.
    rig.meshes[i] = &Child(car, "WheelMesh" + std::to_string(i), mounts[i] - Vector3(0, 0.125f, 0))->transform();
  }
  rig.steeringWheel = &Child(car, "SteeringWheel", {-0.4f, 1.2f, 0.55f})->transform();
  rig.steeringWheel->SetLocalEulerAngles({70, 0, 0});
  rig.dashboardGear = Child(car, "DashGear")->AddComponent<TextMesh>();
  rig.dashboardSpeed = Child(car, "DashSpeed")->AddComponent<TextMesh>();
  // A root object of its own, so the screen labels and gauge do not move with the car as the
  // dashboard texts do.
  GameObject* hud = CreateGameObject("CarHud");
  rig.gearLabel = Child(*hud, "Gear")->AddComponent<Text>();
  rig.speedLabel = Child(*hud, "Speed")->AddComponent<Text>();
  rig.gauge = Child(*hud, "Gauge")->AddComponent<Slider>();

  car.AddComponent<BoxCollider>([](BoxCollider& c) {
    // Centred at 0.8 and 0.6 high, the box spans 0.5 to 1.1 above the car's origin, which leaves
    // the wheels to carry it.
    c.size = {1.8f, 0.6f, 4.1f};
    c.center = {0, 0.8f, 0};
  });
  if (options.withBody) {
    rig.body = car.AddComponent<Rigidbody>([](Rigidbody& rb) {
      rb.SetMass(1200);
      rb.angularDrag = 0.5f;
      // Lower than the box's own centre, and 0.1 ahead of the midpoint between the axles, so at
      // rest the front pair carries slightly more: 1.4 / 2.6, about 54 percent.
      rb.centerOfMass = {0, 0.45f, 0.1f};
    });
  }
  rig.engineAudio = Source(car, "Engine", "engine", true);
  rig.tyreAudio = Source(car, "Tyres", "tyre", true);
  rig.brakeAudio = Source(car, "Brake", "brake", false);
  rig.bellAudio = Source(car, "Bell", "bell", false);
  rig.moveAudio = Source(car, "Move", "engine", true);

  if (options.withCompanions) {
    // Paired with names by index, and holding the addresses of the rig's fields so that the loop
    // can fill them. A new lamp needs an entry at the same place in both arrays.
    GameObject** lamps[] = {&rig.lowBeam, &rig.highBeam,  &rig.lowSpot,  &rig.highSpot,  &rig.rear, &rig.brake,
                            &rig.reverse, &rig.handbrake, &rig.leftTurn, &rig.rightTurn, &rig.misc};
    const char* names[] = {"LowBeam", "HighBeam",  "LowSpot",  "HighSpot",  "Rear", "Brake",
                           "Reverse", "Handbrake", "LeftTurn", "RightTurn", "Misc"};
    for (std::size_t i = 0; i < std::size(lamps); ++i) *lamps[i] = Child(car, names[i]);
    // Comes after the loop because the groups take the lamp pointers as they are at this moment.
    rig.lights = car.AddComponent<TorvaneLightController>([&](TorvaneLightController& l) {
      l.lowBeamHeadlights = {rig.lowBeam};
      l.highBeamHeadlights = {rig.highBeam};
      l.lowBeamSpotlights = {rig.lowSpot};
      l.highBeamSpotlights = {rig.highSpot};
      l.rearLights = {rig.rear};
      l.brakeLights = {rig.brake};
      l.reverseLights = {rig.reverse};
      l.handbrakeLight = {rig.handbrake};
      l.leftTurnLights = {rig.leftTurn};
      l.rightTurnLights = {rig.rightTurn};
      l.miscLights = {rig.misc};
    });
    rig.sound = car.AddComponent<TorvaneSoundController>([&](TorvaneSoundController& s) {
      s.useSounds = true;
      s.tireAudio = rig.tyreAudio;
      s.engineAudio = rig.engineAudio;
    });
    rig.friction = car.AddComponent<TorvaneWheelFrictionController>();
  }
  rig.controller = car.AddComponent<TorvaneCarController>([&](TorvaneCarController& c) {
    c.torvaneLightController = rig.lights;
    c.torvaneSoundController = rig.sound;
    c.torvaneWheelFrictionController = rig.friction;
    c.vehicleRB = rig.body;
    c.frontLeftWheelCollider = rig.wheels[0];
    c.frontRightWheelCollider = rig.wheels[1];
    c.rearLeftWheelCollider = rig.wheels[2];
    c.rearRightWheelCollider = rig.wheels[3];
    c.frontLeftWheelMesh = rig.meshes[0];
    c.frontRightWheelMesh = rig.meshes[1];
    c.rearLeftWheelMesh = rig.meshes[2];
    c.rearRightWheelMesh = rig.meshes[3];
    c.steeringWheel = rig.steeringWheel;
    c.currentGearTMP_UI = rig.gearLabel;
    c.currentGearTMP_Dashboard = rig.dashboardGear;
    c.currentSpeedTMP_UI = rig.speedLabel;
    c.currentSpeedTMP_Dashboard = rig.dashboardSpeed;
    c.accelerationSlider = rig.gauge;
    c.moveAudio = rig.moveAudio;
    c.brakeAudio = rig.brakeAudio;
    c.bellAudio = rig.bellAudio;
    // Runs last, so a test can override any of the wiring above.
    if (options.tune) options.tune(c);
  });
  if (!options.controllerEnabled) rig.controller->SetEnabled(false);
  // The controller and its companions refer to each other. The companions are made first, so their
  // side of the link can only be filled in here, and without companions both pointers are null and
  // skipped.
  if (rig.sound) rig.sound->torvaneCarController = rig.controller;
  if (rig.friction) rig.friction->torvaneCarController = rig.controller;
  if (options.withEntry) rig.entry = car.AddComponent<palmgrove::CarEntrySystem>();
  return rig;
}

}  // namespace torvane_testing
