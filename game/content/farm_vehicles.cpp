// The road of the harvest: the pickup truck beside the field with its bed of dummy bunches, its
// driving camera and engine sound; the farm car parked beside it (farm_car.cpp); the road to the
// factory; the factory with its sell point; and their HUD: the fruit count, the enter/exit button
// and driving buttons (with a look pad) for Mobile control, the sell panel and the sale's success
// panel.

#include <string>

#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/building_models.h"
#include "game/content/farm_car.h"
#include "game/content/farm_scene.h"
#include "game/content/farm_textures.h"
#include "game/content/palm_model.h"
#include "game/content/prop_models.h"
#include "game/content/sounds.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/fruit_count_ui.h"
#include "game/vehicles/palm_fruit_sell_zone.h"
#include "game/vehicles/pickup_truck_controller.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/truck_bed_collector.h"
#include "game/vehicles/truck_bed_fruit_loader.h"

namespace palmgrove {

namespace {

// Beside the field, left of the player's start, facing the factory up the road.
constexpr Vector3 kTruckPosition{-5, 0.02f, 0};
// A drive of about eleven seconds at the truck's top speed.
constexpr Vector3 kSellPointPosition{-5, 0, 94};
constexpr Vector3 kFactoryPosition{-5, 0, 110};
constexpr Vector3 kFactorySize{22, 9, 14};
constexpr Vector3 kGateSize{8, 3, 2.5f};  // before the door, on the road
constexpr float kRoadWidth = 7;
// The storage tanks, from the factory's centre: in its yard, right of the hall.
constexpr Vector3 kTankPlaces[] = {{15, 0, -2}, {15, 0, 4.5f}};

// The truck bed: 3 bunches across, 5 along.
constexpr int kSlotsAcross = 3;
constexpr int kSlotsAlong = 5;
constexpr int kBedSlots = kSlotsAcross * kSlotsAlong;

constexpr Color kTruckPaint{0.2f, 0.35f, 0.65f};
constexpr Color kTyre{0.12f, 0.12f, 0.12f};
constexpr Color kGlass{0.55f, 0.75f, 0.85f};
constexpr Color kTrim{0.2f, 0.2f, 0.22f};
constexpr Color kLamp{1.0f, 0.97f, 0.8f};
constexpr Color kTailLamp{0.8f, 0.1f, 0.08f};
constexpr Color kConcrete{0.62f, 0.62f, 0.6f};
constexpr Color kPanelBack{0.08f, 0.1f, 0.08f, 0.85f};
constexpr Color kSellGreen{0.25f, 0.65f, 0.3f};

void Mesh(GameObject& go, MeshShape shape, const Vector3& size, const Color& colour, const Vector3& offset = {}) {
  AddMesh(go, shape, colour, size, offset);
}

// --- HUD ------------------------------------------------------------------------------------

struct Hud {
  GameObject* canvas = nullptr;
  GameObject* carButton = nullptr;
  GameObject* driveControls = nullptr;
  GameObject* sellPanel = nullptr;
  Text* sellInfo = nullptr;
  Button* sellButton = nullptr;
  GameObject* successPanel = nullptr;
  Text* soldCount = nullptr;
  Text* moneyGained = nullptr;
};

void BuildDriveControls(Hud& hud) {
  hud.driveControls = UiChild(*hud.canvas, "DriveControls", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  // Above the road ahead, a look pad turns the driving camera ("X", "Y").
  UiChild(*hud.driveControls, "LookPadMobil", {0.5f, 0.5f}, {0, 100}, {560, 260})
      ->AddComponent<OnScreenTouchPad>([](OnScreenTouchPad& p) { p.label = "Lihat"; });
  // The truck's buttons of the controls layer, for a thumb each side.
  const OnScreenButtonSpec buttons[] = {
      {"TombolKiri", "Kiri", "<", {0, 0.5f}, {40, -60}, 110},
      {"TombolKanan", "Kanan", ">", {0, 0.5f}, {170, -60}, 110},
      {"TombolMaju", "Maju", "Maju", {1, 0}, {-40, 170}, 110},
      {"TombolMundur", "Mundur", "Mundur", {1, 0}, {-40, 40}, 110},
      {"TombolRem", "Rem", "Rem", {1, 0}, {-170, 40}, 110},
      {"TombolCamera", "Camera", "Kamera", {1, 1}, {-24, -130}, 80},
  };
  AddOnScreenButtons(*hud.driveControls, buttons);
  hud.driveControls->SetActive(false);
}

void BuildSellPanels(Hud& hud) {
  hud.sellPanel = UiChild(*hud.canvas, "SellPanel", {0.5f, 0}, {0, 130}, {380, 190});
  hud.sellPanel->AddComponent<Image>([](Image& i) { i.color = kPanelBack; });
  hud.sellInfo = Label(*hud.sellPanel, "SellInfoText", {0.5f, 1}, {0, -12}, {360, 90}, 28, "");
  hud.sellButton = UiTextButton(*hud.sellPanel, "SellButton", {0.5f, 0}, {0, 16}, {200, 60}, kSellGreen, "JUAL");

  hud.successPanel = UiChild(*hud.canvas, "SellSuccessPanel", {0.5f, 0.5f}, {0, 60}, {360, 220});
  hud.successPanel->AddComponent<Image>([](Image& i) { i.color = kPanelBack; });
  Label(*hud.successPanel, "SellSuccessTitle", {0.5f, 1}, {0, -10}, {340, 44}, 32, "Terjual!");
  hud.soldCount = Label(*hud.successPanel, "SoldCountText", {0.5f, 1}, {0, -58}, {340, 40}, 28, "");
  hud.moneyGained = Label(*hud.successPanel, "MoneyGainedText", {0.5f, 1}, {0, -100}, {340, 40}, 28, "");
  Button* close =
      UiTextButton(*hud.successPanel, "SellSuccessCloseButton", {0.5f, 0}, {0, 14}, {160, 52}, kConcrete, "Tutup");
  close->onClick.AddPersistentListener([panel = Ref<GameObject>(hud.successPanel)] {
    if (GameObject* go = panel.get()) go->SetActive(false);
  });
}

Hud BuildHud() {
  Hud hud;
  hud.canvas = CreateGameObject("KendaraanHUD");
  hud.canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 5; });
  hud.canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // The load on the truck, in the top-right corner under the money and the shop button.
  Text* fruitLabel = Label(*hud.canvas, "FruitCountText", {1, 1}, {-24, -132}, {320, 40}, 28, "");
  fruitLabel->color = Color{1.0f, 0.75f, 0.55f, 1};
  fruitLabel->gameObject().AddComponent<FruitCountUI>([&](FruitCountUI& f) { f.countText = fruitLabel; });

  hud.carButton =
      &UiTextButton(*hud.canvas, "TombolMobil", {1, 0.5f}, {-60, 190}, {180, 64}, {1, 1, 1, 0.35f}, "Naik/Turun")
           ->gameObject();
  hud.carButton->SetActive(false);
  BuildDriveControls(hud);
  BuildSellPanels(hud);
  return hud;
}

// --- The truck ------------------------------------------------------------------------------

Transform* Wheel(Transform& truck, const std::string& name, const Vector3& localPosition) {
  GameObject* wheel = Child(truck, name, localPosition);
  // The tyre lies on its side; the wheel object itself spins about its X axis.
  GameObject* tyre = Child(wheel->transform(), name + "Tyre", Vector3::zero());
  tyre->transform().SetLocalEulerAngles({0, 0, 90});
  Mesh(*tyre, MeshShape::Cylinder, {0.7f, 0.12f, 0.7f}, kTyre);
  return &wheel->transform();
}

void BuildBody(Transform& truck) {
  GameObject* body = Child(truck, "Body", Vector3::zero());
  Mesh(*body, MeshShape::Box, {1.5f, 0.55f, 3}, kTruckPaint, {0, 0.62f, 0});
  GameObject* cab = Child(body->transform(), "Cab", {0, 1.3f, 0.85f});
  Mesh(*cab, MeshShape::Box, {1.45f, 0.8f, 1.2f}, kTruckPaint);
  GameObject* windscreen = Child(cab->transform(), "Windscreen", {0, 0.1f, 0.61f});
  Mesh(*windscreen, MeshShape::Box, {1.3f, 0.5f, 0.02f}, kGlass);
  // The bed's low walls around the rear half.
  struct Wall {
    const char* name;
    Vector3 position;
    Vector3 size;
  };
  const Wall walls[] = {
      {"BedWallLeft", {-0.72f, 1.1f, -0.75f}, {0.06f, 0.3f, 1.5f}},
      {"BedWallRight", {0.72f, 1.1f, -0.75f}, {0.06f, 0.3f, 1.5f}},
      {"BedWallBack", {0, 1.1f, -1.48f}, {1.5f, 0.3f, 0.06f}},
  };
  for (const Wall& w : walls) Mesh(*Child(body->transform(), w.name, w.position), MeshShape::Box, w.size, kTruckPaint);

  // What makes it read as a pickup from afar: the cab's side and rear windows, the bumpers and
  // grille, the headlamps and the tail lamps.
  struct Detail {
    const char* name;
    Vector3 position;
    Vector3 size;
    Color colour;
  };
  const Detail details[] = {
      {"JendelaKiri", {-0.735f, 1.4f, 0.8f}, {0.02f, 0.42f, 0.85f}, kGlass},
      {"JendelaKanan", {0.735f, 1.4f, 0.8f}, {0.02f, 0.42f, 0.85f}, kGlass},
      {"JendelaBelakang", {0, 1.42f, 0.24f}, {1.2f, 0.36f, 0.02f}, kGlass},
      {"BemperDepan", {0, 0.42f, 1.55f}, {1.6f, 0.16f, 0.12f}, kTrim},
      {"BemperBelakang", {0, 0.42f, -1.55f}, {1.6f, 0.16f, 0.12f}, kTrim},
      {"Gril", {0, 0.72f, 1.505f}, {0.8f, 0.22f, 0.02f}, kTrim},
      {"LampuKiri", {-0.58f, 0.74f, 1.505f}, {0.26f, 0.14f, 0.02f}, kLamp},
      {"LampuKanan", {0.58f, 0.74f, 1.505f}, {0.26f, 0.14f, 0.02f}, kLamp},
      {"LampuBelakangKiri", {-0.66f, 0.8f, -1.505f}, {0.14f, 0.2f, 0.02f}, kTailLamp},
      {"LampuBelakangKanan", {0.66f, 0.8f, -1.505f}, {0.14f, 0.2f, 0.02f}, kTailLamp},
  };
  for (const Detail& d : details) Mesh(*Child(body->transform(), d.name, d.position), MeshShape::Box, d.size, d.colour);
}

// The bed's trigger volume with its dummy bunches, hidden until loaded.
void BuildBed(Transform& truck) {
  GameObject* bed = Child(truck, "BakTruk", {0, 1.0f, -0.75f});
  bed->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.isTrigger = true;
    c.center = {0, 0.45f, 0};
    c.size = {1.4f, 0.9f, 1.4f};
  });
  std::vector<Ref<GameObject>> slots;
  for (int i = 0; i < kBedSlots; ++i) {
    const float x = (static_cast<float>(i % kSlotsAcross) - 1) * 0.4f;
    const float z = (static_cast<float>(i / kSlotsAcross) - 2) * 0.28f;
    GameObject* slot = Child(bed->transform(), "SlotBuah_" + std::to_string(i + 1), {x, 0.16f, z});
    slot->AddComponent<MeshRenderer>([](MeshRenderer& m) {
      m.mesh = PalmModel::Bunch();
      m.size = {1.3f, 1.28f, 1.3f};  // the bunch's mesh is 0.2 by 0.25 m
    });
    // The loader locks the body in place (kinematic, a trigger) on its first frame; hidden until
    // then, it never falls.
    slot->AddComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.13f; });
    slot->AddComponent<Rigidbody>();
    slot->SetActive(false);
    slots.emplace_back(slot);
  }
  bed->AddComponent<TruckBedCollector>([&](TruckBedCollector& c) { c.fruitSlots = slots; });
  bed->AddComponent<TruckBedFruitLoader>([](TruckBedFruitLoader& l) { l.maxSlots = kBedSlots; });
}

void BuildTruck(const Hud& hud) {
  GameObject* truck = CreateGameObject("PickupTruck");
  truck->SetTag("Truck");
  truck->transform().SetPosition(kTruckPosition);
  Transform& t = truck->transform();

  // The first child marks where the player gets out: beside the driver's door.
  Transform* exitMarker = &Child(t, "ExitPosition", {-1.6f, 1.0f, 0.6f})->transform();
  Transform* seat = &Child(t, "SitPosition", {-0.35f, 1.2f, 0.75f})->transform();
  BuildBody(t);
  Transform* frontLeft = Wheel(t, "WheelFL", {-0.8f, 0.36f, 1.0f});
  Transform* frontRight = Wheel(t, "WheelFR", {0.8f, 0.36f, 1.0f});
  Transform* rearLeft = Wheel(t, "WheelRL", {-0.8f, 0.36f, -1.0f});
  Transform* rearRight = Wheel(t, "WheelRR", {0.8f, 0.36f, -1.0f});
  BuildBed(t);

  truck->AddComponent<Rigidbody>();
  truck->AddComponent<BoxCollider>();
  auto* engine = truck->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("engine");
    s.loop = true;
    s.playOnAwake = false;
    s.volume = 0.6f;
    // Heard from where the truck is: full within a few metres, gone some 40 m off.
    s.spatialBlend = 1;
    s.rolloffMode = AudioRolloffMode::Linear;
    s.minDistance = 4;
    s.maxDistance = 40;
  });

  // The driving camera waits behind the truck, switched off until the player gets in.
  GameObject* cameraObject = CreateGameObject("TruckCamera");
  cameraObject->SetTag("MainCamera");
  cameraObject->transform().SetPosition(kTruckPosition + Vector3(0, 3.0f, -5.3f));
  auto* camera = cameraObject->AddComponent<Camera>([](Camera& c) { c.clearFlags = CameraClearFlags::Skybox; });
  camera->SetEnabled(false);
  auto* listener = cameraObject->AddComponent<AudioListener>();
  listener->SetEnabled(false);

  truck->AddComponent<PickupTruckController>([&](PickupTruckController& c) {
    c.frontLeftWheel = frontLeft;
    c.frontRightWheel = frontRight;
    c.rearLeftWheel = rearLeft;
    c.rearRightWheel = rearRight;
    c.engineSound = engine;
    c.carCamera = camera;
  });
  auto* entry = truck->AddComponent<CarEntrySystem>([&](CarEntrySystem& e) {
    e.playerExitPosition = exitMarker;
    e.playerSitPosition = seat;
    e.enterExitCarButtonObject = hud.carButton;
  });
  // While driving, the truck's camera hears the world. (The HUD's controls switch to the
  // driving buttons by themselves.)
  entry->OnEnterCar.AddPersistentListener([ear = Ref<AudioListener>(listener)] {
    if (AudioListener* l = ear.get()) l->SetEnabled(true);
  });
  entry->OnExitCar.AddPersistentListener([ear = Ref<AudioListener>(listener)] {
    if (AudioListener* l = ear.get()) l->SetEnabled(false);
  });
}

// --- The road and the factory ---------------------------------------------------------------

// The track to the factory begins past the field's far edge, clear of every plot.
void BuildRoad() {
  constexpr float kStart = farm_field::kFarEdgeZ + 2;
  const float length = kSellPointPosition.z - kStart;
  GameObject* road = CreateGameObject("JalanPabrik");
  road->transform().SetPosition({kTruckPosition.x, 0.015f, kStart + length / 2});
  road->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = PropModels::GroundPatch("JalanPabrik", kRoadWidth, length, 5);
    m.texture = Textures::Get("road");
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
}

// A textured part of the mill, drawn from a mesh of its own.
void MillPart(GameObject& go, const MeshRef& mesh, const char* texture) {
  go.AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.mesh = mesh;
    m.texture = Textures::Get(texture);
  });
}

void BuildFactory(const Hud& hud) {
  GameObject* factory = CreateGameObject("Pabrik");
  factory->SetTag("scene_pabrik");
  factory->transform().SetPosition(kFactoryPosition);
  factory->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = kFactorySize;
    c.center = {0, kFactorySize.y / 2, 0};
  });
  // The yard's gate before the door, also the factory's: a car driven into the yard touches it
  // at speed, where the wall would have stopped it first.
  factory->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.isTrigger = true;
    c.size = kGateSize;
    c.center = {0, kGateSize.y / 2, -kFactorySize.z / 2 - kGateSize.z / 2};
  });
  MillPart(*factory, BuildingModels::MillWalls(kFactorySize), "sheet_metal");
  Transform& f = factory->transform();
  MillPart(*Child(f, "Atap"), BuildingModels::MillRoof(kFactorySize), "roof_metal");
  MillPart(*Child(f, "Cerobong"), BuildingModels::MillConcrete(kFactorySize, {7, 0, 4}), "concrete");
  Mesh(*Child(f, "Pintu", {0, 2.5f, -kFactorySize.z / 2 - 0.05f}), MeshShape::Box, {6, 5, 0.1f}, kTyre);
  // The oil's storage tanks in the yard beside the hall.
  for (int i = 0; i < 2; ++i) {
    GameObject* tank = Child(f, "TangkiMinyak_" + std::to_string(i + 1), kTankPlaces[i]);
    MillPart(*tank, BuildingModels::StorageTank(), "sheet_metal");
    tank->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
      c.radius = BuildingModels::kTankRadius;
      c.height = BuildingModels::kTankHeight + 2 * BuildingModels::kTankRadius;
      c.center = {0, BuildingModels::kTankHeight / 2, 0};
    });
  }
  GameObject* sign = Child(f, "PapanNama", {0, 7, -kFactorySize.z / 2 - 0.2f});
  sign->AddComponent<TextMesh>([](TextMesh& t) {
    t.text = "PABRIK SAWIT";
    t.characterSize = 0.4f;
  });

  // The sell point in the yard, with its concrete pad.
  GameObject* sellPoint = CreateGameObject("TitikJual");
  sellPoint->transform().SetPosition(kSellPointPosition);
  Mesh(*sellPoint, MeshShape::Cylinder, {16, 0.01f, 16}, kConcrete, {0, 0.02f, 0});
  sellPoint->AddComponent<PalmFruitSellZone>([&](PalmFruitSellZone& z) {
    z.sellPanel = hud.sellPanel;
    z.sellButton = hud.sellButton;
    z.sellInfoText = hud.sellInfo;
    z.successPanel = hud.successPanel;
    z.soldCountText = hud.soldCount;
    z.moneyGainedText = hud.moneyGained;
  });
  Child(sellPoint->transform(), "LabelJual", {0, 3.5f, 0})->AddComponent<TextMesh>([](TextMesh& t) {
    t.text = "Titik Jual";
    t.characterSize = 0.12f;
  });
}

}  // namespace

void BuildFarmVehicles() {
  const Hud hud = BuildHud();
  BuildTruck(hud);
  BuildFarmCar(*hud.canvas, hud.driveControls);
  BuildRoad();
  BuildFactory(hud);
  // The player's side of riding.
  if (GameObject* player = GameObject::FindWithTag("Player")) player->AddComponent<PlayerCarInteraction>();
}

}  // namespace palmgrove
