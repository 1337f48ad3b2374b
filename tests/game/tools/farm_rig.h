#pragma once
// The built-in farm on the test clock, for the planting and tool tests: the player with the
// hand tools as the game builds them, the plots, the well and the item store. The player's aim
// and tool use go through the input layer (mouse motion, keys, the left button, the controls
// layer's "Tap"); only where a test needs a place does it put the player there.

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/input/input_system.h"
#include "engine/math/random.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/settings/settings.h"
#include "engine/text/format.h"
#include "engine/ui/text.h"
#include "game/content/game_setup.h"
#include "game/economy/inventory_manager.h"
#include "game/missions/mission_manager.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_optimizer.h"
#include "game/plantation/plot_behavior.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_mode_manager.h"
#include "game/tools/runcing_tool.h"
#include "game/tools/sumur.h"
#include "game/tools/watering_tool.h"
#include "support/test_runtime.h"

namespace farm_testing {

using namespace engine;
using namespace palmgrove;

class FarmTest : public testing_support::RuntimeTest {
 protected:
  static constexpr double kFrame = 1.0 / 60.0;

  // The farm as the game starts it. With `growthMinutes` above 0 the field's palms grow trunk,
  // crown and every fruit in that many minutes (the game's own test setting).
  void StartFarm(float growthMinutes = 0) {
    Random::InitState(20240611u);
    // The obstacle field from a fixed seed instead of the clock: every run has the same field.
    rt().System<SettingsStore>().Set("obstacles.seed", "20240611");
    if (growthMinutes > 0) {
      rt().System<SettingsStore>().Set("farm.palmGrowthMinutes", FormatInvariant("{0}", growthMinutes));
    }
    StartGame(rt());
    StepFrames(3);  // first frames: stored state read, the player on the ground
  }

  static FirstPersonController& Player() { return *FirstPersonController::Instance(); }
  static Transform& Eye() { return *Player().GetCameraTransform(); }
  static PlayerModeManager& Modes() { return *PlayerModeManager::Instance(); }
  static InputSystem& Input() { return Runtime::Current().System<InputSystem>(); }

  // Puts the player's feet at `x`, `z` facing `yawDegrees` (0 = +z), on the ground.
  void PlacePlayer(float x, float z, float yawDegrees = 0) {
    Transform& body = Player().transform();
    body.SetPosition({x, body.position().y, z});
    body.SetRotation(Quaternion::Euler(0, yawDegrees, 0));
    Step();
  }

  // Pitches the view down by `degrees` (up when negative): mouse motion in one frame in PC
  // control; in Mobile control the look pad's "Y" axis (at most 1 a frame) over a few frames.
  void LookDown(float degrees) {
    const float sensitivity = Player().GetLookSensitivity();
    if (Player().controllerMode == FirstPersonController::ControllerMode::Mobile) {
      const float total = -degrees / sensitivity;
      const int frames = static_cast<int>(std::ceil(std::fabs(total)));
      for (int i = 0; i < frames; ++i) {
        SetAxis("Y", total / static_cast<float>(frames));
        Step();
      }
      SetAxis("Y", 0);
      Step();
      return;
    }
    Input().QueueMouseMotion(0, -degrees / (0.1f * sensitivity));
    Step();
  }
  void SetAxis(const std::string& name, float value) {
    InputEvent e;
    e.type = InputEvent::Type::Axis;
    e.name = name;
    e.x = value;
    Input().Queue(e);
  }
  void TurnRight(float degrees) {
    Input().QueueMouseMotion(degrees / (0.1f * Player().GetLookSensitivity()), 0);
    Step();
  }

  void TapKey(KeyCode key) {
    Input().QueueKey(key, true);
    Step();
    Input().QueueKey(key, false);
    Step();
  }
  // The tool modes by their keys: 1 axe, 2 seedling, 3 spear, 4 watering can, 5 hand.
  void ChooseMode(int number) { TapKey(static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha0) + number)); }

  // The left mouse button pressed in one frame and released in the next (`frame` seconds each).
  void Click(double frame = kFrame) {
    Input().QueueMouseButton(MouseButton::Left, true);
    Step(frame);
    Input().QueueMouseButton(MouseButton::Left, false);
    Step(frame);
  }
  // An interface object by its name, as a pointer would click it.
  void ClickOn(const std::string& objectName) {
    InputEvent click;
    click.type = InputEvent::Type::Click;
    click.name = objectName;
    Input().Queue(click);
    Step();
  }
  // An on-screen button of the controls layer, pressed and released.
  void TapButton(const std::string& name) {
    InputEvent down;
    down.type = InputEvent::Type::ButtonDown;
    down.name = name;
    Input().Queue(down);
    Step();
    InputEvent up = down;
    up.type = InputEvent::Type::ButtonUp;
    Input().Queue(up);
    Step();
  }

  static void GiveSeedlings(int count) { InventoryManager::Instance()->TambahItem("bibit_sawit", count); }
  static int Seedlings() { return InventoryManager::Instance()->AmbilJumlah("bibit_sawit"); }

  static PlotBehavior& Plot(const std::string& id) {
    GameObject* go = GameObject::Find(id);
    EXPECT_NE(go, nullptr) << id;
    return *go->GetComponent<PlotBehavior>();
  }
  // A seedling planted on the plot the way a tap plants it (one seedling used), and shown: the
  // tree culling hides a new tree until its next pass, which comes here at once.
  PalmTreeGrowth& PlantOn(const std::string& plotId) {
    PalmTreeGrowth& palm = PlantHiddenOn(plotId);
    Step();
    if (PalmTreeOptimizer* culling = PalmTreeOptimizer::Instance()) culling->RunCullingPass();
    return palm;
  }
  // The same, left to the tree culling: the tree shows at its next pass.
  static PalmTreeGrowth& PlantHiddenOn(const std::string& plotId) {
    GiveSeedlings(1);
    PlotBehavior& plot = Plot(plotId);
    plot.PlantTree();
    return *plot.GetSpawnedTree()->GetComponent<PalmTreeGrowth>();
  }
  // Watered at once, then grown on the game clock until its fruit is ripe.
  void GrowRipe(PalmTreeGrowth& palm) {
    palm.Siram();
    for (int i = 0; i < 200 && !palm.IsReadyToHarvest(); ++i) RunFor(0.5);
    ASSERT_TRUE(palm.IsReadyToHarvest());
  }

  // The toast the player sees, while it shows.
  static std::string ToastText() {
    GameObject* go = GameObject::Find("NotificationText");
    return go ? go->GetComponent<Text>()->text : std::string();
  }
  static int MissionProgress(const std::string& missionId) {
    return MissionManager::Instance()->GetProgressData(missionId).currentProgress;
  }
  static std::vector<GameObject*> Bunches() { return GameObject::FindGameObjectsWithTag("buah"); }

  // Where the screen's centre points on the scene (the plot manager's tap ray).
  static bool CentreHit(RaycastHit& hit) {
    const Ray ray = Camera::main()->ViewportPointToRay({0.5f, 0.5f, 0});
    return Physics::Raycast(ray, hit, 100, LayerMask::All());
  }
  // Angle between the view and the direction to `point`, degrees.
  static float AngleTo(const Vector3& point) { return Vector3::Angle(Eye().forward(), point - Eye().position()); }
};

}  // namespace farm_testing
