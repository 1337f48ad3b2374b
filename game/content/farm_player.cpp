// The player: the capsule with its camera, the five hand tools under the camera, the vitals and
// tool-mode HUD, the interaction prompt and the hold point for carried props.

#include <string>
#include <vector>

#include "engine/animation/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/camera.h"
#include "engine/render/particle_system.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/on_screen_controls.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/controls.h"
#include "game/content/farm_scene.h"
#include "game/content/sounds.h"
#include "game/core/camera_shake.h"
#include "game/economy/inventory_manager.h"
#include "game/player/first_person_controller.h"
#include "game/player/interaction_raycast.h"
#include "game/player/player_mode_manager.h"
#include "game/player/player_pickup.h"
#include "game/player/player_stats.h"
#include "game/player/player_strength_stats.h"
#include "game/player/starving_dizzy_camera_effect.h"
#include "game/tools/axe_hitbox.h"
#include "game/tools/axe_tool.h"
#include "game/tools/runcing_hitbox.h"
#include "game/tools/runcing_tool.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/watering_tool.h"

namespace palmgrove {

namespace {
// The player's own capsule must not stop the rays cast from the camera inside it.
constexpr int kIgnoreRaycastLayer = 2;
constexpr float kEyeHeight = 0.7f;  // above the capsule's centre

Image* AddImage(GameObject& go, const Color& colour, bool filled = false) {
  return go.AddComponent<Image>([&](Image& i) {
    i.color = colour;
    i.raycastTarget = false;
    if (filled) i.type = ImageType::Filled;
  });
}

constexpr Vector3 kRightHand{0.35f, -0.3f, 0.6f};  // in the camera's space

// A tool held in the right hand, drawn as one simple shape in front of the camera.
GameObject* HandTool(GameObject& camera, const std::string& name, MeshShape shape, const Vector3& size,
                     const Color& colour, const Vector3& hand = kRightHand) {
  GameObject* go = Child(camera, name, hand);
  go->AddComponent<MeshRenderer>([&](MeshRenderer& m) {
    m.shape = shape;
    m.size = size;
    m.color = colour;
    m.shadowCastingMode = ShadowCastingMode::Off;
  });
  return go;
}

// Wood chips flying back from where the axe bites.
Template AxeChipsTemplate() {
  return Template{"EfekKapak", [](GameObject& root) {
                    root.AddComponent<ParticleSystem>([](ParticleSystem& p) {
                      p.color = {0.7f, 0.55f, 0.35f, 1};
                      p.duration = 0.2f;
                      p.startLifetime = {0.3f, 0.6f};
                      p.startSpeed = {1.5f, 3};
                      p.startSize = {0.03f, 0.06f};
                      p.coneAngle = 35;
                      p.burstCount = 12;
                    });
                  }};
}

// The axe: its head, the blade's hit volume and the swing. The swing raises the axe, brings it
// down in front of the eye and back; the clip opens the blade's window at 0.09 s and closes it
// at 0.2 s, so a swing lasts no longer than the shortest cooldown (0.25 s at level 3). The clip
// runs with the physics steps, so that the window spans steps however long a frame takes. In the
// strike pose the blade's box lies on the line of sight from 0.65 m to 1.75 m ahead, from 0.6 m
// below it to 0.2 m above it: a blow lands where the crosshair points.
void EquipAxe(GameObject& axe) {
  struct Pose {
    Vector3 position;
    Vector3 euler;
  };
  const Vector3 hand = axe.transform().localPosition();
  const Pose rest{hand, {0, 0, 0}};
  const Pose raised{hand + Vector3{0, 0.08f, -0.1f}, {-40, 0, 20}};
  const Pose strike{{0.15f, -0.35f, 0.75f}, {75, -20, 0}};
  const Pose between{Vector3::Lerp(raised.position, strike.position, 0.5f), {20, -10, 10}};

  GameObject* head = Child(axe, "KepalaKapak", {0.06f, 0.25f, 0});
  AddMesh(*head, MeshShape::Box, {0.6f, 0.62f, 0.65f, 1}, {0.16f, 0.1f, 0.03f})->shadowCastingMode =
      ShadowCastingMode::Off;

  const Quaternion strikeRotation = Quaternion::Euler(strike.euler);
  const Vector3 bladeCentre{0, -0.2f, 1.2f};  // in the camera's frame, at the strike
  GameObject* blade = Child(axe, "MataKapak", Quaternion::Inverse(strikeRotation) * (bladeCentre - strike.position));
  blade->transform().SetLocalRotation(Quaternion::Inverse(strikeRotation));
  blade->layer = kIgnoreRaycastLayer;
  blade->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {0.7f, 0.8f, 1.1f}; });
  blade->AddComponent<Rigidbody>();
  auto* hitbox = blade->AddComponent<AxeHitbox>([](AxeHitbox& h) { h.hitEffectPrefab = AxeChipsTemplate(); });

  auto* source = axe.AddComponent<AudioSource>([](AudioSource& s) {
    s.playOnAwake = false;
    s.spatialBlend = 1;
  });
  auto* animator = axe.AddComponent<Animator>([](Animator& a) { a.updateMode = AnimatorUpdateMode::AnimatePhysics; });
  auto* tool = axe.AddComponent<AxeTool>([&](AxeTool& t) {
    t.animator = animator;
    t.axeHitbox = hitbox;
    t.audioSource = source;
    t.swingSfx = Sounds::Get("swing");
  });

  const Ref<Transform> body(&axe.transform());
  const auto pose = [body](const Pose& p) {
    return [body, p] {
      if (Transform* t = body.get()) {
        t->SetLocalPosition(p.position);
        t->SetLocalEulerAngles(p.euler);
      }
    };
  };
  animator->AddState("Idle", 1, true);
  animator->AddState("Swing", 0.25f, false, "Idle");
  animator->AddTriggerTransition("Swing", "Swing");
  animator->AddClipEvent("Swing", 0.0f, pose(raised));
  animator->AddClipEvent("Swing", 0.05f, pose(between));
  animator->AddClipEvent("Swing", 0.09f, pose(strike));
  animator->AddClipEvent("Swing", 0.09f, tool, &AxeTool::EnableHitbox);
  animator->AddClipEvent("Swing", 0.2f, tool, &AxeTool::DisableHitbox);
  animator->AddClipEvent("Swing", 0.2f, pose(between));
  animator->AddClipEvent("Swing", 0.24f, pose(rest));
  animator->Play("Idle");
}

// The bamboo spear is held low and close, two metres long with its front half ahead of the hand,
// along the line from the hand to a point 2.5 m ahead of the eye, so that a stab goes where the
// crosshair points (the unit cylinder's length runs along its local Y). Its tip holds the hit
// volume and a speared bunch. A stab draws the spear back until its tip is 0.4 m from the hand,
// then thrusts it out to 2.2 m: the clip opens the tip's hit window with the thrust at 0.1 s and
// closes it at 0.3 s, and the window strikes all along that travel, so a trunk from right in
// front of the player to about 2.5 m ahead is hit.
constexpr Vector3 kSpearHand{0.2f, -0.25f, 0.25f};
constexpr float kSpearHalfLength = 1;   // m; the tip rests this far ahead of the hand
constexpr float kSpearDrawBack = 0.6f;  // m; the tip comes back to 0.4 m from the hand
constexpr float kSpearThrust = 1.2f;    // m; the tip goes out to 2.2 m from the hand

void EquipSpear(GameObject& spear) {
  const Vector3 hand = spear.transform().localPosition();
  const Vector3 along = (Vector3{0, 0, 2.5f} - hand).normalized();
  spear.transform().SetLocalRotation(Quaternion::LookRotation(along) * Quaternion::Euler(90, 0, 0));

  GameObject* tip = Child(spear, "UjungRuncing", {0, kSpearHalfLength, 0});
  tip->layer = kIgnoreRaycastLayer;
  tip->AddComponent<BoxCollider>([](BoxCollider& c) { c.size = {0.3f, 0.3f, 0.3f}; });
  tip->AddComponent<Rigidbody>();
  auto* hitbox =
      tip->AddComponent<RuncingHitbox>([](RuncingHitbox& h) { h.thrustTravel = kSpearDrawBack + kSpearThrust; });

  auto* source = spear.AddComponent<AudioSource>([](AudioSource& s) {
    s.playOnAwake = false;
    s.spatialBlend = 1;
  });
  auto* animator = spear.AddComponent<Animator>();
  auto* tool = spear.AddComponent<RuncingTool>([&](RuncingTool& t) {
    t.animator = animator;
    t.runcingHitbox = hitbox;
    t.fruitAttachPoint = &tip->transform();
    t.audioSource = source;
    t.swingSfx = Sounds::Get("swing");
    t.hitSfx = Sounds::Get("hit");
    t.throwSfx = Sounds::Get("pop");
  });

  const Ref<Transform> shaft(&spear.transform());
  const auto pose = [shaft, hand, along](float out) {
    return [shaft, hand, along, out] {
      if (Transform* t = shaft.get()) t->SetLocalPosition(hand + along * out);
    };
  };
  animator->AddState("Idle", 1, true);
  animator->AddState("Tusuk", 0.45f, false, "Idle");
  animator->AddTriggerTransition("Tusuk", "Tusuk");
  animator->AddClipEvent("Tusuk", 0.0f, pose(-kSpearDrawBack));
  animator->AddClipEvent("Tusuk", 0.1f, pose(kSpearThrust));
  animator->AddClipEvent("Tusuk", 0.1f, tool, &RuncingTool::EnableHitbox);
  animator->AddClipEvent("Tusuk", 0.3f, tool, &RuncingTool::DisableHitbox);
  animator->AddClipEvent("Tusuk", 0.4f, pose(0));
  animator->Play("Idle");
}

// The can looks for palms among the scene's own colliders (not the player's). It tips forward
// while it pours and rights itself at the end of a level-1 watering.
void EquipWateringCan(GameObject& can) {
  auto* source = can.AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("water");
    s.playOnAwake = false;
  });
  auto* animator = can.AddComponent<Animator>();
  auto* tool = can.AddComponent<WateringTool>([&](WateringTool& w) {
    w.animator = animator;
    w.sfxMenyiram = source;
    w.interactionLayer = LayerMask::Of(0);
  });
  const Ref<Transform> body(&can.transform());
  const auto tilt = [body](float degrees) {
    return [body, degrees] {
      if (Transform* t = body.get()) t->SetLocalEulerAngles({degrees, 0, 0});
    };
  };
  animator->AddState("Idle", 1, true);
  animator->AddState("Menyiram", 3, false, "Idle");
  animator->AddTriggerTransition("Menyiram", "Menyiram");
  animator->AddClipEvent("Menyiram", 0.0f, tilt(35));
  animator->AddClipEvent("Menyiram", 2.9f, tilt(0));
  animator->Play("Idle");
  // The item store shows the can's water level as the can's count.
  // (The scene is still being built, so the store is found by a search, not its Instance.)
  if (auto* inventory = FindObjectOfType<InventoryManager>(true)) inventory->wateringTool = tool;
}

// An icon of the HUD: a made sprite, drawn in its own colours.
void AddIcon(GameObject& parent, const std::string& name, const char* sprite, Vector2 anchor, Vector2 position,
             float size) {
  GameObject* icon = UiChild(parent, name, anchor, position, {size, size});
  AddImage(*icon, Color::white())->sprite = sprite;
}

// A bar at the bottom left: its icon, a dark back and a fill image the vitals redraw.
Image* VitalBar(GameObject& hud, const std::string& name, const char* icon, float y, const Color& colour) {
  AddIcon(hud, name + "Icon", icon, {0, 0}, {20, y - 5}, 28);
  GameObject* back = UiChild(hud, name, {0, 0}, {54, y}, {240, 18});
  AddImage(*back, {0, 0, 0, 0.5f});
  GameObject* fill = Child(*back, name + "Fill");
  fill->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  return AddImage(*fill, colour, true);
}

// The tools of the five slots, as keys 1 to 5 choose them.
constexpr const char* kToolIcons[] = {"ikon_kapak", "ikon_bibit", "ikon_runcing", "ikon_penyiram", "ikon_tangan"};
// The on-foot controls of Mobile control, each a control of the controls layer: the stick
// walks ("Horizontal", "Vertical"), the look pad turns ("X", "Y"), and the buttons press their
// own names. The mode buttons lie on the tool slots.
GameObject* BuildMobileControls(GameObject& hud) {
  GameObject* mobile = UiChild(hud, "MobileControls", {0.5f, 0.5f}, {0, 0}, {1280, 720});
  GameObject* stick = UiChild(*mobile, "Joystick", {0, 0}, {60, 110}, {180, 180});
  stick->AddComponent<OnScreenStick>([](OnScreenStick& s) { s.movementRange = 60; });
  GameObject* pad = UiChild(*mobile, "LookPad", {1, 0.5f}, {-60, 20}, {280, 280});
  pad->AddComponent<OnScreenTouchPad>([](OnScreenTouchPad& p) { p.label = "Lihat"; });
  const OnScreenButtonSpec buttons[] = {
      {"Sprint", "Sprint", "Lari", {1, 0}, {-230, 40}, 90}, {"Jump", "Jump", "Lompat", {1, 0}, {-130, 140}, 90},
      {"Tap", "Tap", "Pakai", {1, 0}, {-40, 40}, 110},      {"Mode1", "Mode1", "1", {0.5f, 0}, {-144, 24}, 64},
      {"Mode2", "Mode2", "2", {0.5f, 0}, {-72, 24}, 64},    {"Mode3", "Mode3", "3", {0.5f, 0}, {0, 24}, 64},
      {"Mode4", "Mode4", "4", {0.5f, 0}, {72, 24}, 64},     {"Mode5", "Mode5", "5", {0.5f, 0}, {144, 24}, 64},
  };
  AddOnScreenButtons(*mobile, buttons);
  return mobile;
}

// "controls.mode" (settings.json in the data folder, PALMGROVE_CONTROLS_MODE, or --controls):
// "mobile" starts the farm in Mobile control, "pc" or nothing in PC control.
FirstPersonController::ControllerMode SettingControllerMode() {
  const std::string mode = Settings::GetOr("controls.mode", "pc");
  if (mode == "mobile") return FirstPersonController::ControllerMode::Mobile;
  if (mode != "pc") Log::Warning("[Settings] Setting 'controls.mode' must be pc or mobile, not '" + mode + "'; PC control");
  return FirstPersonController::ControllerMode::PC;
}
}  // namespace

void BuildFarmPlayer() {
  InstallPcKeyTable();

  // HUD: vitals, tool slots with their highlights, the interaction prompt, the phone controls.
  GameObject* hud = CreateGameObject("PlayerHUD");
  hud->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 1; });
  hud->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  Image* staminaFill = VitalBar(*hud, "StaminaBar", "ikon_stamina", 52, {0.3f, 0.7f, 1, 1});
  Image* hungerFill = VitalBar(*hud, "HungerThirstBar", "ikon_lapar", 24, {0.2f, 1, 0.2f, 1});

  std::vector<Ref<GameObject>> highlights;
  for (int i = 0; i < 5; ++i) {
    const std::string slotName = "ModeSlot" + std::to_string(i + 1);
    GameObject* slot = UiChild(*hud, slotName, {0.5f, 0}, {(static_cast<float>(i) - 2.0f) * 72.0f, 24}, {64, 64});
    AddImage(*slot, {0, 0, 0, 0.45f});
    GameObject* selected = Child(*slot, "Selected");
    selected->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
    AddImage(*selected, {1, 0.85f, 0.2f, 0.6f});
    highlights.emplace_back(selected);
    // The tool's icon, and its key in the corner.
    AddIcon(*slot, slotName + "Icon", kToolIcons[i], {0.5f, 0.5f}, {0, 2}, 46);
    Label(*slot, slotName + "Key", {0, 1}, {3, -1}, {18, 18}, 15, std::to_string(i + 1));
  }

  GameObject* prompt = UiChild(*hud, "InteractionPrompt", {0.5f, 0.5f}, {0, -60}, {400, 60});
  Text* promptLabel = prompt->AddComponent<Text>([](Text& t) { t.fontSize = 22; });

  // The crosshair: a dot at the centre of the view, where the hand, planting and the tools aim.
  GameObject* crosshair = UiChild(*hud, "Crosshair", {0.5f, 0.5f}, {0, 0}, {10, 10});
  AddImage(*crosshair, {0, 0, 0, 0.45f});
  GameObject* dot = Child(*crosshair, "CrosshairDot");
  dot->AddComponent<UiRect>([](UiRect& r) { r.sizeDelta = {6, 6}; });
  AddImage(*dot, {1, 1, 1, 0.9f});

  GameObject* mobile = BuildMobileControls(*hud);
  // The player.
  GameObject* player = CreateGameObject("Player");
  player->SetTag("Player");
  player->layer = kIgnoreRaycastLayer;
  player->transform().SetPosition({0, 1.1f, 0});
  player->AddComponent<CharacterController>([](CharacterController& cc) {
    cc.height = 2;
    cc.radius = 0.4f;
  });
  player->AddComponent<AudioSource>([](AudioSource& s) {
    s.clip = Sounds::Get("footstep");
    s.playOnAwake = false;
    s.loop = true;
    s.volume = 0;
  });

  GameObject* camera = Child(*player, "Main Camera", {0, kEyeHeight, 0});
  camera->SetTag("MainCamera");
  camera->AddComponent<Camera>([](Camera& c) { c.clearFlags = CameraClearFlags::Skybox; });
  camera->AddComponent<AudioListener>();

  const Color wood{0.55f, 0.35f, 0.2f, 1};
  GameObject* axe = HandTool(*camera, "Kapak", MeshShape::Box, {0.06f, 0.55f, 0.06f}, wood);
  axe->SetTag("kapak");
  EquipAxe(*axe);
  GameObject* seed = HandTool(*camera, "Bibit", MeshShape::Cone, {0.15f, 0.2f, 0.15f}, {0.25f, 0.7f, 0.25f, 1});
  GameObject* spear = HandTool(*camera, "Runcing", MeshShape::Cylinder, {0.03f, kSpearHalfLength, 0.03f},
                               {0.8f, 0.75f, 0.45f, 1}, kSpearHand);
  spear->SetTag("runcing");
  EquipSpear(*spear);
  GameObject* can = HandTool(*camera, "Penyiram", MeshShape::Cylinder, {0.2f, 0.12f, 0.2f}, {0.3f, 0.5f, 0.75f, 1});
  EquipWateringCan(*can);
  GameObject* hand = HandTool(*camera, "Tangan", MeshShape::Sphere, {0.12f, 0.1f, 0.16f}, {0.85f, 0.65f, 0.5f, 1});
  GameObject* holdPoint = Child(*camera, "HoldPosition", {0, -0.2f, 1.4f});
  CreateGameObject("ToolLevelManager")->AddComponent<ToolLevelManager>([&](ToolLevelManager& m) {
    m.axeTool = axe->GetComponent<AxeTool>();
    m.runcingTool = spear->GetComponent<RuncingTool>();
    m.wateringTool = can->GetComponent<WateringTool>();
  });

  player->AddComponent<PlayerStats>([&](PlayerStats& s) {
    s.staminaFillImage = staminaFill;
    s.hungerThirstFillImage = hungerFill;
  });
  player->AddComponent<PlayerStrengthStats>();
  player->AddComponent<FirstPersonController>([&](FirstPersonController& c) {
    c.playerCamera = &camera->transform();
    c.footstepClip = Sounds::Get("footstep");
    c.mobileUIObjects = {mobile};
    c.controllerMode = SettingControllerMode();
  });
  player->AddComponent<StarvingDizzyCameraEffect>();
  player->AddComponent<PlayerModeManager>([&](PlayerModeManager& m) {
    m.axeObject = axe;
    m.seedObject = seed;
    m.runcingObject = spear;
    m.wateringObject = can;
    m.handObject = hand;
    m.uiSelectedObjects = highlights;
  });
  player->AddComponent<InteractionRaycast>([&](InteractionRaycast& r) {
    r.interactionLayer = LayerMask(~LayerMask::Of(kIgnoreRaycastLayer).value);
    r.interactionText = promptLabel;
  });
  player->AddComponent<PlayerPickup>([&](PlayerPickup& p) {
    p.holdPos = &holdPoint->transform();
    p.pickupLayer = LayerMask::Of(0);
  });
  // Made after the dizzy effect, so that late in each frame it shakes the camera last.
  camera->AddComponent<CameraShake>();
}

}  // namespace palmgrove
