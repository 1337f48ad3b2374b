/*
 * Builds the truck scene the vehicle tests share: a body with optional markers, bed, camera,
 * controller and entry system, and the bunches to drop into it. BuildTruck creates the parts in
 * the order they refer to each other and hands back a TruckRig of pointers to them, through which
 * the tests look at and change the truck. Each optional part depends on a flag in the options, and
 * the tune callbacks run after the rig's own settings, so a test can override them. The pointers
 * do not own anything; they are good for as long as the scene's objects live.
 */
#include "game/vehicles/vehicle_rig.h"

#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "game/content/controls.h"
#include "game/content/sounds.h"

namespace vehicle_testing {

using namespace engine;

// With up at 0 this is the middle of the bed's trigger, whose centre lies 0.45 above the bed
// object and whose height is 0.9. It needs a truck built with a bed.
Vector3 TruckRig::BedPoint(float up) const { return bed->transform().position() + Vector3(0, 0.45f + up, 0); }

int TruckRig::SlotsShown() const {
  int shown = 0;
  // Looks at each slot's own active flag and passes over empty entries.
  for (const GameObject* slot : slots) shown += slot && slot->activeSelf() ? 1 : 0;
  return shown;
}

void BuildGround() {
  BuildScope build;
  CreateGameObject("Ground")->AddComponent<GroundCollider>();
}

namespace {
// The position is local to the parent, so a child keeps its place on the truck wherever the
// options put it.
GameObject* Child(GameObject& parent, const std::string& name, const Vector3& local) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&parent.transform(), false);
  go->transform().SetLocalPosition(local);
  return go;
}
}  // namespace

TruckRig BuildTruck(const TruckOptions& options) {
  palmgrove::InstallPcKeyTable();
  TruckRig rig;
  BuildScope build;
  rig.truck = CreateGameObject("PickupTruck");
  rig.truck->SetTag("Truck");
  rig.truck->transform().SetPosition(options.position);
  // Stays null without markers, and the entry system then receives null for both of its positions.
  Transform* seat = nullptr;
  if (options.withMarkers) {
    rig.exitMarker = &Child(*rig.truck, "ExitPosition", {-1.6f, 1.0f, 0.6f})->transform();
    seat = &Child(*rig.truck, "SitPosition", {-0.35f, 1.2f, 0.75f})->transform();
  }
  rig.truck->AddComponent<Rigidbody>();
  rig.truck->AddComponent<BoxCollider>();

  if (options.withBed) {
    rig.bed = Child(*rig.truck, "BakTruk", {0, 1.0f, -0.75f});
    rig.bed->AddComponent<BoxCollider>([](BoxCollider& c) {
      c.isTrigger = true;
      c.center = {0, 0.45f, 0};
      c.size = {1.4f, 0.9f, 1.4f};
    });
    std::vector<Ref<GameObject>> slots;
    for (int i = 0; i < options.slots; ++i) {
      // Three columns at -0.4, 0 and 0.4, filled row by row. Slot 7 is column 1 of row 2 and lands
      // in the middle; 15 slots make five rows from -0.56 to 0.56, inside the bed's half length of
      // 0.7. A sixth row would lie at 0.84, outside the bed.
      const float x = (static_cast<float>(i % 3) - 1) * 0.4f;
      const float z = (static_cast<float>(i / 3) - 2) * 0.28f;
      GameObject* slot = Child(*rig.bed, "Slot_" + std::to_string(i), {x, 0.16f, z});
      // A plain body as the editor leaves it; the loader locks it in place.
      slot->AddComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.12f; });
      slot->AddComponent<Rigidbody>();
      // A hidden slot is an empty place, so the bed starts out unloaded.
      slot->SetActive(false);
      slots.emplace_back(slot);
      rig.slots.push_back(slot);
    }
    rig.collector = rig.bed->AddComponent<palmgrove::TruckBedCollector>([&](palmgrove::TruckBedCollector& c) {
      // Set before the tune callback, so a test can blank or cut entries of the finished list.
      c.fruitSlots = slots;
      if (options.tuneCollector) options.tuneCollector(c);
    });
    rig.loader = rig.bed->AddComponent<palmgrove::TruckBedFruitLoader>([&](palmgrove::TruckBedFruitLoader& l) {
      // The loader is given a limit but no list; it collects the bed's children itself unless a
      // test turns that off.
      l.maxSlots = options.slots;
      if (options.tuneLoader) options.tuneLoader(l);
    });
  }

  // Camera and engine sound come before the controller, which copies both pointers from the rig
  // when it is added.
  if (options.withCamera) {
    GameObject* cam = CreateGameObject("TruckCamera");
    cam->SetTag("MainCamera");
    cam->transform().SetPosition(options.position + Vector3(0, 3.0f, -5.3f));
    rig.camera = cam->AddComponent<Camera>();
    rig.camera->SetEnabled(false);
  }
  rig.engine = rig.truck->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = palmgrove::Sounds::Get("engine");
    s.loop = true;
    // Silent until something starts it, so a test can tell a running engine from a parked one.
    s.playOnAwake = false;
  });
  if (options.withController) {
    rig.controller =
        rig.truck->AddComponent<palmgrove::PickupTruckController>([&](palmgrove::PickupTruckController& c) {
          c.carCamera = rig.camera;
          c.engineSound = rig.engine;
          if (options.tuneController) options.tuneController(c);
        });
  }
  if (options.withEntry) {
    rig.entry = rig.truck->AddComponent<palmgrove::CarEntrySystem>([&](palmgrove::CarEntrySystem& e) {
      e.playerExitPosition = rig.exitMarker;
      e.playerSitPosition = seat;
    });
  }
  return rig;
}

// The caller chooses the tag, which decides whether the bed takes the object. It is a free body
// with weight, so it falls if it is not taken.
GameObject* MakeBunch(const Vector3& position, const std::string& tag) {
  BuildScope build;
  GameObject* bunch = CreateGameObject("Bunch");
  bunch->SetTag(tag);
  bunch->transform().SetPosition(position);
  bunch->AddComponent<SphereCollider>([](SphereCollider& c) { c.radius = 0.15f; });
  bunch->AddComponent<Rigidbody>([](Rigidbody& rb) { rb.SetMass(5); });
  return bunch;
}

}  // namespace vehicle_testing
