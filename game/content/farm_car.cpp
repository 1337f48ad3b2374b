// The farm car: a small car carried by four real wheels, parked on the far side of the well from
// the pickup truck, facing up the field like the truck. Its body and cabin collide; its wheels
// have the suspension, the tyre curves and a knock when they land hard; its lights are lamp
// objects in groups; its engine, tyres, brakes and bell sound from its own sources; five camera
// views (cockpit, close, far, a fixed side view and the wheel) show only while the player drives
// it; and its HUD shows the gear, the speed and the throttle. Getting in and out goes through
// the same entry system as the truck, with its own on-screen button.

#include "game/content/farm_car.h"

#include <string>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/physics/wheel_collider.h"
#include "engine/render/camera.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/car_key_actions.h"
#include "game/content/sounds.h"
#include "game/player/first_person_controller.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/car_factory_collision_popup.h"
#include "game/vehicles/torvane_camera_controller.h"
#include "game/vehicles/torvane_car_controller.h"
#include "game/vehicles/torvane_light_controller.h"
#include "game/vehicles/torvane_sound_controller.h"
#include "game/vehicles/torvane_suspension_bump_detector.h"
#include "game/vehicles/torvane_wheel_friction_controller.h"

namespace palmgrove {

namespace {

using Torvane::TorvaneCarController;
using Torvane::TorvaneLightController;

// Six and a half metres left of the truck, past the well and between the field's first two rows
// of plots: no spot is within reach of both vehicles.
constexpr Vector3 kCarPosition{-11.5f, 0.02f, 0};

constexpr float kMass = 1200;
constexpr Vector3 kCenterOfMass{0, 0.45f, 0.1f};
constexpr Vector3 kBodySize{1.8f, 0.6f, 4.1f};
constexpr Vector3 kBodyCenter{0, 0.8f, 0};
constexpr Vector3 kCabinSize{1.6f, 0.55f, 2.0f};
constexpr Vector3 kCabinCenter{0, 1.375f, -0.25f};

// The wheels hang 0.125 m below their mounts at rest (half their travel), their centres a
// radius above the ground.
constexpr float kWheelRadius = 0.36f;
constexpr float kSuspensionTravel = 0.25f;
constexpr float kMountHeight = kWheelRadius + kSuspensionTravel / 2;
constexpr float kTrack = 0.78f;       // m from the middle to each wheel
constexpr float kWheelBase = 1.3f;    // m from the middle to each axle
constexpr float kForceHeight = 0.2f;  // the tyres push a little above the ground, for less roll
constexpr float kLockedGrip = 0.8f;   // a skidding tyre's share of its load, braking or spinning

constexpr Color kPaint{0.78f, 0.16f, 0.12f};
constexpr Color kTyre{0.12f, 0.12f, 0.12f};
constexpr Color kGlass{0.55f, 0.75f, 0.85f, 0.35f};
constexpr Color kHeadlight{1.0f, 0.97f, 0.8f};
constexpr Color kHighBeam{0.85f, 0.92f, 1.0f};
constexpr Color kBeamOnGround{1.0f, 0.95f, 0.7f, 0.35f};
constexpr Color kTailRed{0.55f, 0.05f, 0.05f};
constexpr Color kBrakeRed{1.0f, 0.1f, 0.1f};
constexpr Color kReverseWhite{0.95f, 0.95f, 0.95f};
constexpr Color kAmber{1.0f, 0.6f, 0.05f};
constexpr Color kInterior{1.0f, 0.85f, 0.55f};
constexpr Color kPanelBack{0.08f, 0.1f, 0.08f, 0.85f};
constexpr Color kButtonFace{0.62f, 0.62f, 0.6f};

AudioSource* Sound(Transform& car, const std::string& name, const char* role, bool loop, float volume,
                   float maxDistance) {
  return Child(car, name)->AddComponent<AudioSource>([&](AudioSource& s) {
    s.clip = Sounds::Get(role);
    s.loop = loop;
    s.playOnAwake = false;
    s.volume = volume;
    s.spatialBlend = 1;
    s.rolloffMode = AudioRolloffMode::Linear;
    s.maxDistance = maxDistance;
  });
}

// --- Body and wheels --------------------------------------------------------------------------

void BuildBody(Transform& car) {
  GameObject* body = Child(car, "BodiMobil");
  AddMesh(*body, MeshShape::Box, kPaint, kBodySize, kBodyCenter);
  // The cabin: a roof on four pillars between panes of glass, so the cockpit view looks out.
  GameObject* cabin = Child(*body, "Kabin", kCabinCenter);
  const Vector3 half = kCabinSize * 0.5f;
  AddMesh(*Child(*cabin, "Atap", {0, half.y - 0.025f, 0}), MeshShape::Box, kPaint, {kCabinSize.x, 0.05f, kCabinSize.z});
  const float pillarHeight = kCabinSize.y - 0.05f;
  for (const float x : {-1.0f, 1.0f}) {
    for (const float z : {-1.0f, 1.0f}) {
      AddMesh(*Child(*cabin, "Pilar", {x * (half.x - 0.03f), -0.025f, z * (half.z - 0.03f)}), MeshShape::Box, kPaint,
              {0.06f, pillarHeight, 0.06f});
    }
  }
  const struct {
    const char* name;
    Vector3 at;
    Vector3 size;
  } panes[] = {
      {"KacaDepan", {0, -0.025f, half.z - 0.02f}, {kCabinSize.x - 0.12f, pillarHeight, 0.02f}},
      {"KacaBelakang", {0, -0.025f, -half.z + 0.02f}, {kCabinSize.x - 0.12f, pillarHeight, 0.02f}},
      {"KacaKiri", {-half.x + 0.02f, -0.025f, 0}, {0.02f, pillarHeight, kCabinSize.z - 0.12f}},
      {"KacaKanan", {half.x - 0.02f, -0.025f, 0}, {0.02f, pillarHeight, kCabinSize.z - 0.12f}},
  };
  for (const auto& pane : panes) AddMesh(*Child(*cabin, pane.name, pane.at), MeshShape::Box, kGlass, pane.size);
  // The cabin is a collider of its own above the body's.
  Child(car, "KabinCollider", kCabinCenter)->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = kCabinSize; });
}

struct Wheel {
  WheelCollider* collider = nullptr;
  Transform* mesh = nullptr;
};

Wheel BuildWheel(Transform& car, const std::string& name, float side, float axle) {
  GameObject* mount = Child(car, name, {side * kTrack, kMountHeight, axle * kWheelBase});
  Wheel wheel;
  wheel.collider = mount->AddComponent<WheelCollider>([](WheelCollider& w) {
    w.radius = kWheelRadius;
    w.suspensionDistance = kSuspensionTravel;
    w.forceAppPointDistance = kForceHeight;
    w.forwardFriction.asymptoteValue = kLockedGrip;
  });
  mount->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("bump");
    s.playOnAwake = false;
    s.spatialBlend = 1;
    s.rolloffMode = AudioRolloffMode::Linear;
    s.maxDistance = 25;
  });
  mount->AddComponent<Torvane::TorvaneSuspensionBumpDetector>();

  // The visible wheel is posed from its collider every step; the tyre lies on its side in it.
  GameObject* mesh = Child(car, name + "Mesh", {side * kTrack, kWheelRadius, axle * kWheelBase});
  GameObject* tyre = Child(*mesh, name + "Ban");
  tyre->transform().SetLocalEulerAngles({0, 0, 90});
  AddMesh(*tyre, MeshShape::Cylinder, kTyre, {kWheelRadius * 2, 0.22f, kWheelRadius * 2});
  AddMesh(*Child(*tyre, name + "Velg"), MeshShape::Cylinder, kButtonFace, {0.4f, 0.26f, 0.4f});
  wheel.mesh = &mesh->transform();
  return wheel;
}

// --- Lights -----------------------------------------------------------------------------------

using LightGroup = TorvaneLightController::LightGroup;

// A pair of lamps, mirrored left and right at `x`.
LightGroup LampPair(Transform& car, const std::string& name, float x, float y, float z, const Vector3& size,
                    const Color& colour) {
  LightGroup group;
  for (const float side : {-1.0f, 1.0f}) {
    GameObject* lamp = Child(car, name + (side < 0 ? "Kiri" : "Kanan"), {side * x, y, z});
    AddMesh(*lamp, MeshShape::Box, colour, size);
    group.emplace_back(lamp);
  }
  return group;
}

GameObject* Lamp(Transform& car, const std::string& name, const Vector3& at, const Vector3& size, const Color& colour) {
  GameObject* lamp = Child(car, name, at);
  AddMesh(*lamp, MeshShape::Box, colour, size);
  return lamp;
}

TorvaneLightController* BuildLights(GameObject& car) {
  Transform& t = car.transform();
  const float front = kBodySize.z / 2 + 0.01f;
  const float back = -front;
  const Vector3 lampSize{0.3f, 0.14f, 0.03f};
  return car.AddComponent<TorvaneLightController>([&](TorvaneLightController& l) {
    l.lowBeamHeadlights = LampPair(t, "LampuDekat", 0.6f, 0.9f, front, lampSize, kHeadlight);
    l.highBeamHeadlights = LampPair(t, "LampuJauh", 0.3f, 0.9f, front, {0.2f, 0.12f, 0.03f}, kHighBeam);
    // The beams as light on the ground ahead: near for the low beam, far for the high one.
    l.lowBeamSpotlights = {Lamp(t, "SorotDekat", {0, 0.03f, front + 3}, {2.4f, 0.01f, 4}, kBeamOnGround)};
    l.highBeamSpotlights = {Lamp(t, "SorotJauh", {0, 0.03f, front + 7}, {2.8f, 0.01f, 10}, kBeamOnGround)};
    l.rearLights = LampPair(t, "LampuBelakang", 0.6f, 0.95f, back, lampSize, kTailRed);
    l.brakeLights = LampPair(t, "LampuRem", 0.6f, 0.8f, back, lampSize, kBrakeRed);
    l.reverseLights = LampPair(t, "LampuMundur", 0.3f, 0.8f, back, {0.14f, 0.1f, 0.03f}, kReverseWhite);
    l.handbrakeLight = {Lamp(t, "LampuRemTangan", {-0.25f, 1.17f, 0.72f}, {0.05f, 0.03f, 0.02f}, kBrakeRed)};
    l.leftTurnLights = {Lamp(t, "SeinKiriDepan", {-0.86f, 0.9f, front}, {0.1f, 0.1f, 0.03f}, kAmber),
                        Lamp(t, "SeinKiriBelakang", {-0.86f, 0.9f, back}, {0.1f, 0.1f, 0.03f}, kAmber)};
    l.rightTurnLights = {Lamp(t, "SeinKananDepan", {0.86f, 0.9f, front}, {0.1f, 0.1f, 0.03f}, kAmber),
                         Lamp(t, "SeinKananBelakang", {0.86f, 0.9f, back}, {0.1f, 0.1f, 0.03f}, kAmber)};
    l.miscLights = {Lamp(t, "LampuKabin", {0, 1.63f, -0.25f}, {0.3f, 0.02f, 0.15f}, kInterior)};
  });
}

// --- Camera views -------------------------------------------------------------------------------

struct View {
  const char* name;
  Vector3 at;      // in the car's frame
  Vector3 lookAt;  // in the car's frame
};

// Inactive until the player gets in; then its controller shows one view at a time.
GameObject* BuildCameraViews(Transform& car) {
  const View views[] = {
      {"KameraKokpit", {-0.4f, 1.5f, -0.1f}, {-0.4f, 1.2f, 10}},
      {"KameraDekat", {0, 2.6f, -6.5f}, {0, 1.0f, 1}},
      {"KameraJauh", {0, 4.5f, -12}, {0, 1.0f, 2}},
      {"KameraSamping", {-6, 1.8f, 1}, {0, 0.8f, 0}},
      {"KameraRoda", {-1.3f, 0.6f, -0.4f}, {-0.9f, 0.3f, 4}},
  };
  GameObject* rig = Child(car, "KameraMobilSedan");
  rig->AddComponent<AudioListener>();
  std::vector<Ref<GameObject>> cameras;
  for (const View& v : views) {
    GameObject* camera = Child(*rig, v.name, v.at);
    camera->SetTag("MainCamera");
    camera->transform().LookAt(car.TransformPoint(v.lookAt));
    camera->AddComponent<Camera>([](Camera& c) { c.clearFlags = CameraClearFlags::Skybox; });
    cameras.emplace_back(camera);
  }
  rig->AddComponent<Torvane::TorvaneCameraController>(
      [&](Torvane::TorvaneCameraController& c) { c.cameras = cameras; });
  rig->SetActive(false);
  return rig;
}

// --- HUD ------------------------------------------------------------------------------------------

struct CarHud {
  GameObject* panel = nullptr;
  Text* gear = nullptr;
  Text* speed = nullptr;
  Slider* throttle = nullptr;
  GameObject* button = nullptr;
  GameObject* popup = nullptr;
};

CarHud BuildHud(GameObject& canvas) {
  CarHud hud;
  hud.panel = UiChild(canvas, "MobilSedanHUD", {0, 0}, {24, 24}, {260, 130});
  Background(*hud.panel, kPanelBack);
  hud.gear = Label(*hud.panel, "GigiMobilText", {0, 1}, {12, -8}, {70, 70}, 56, "D");
  hud.speed = Label(*hud.panel, "KecepatanMobilText", {1, 1}, {-70, -8}, {110, 60}, 44, "0");
  Label(*hud.panel, "SatuanKecepatanText", {1, 1}, {-10, -26}, {60, 30}, 20, "km/h");
  GameObject* gauge = UiChild(*hud.panel, "GasMobilSlider", {0.5f, 0}, {0, 14}, {230, 22});
  hud.throttle = gauge->AddComponent<Slider>([](Slider& s) { s.interactable = false; });
  hud.panel->SetActive(false);

  // The enter/exit button for Mobile control, where the truck's stands (one shows at a time).
  hud.button =
      &UiTextButton(canvas, "TombolMobilSedan", {1, 0.5f}, {-60, 190}, {180, 64}, {1, 1, 1, 0.35f}, "Naik/Turun")
           ->gameObject();
  hud.button->SetActive(false);

  // Driven to the factory, the car has no bed to sell from: the popup says so.
  hud.popup = UiChild(canvas, "PopupPabrik", {0.5f, 0.5f}, {0, 80}, {440, 200});
  Background(*hud.popup, kPanelBack);
  Label(*hud.popup, "PopupPabrikJudul", {0.5f, 1}, {0, -10}, {420, 44}, 32, "Pabrik Sawit");
  Label(*hud.popup, "PopupPabrikText", {0.5f, 1}, {0, -58}, {420, 64}, 22, "Mobil ini tidak membawa buah.\nJual buah dengan pickup di titik jual.");
  return hud;
}

void BuildDashboard(Transform& car, TextMesh*& gear, TextMesh*& speed, Transform*& steeringWheel) {
  auto dial = [&](const char* name, const Vector3& at, const char* text) {
    return Child(car, name, at)->AddComponent<TextMesh>([&](TextMesh& t) {
      t.text = text;
      t.characterSize = 0.012f;
      t.color = {0.4f, 1, 0.6f, 1};
    });
  };
  gear = dial("DashboardGigi", {-0.55f, 1.16f, 0.66f}, "D");
  speed = dial("DashboardKecepatan", {-0.25f, 1.16f, 0.66f}, "0");
  GameObject* wheel = Child(car, "Setir", {-0.4f, 1.22f, 0.45f});
  wheel->transform().SetLocalEulerAngles({70, 0, 0});
  AddMesh(*wheel, MeshShape::Cylinder, kTyre, {0.38f, 0.03f, 0.38f});
  steeringWheel = &wheel->transform();
}

}  // namespace

void BuildFarmCar(GameObject& canvas, GameObject* driveControls) {
  const CarHud hud = BuildHud(canvas);

  GameObject* car = CreateGameObject("MobilSedan");
  car->transform().SetPosition(kCarPosition);
  Transform& t = car->transform();
  // The first child marks where the player gets out: beside the driver's door.
  Transform* exitMarker = &Child(t, "ExitPosition", {-1.7f, 1.0f, 0.3f})->transform();
  Transform* seat = &Child(t, "SitPosition", {-0.4f, 1.25f, 0.1f})->transform();
  BuildBody(t);
  const Wheel frontLeft = BuildWheel(t, "RodaDepanKiri", -1, 1);
  const Wheel frontRight = BuildWheel(t, "RodaDepanKanan", 1, 1);
  const Wheel rearLeft = BuildWheel(t, "RodaBelakangKiri", -1, -1);
  const Wheel rearRight = BuildWheel(t, "RodaBelakangKanan", 1, -1);
  TextMesh* dashGear = nullptr;
  TextMesh* dashSpeed = nullptr;
  Transform* steeringWheel = nullptr;
  BuildDashboard(t, dashGear, dashSpeed, steeringWheel);
  GameObject* views = BuildCameraViews(t);

  car->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = kBodySize;
    c.center = kBodyCenter;
  });
  auto* body = car->AddComponent<Rigidbody>([](Rigidbody& rb) {
    rb.SetMass(kMass);
    rb.angularDrag = 0.5f;
    rb.centerOfMass = kCenterOfMass;
    rb.interpolation = RigidbodyInterpolation::Interpolate;
  });

  // Sounds: the engine idles from the start (the car's engine runs), heard only close by.
  AudioSource* engine = Sound(t, "SuaraMesin", "engine", true, 0.5f, 15);
  AudioSource* tyres = Sound(t, "SuaraBan", "tyre", true, 0, 20);
  AudioSource* brakes = Sound(t, "SuaraRem", "brake", false, 0.6f, 25);
  AudioSource* bell = Sound(t, "SuaraBel", "bell", false, 0.8f, 40);

  TorvaneLightController* lights = BuildLights(*car);
  auto* sound = car->AddComponent<Torvane::TorvaneSoundController>([&](Torvane::TorvaneSoundController& s) {
    s.useSounds = true;
    s.tireAudio = tyres;
    s.engineAudio = engine;
  });
  auto* friction = car->AddComponent<Torvane::TorvaneWheelFrictionController>();
  auto* controller = car->AddComponent<TorvaneCarController>([&](TorvaneCarController& c) {
    c.torvaneLightController = lights;
    c.torvaneSoundController = sound;
    c.torvaneWheelFrictionController = friction;
    c.vehicleRB = body;
    c.frontLeftWheelCollider = frontLeft.collider;
    c.frontRightWheelCollider = frontRight.collider;
    c.rearLeftWheelCollider = rearLeft.collider;
    c.rearRightWheelCollider = rearRight.collider;
    c.frontLeftWheelMesh = frontLeft.mesh;
    c.frontRightWheelMesh = frontRight.mesh;
    c.rearLeftWheelMesh = rearLeft.mesh;
    c.rearRightWheelMesh = rearRight.mesh;
    c.steeringWheel = steeringWheel;
    c.currentGearTMP_UI = hud.gear;
    c.currentGearTMP_Dashboard = dashGear;
    c.currentSpeedTMP_UI = hud.speed;
    c.currentSpeedTMP_Dashboard = dashSpeed;
    c.accelerationSlider = hud.throttle;
    // The look pad and the mouse look around with "X" and "Y"; the car drives on the stick's
    // axes, which the movement keys feed too.
    c.virtualInputXAxis = "Horizontal";
    c.virtualInputYAxis = "Vertical";
    c.useVirtualInputAxisForSteering = true;
    c.useBuiltInAudio = true;
    c.brakeAudio = brakes;
    c.bellAudio = bell;
  });
  // It drives only while the player sits in it.
  controller->SetEnabled(false);
  sound->torvaneCarController = controller;
  friction->torvaneCarController = controller;
  car->AddComponent<CarKeyActions>([&](CarKeyActions& k) {
    k.car = controller;
    k.lights = lights;
  });

  auto* entry = car->AddComponent<CarEntrySystem>([&](CarEntrySystem& e) {
    e.playerExitPosition = exitMarker;
    e.playerSitPosition = seat;
    e.enterExitCarButtonObject = hud.button;
  });
  auto* factoryPopup =
      car->AddComponent<CarFactoryCollisionPopup>([&](CarFactoryCollisionPopup& p) { p.popupUI = hud.popup; });
  Button* close =
      UiTextButton(*hud.popup, "TutupPopupPabrikButton", {0.5f, 0}, {0, 14}, {160, 52}, kButtonFace, "Tutup");
  close->onClick.AddPersistentListener([popup = Ref<CarFactoryCollisionPopup>(factoryPopup)] {
    if (CarFactoryCollisionPopup* p = popup.get()) p->HidePopup();
  });

  // While driving, the car's views and dials show, and in Mobile control the driving buttons.
  entry->OnEnterCar.AddPersistentListener([views = Ref<GameObject>(views), panel = Ref<GameObject>(hud.panel),
                                           buttons = Ref<GameObject>(driveControls)] {
    if (GameObject* v = views.get()) v->SetActive(true);
    if (GameObject* p = panel.get()) p->SetActive(true);
    const bool mobile = FirstPersonController::CurrentControllerMode() == FirstPersonController::ControllerMode::Mobile;
    if (GameObject* b = buttons.get()) b->SetActive(mobile);
  });
  // Getting out puts all of that away, the factory's popup with it.
  entry->OnExitCar.AddPersistentListener([views = Ref<GameObject>(views), panel = Ref<GameObject>(hud.panel),
                                          buttons = Ref<GameObject>(driveControls),
                                          popup = Ref<CarFactoryCollisionPopup>(factoryPopup)] {
    if (GameObject* v = views.get()) v->SetActive(false);
    if (GameObject* p = panel.get()) p->SetActive(false);
    if (GameObject* b = buttons.get()) b->SetActive(false);
    if (CarFactoryCollisionPopup* p = popup.get()) p->HidePopup();
  });
}

}  // namespace palmgrove
