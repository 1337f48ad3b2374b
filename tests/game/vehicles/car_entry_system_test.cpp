// Getting in and out with F and the on-screen button: the range, the starving refusal, one
// vehicle per press, the markers, and the way out when the player side is missing.

#include <gtest/gtest.h>

#include <string>

#include "engine/math/mathf.h"
#include "engine/physics/character_controller.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/pointer.h"
#include "engine/ui/text.h"
#include "game/content/farm_scene.h"
#include "game/player/player_rig.h"
#include "game/vehicles/player_car_interaction.h"
#include "game/vehicles/torvane_rig.h"
#include "game/vehicles/vehicle_rig.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using namespace vehicle_testing;
using palmgrove::CarEntrySystem;
using palmgrove::FirstPersonController;

// Compared word for word with the label's text, so the wording here and in the game must change
// together.
constexpr const char* kStarving = "Kamu kelaparan. Makan/minum dulu sebelum naik mobil.";

class CarEntrySystemTest : public testing_support::RuntimeTest {
 protected:
  // One full press over two frames. The release gets its own frame so that the next call counts as
  // a new press and not as a key still held.
  void TapF() {
    Press(KeyCode::F);
    Step();
    Release(KeyCode::F);
    Step();
  }
  // A parked truck that no physics moves, so distances are exact.
  TruckRig ParkedTruck(const Vector3& at, TruckOptions options = {}) {
    // The position and the missing bed are forced here, so whatever a caller sets for those two
    // options is overwritten.
    options.position = at;
    options.withBed = false;
    TruckRig rig = BuildTruck(options);
    rig.truck->GetComponent<Rigidbody>()->SetIsKinematic(true);
    return rig;
  }
  // A bare player: tagged, nothing else, so it stays exactly where it is put.
  GameObject* BarePlayer(const Vector3& at) {
    BuildScope build;
    GameObject* go = CreateGameObject("Player");
    go->SetTag("Player");
    go->transform().SetPosition(at);
    return go;
  }
  // The size is the full edge of a cube centred on the point, so a size of 0.5 reaches 0.25 m each
  // way.
  static GameObject* Blocker(const Vector3& at, float size) {
    BuildScope build;
    GameObject* go = CreateGameObject("Blocker");
    go->transform().SetPosition(at);
    go->AddComponent<BoxCollider>([&](BoxCollider& c) { c.size = {size, size, size}; });
    return go;
  }
  // Gives an empty string when the scene has no notification label, so a test that expects a
  // message must build the HUD first.
  static std::string Toast() {
    const GameObject* label = GameObject::Find("NotificationText");
    return label ? label->GetComponent<Text>()->text : "";
  }
};

TEST_F(CarEntrySystemTest, FEntersOnlyCloserThanTheEntryDistance) {
  struct Case {
    float distance;
    bool enters;
  };
  // The limit itself is outside: 3.0 m is refused and 2.9 m boards. The last case, 7 m, follows a
  // successful ride and shows that range is measured afresh on each press.
  const Case cases[] = {{3.0f, false}, {2.9f, true}, {0.5f, true}, {7, false}};
  TruckRig rig = ParkedTruck({0, 0, 0}, {.withController = false});
  GameObject* player = BarePlayer({10, 0, 0});
  Step();
  for (const Case& c : cases) {
    // Boarding makes the player a child of the truck. Detaching first makes sure each case starts
    // from a free player at an exact world position.
    player->transform().SetParent(nullptr);
    player->transform().SetPosition({c.distance, 0, 0});
    TapF();
    EXPECT_EQ(rig.entry->IsPlayerInside(), c.enters) << c.distance << " m";
    // Gets out again after a successful boarding, so that the next case starts from outside.
    if (rig.entry->IsPlayerInside()) TapF();
    EXPECT_FALSE(rig.entry->IsPlayerInside());
  }
}

TEST_F(CarEntrySystemTest, ThePressThatBoardsDoesNotAlsoLeaveAndTheNextOneLeaves) {
  TruckRig rig = ParkedTruck({0, 0, 0}, {.withController = false});
  GameObject* player = BarePlayer({2, 0, 0});
  Step();
  Press(KeyCode::F);
  // Boarding and leaving share one key. If both were handled for the same press, the player would
  // be out again by the end of this frame.
  Step();
  EXPECT_TRUE(rig.entry->IsPlayerInside());
  Step();  // still held: no new press
  EXPECT_TRUE(rig.entry->IsPlayerInside());
  Release(KeyCode::F);
  Step();
  EXPECT_TRUE(log().Contains("Player naik ke mobil!"));
  EXPECT_EQ(rig.entry->GetPlayer(), player);
  TapF();
  EXPECT_FALSE(rig.entry->IsPlayerInside());
  EXPECT_TRUE(log().Contains("Player keluar dari mobil!"));
}

TEST_F(CarEntrySystemTest, OnePressOfFBoardsOneVehicleAndNoneWhileInside) {
  // The trucks stand at x = -1.5 and 1.5 and the player midway, about 1.58 m from each. Both are
  // in range and equally near, so distance can't decide which one takes the press.
  TruckRig a = ParkedTruck({-1.5f, 0, 0}, {.withController = false, .withCamera = false});
  TruckRig b = ParkedTruck({1.5f, 0, 0}, {.withController = false, .withCamera = false});
  GameObject* player = BarePlayer({0, 0, 0.5f});
  player->AddComponent<palmgrove::PlayerCarInteraction>();
  Step();
  TapF();
  // Two booleans that differ mean exactly one is true. Which truck wins is left open, and the rest
  // of the test works with whichever it was.
  ASSERT_NE(a.entry->IsPlayerInside(), b.entry->IsPlayerInside()) << "exactly one vehicle boarded";
  CarEntrySystem* boarded = a.entry->IsPlayerInside() ? a.entry : b.entry;
  CarEntrySystem* other = boarded == a.entry ? b.entry : a.entry;

  // Sitting in one, no way leads into the other.
  other->EnterCar(player);
  other->EnterCarUI();
  other->EnterExitCarButtonClicked();
  EXPECT_FALSE(other->IsPlayerInside());
  // The single log line shows that none of the three calls above ran a second boarding, not even
  // one undone at once.
  EXPECT_EQ(log().Count("Player naik ke mobil!"), 1);

  // The press that leaves does not board the other one.
  TapF();
  EXPECT_FALSE(a.entry->IsPlayerInside());
  EXPECT_FALSE(b.entry->IsPlayerInside());
  TapF();
  EXPECT_NE(a.entry->IsPlayerInside(), b.entry->IsPlayerInside());
}

TEST_F(CarEntrySystemTest, EveryWayInNeedsThePlayerWithinRange) {
  TruckRig rig = ParkedTruck({0, 0, 0}, {.withController = false});
  GameObject* player = BarePlayer({6, 0, 0});
  Step();
  // All four ways in are tried from 6 m: the two forms of EnterCar, the UI call and the button's
  // toggle. A range check placed only in the key handling would let one of them through.
  rig.entry->EnterCar();
  rig.entry->EnterCarUI();
  rig.entry->EnterExitCarButtonClicked();
  rig.entry->EnterCar(player);
  EXPECT_FALSE(rig.entry->IsPlayerInside());

  player->transform().SetPosition({2, 0, 0});
  rig.entry->EnterCarUI();
  EXPECT_TRUE(rig.entry->IsPlayerInside());
  rig.entry->ExitCarUI();
  EXPECT_FALSE(rig.entry->IsPlayerInside());
  // The same call boards and then leaves, depending on whether the player is inside.
  rig.entry->EnterExitCarButtonClicked();
  EXPECT_TRUE(rig.entry->IsPlayerInside());
  rig.entry->EnterExitCarButtonClicked();
  EXPECT_FALSE(rig.entry->IsPlayerInside());
}

TEST_F(CarEntrySystemTest, AStarvingPlayerGetsTheToastAndStaysOutsideUntilFed) {
  {
    // The HUD holds the label that Toast() reads. It is built in a scope of its own, closed before
    // the player and the truck are made.
    BuildScope build;
    palmgrove::BuildFarmHud();
  }
  player_testing::PlayerRig player = player_testing::BuildPlayerRig();
  player.player->AddComponent<palmgrove::PlayerCarInteraction>();
  TruckRig rig = BuildTruck({.position = {-2.5f, 0.02f, 0}, .withBed = false});
  Step();
  // The assertion after this line confirms that these values count as starving, so a changed rule
  // fails there and not in the boarding checks.
  player.stats->LoadFromSave(100, 0);
  ASSERT_TRUE(player.stats->IsKelaparan());
  TapF();
  EXPECT_FALSE(rig.entry->IsPlayerInside());
  EXPECT_EQ(Toast(), kStarving);
  EXPECT_TRUE(player.player->activeSelf());
  EXPECT_FALSE(rig.camera->enabled()) << "the refusal changes nothing but the toast";

  // The player hasn't moved since the refusal, so the refill alone makes the same press succeed.
  player.stats->RefillHungerThirst();
  TapF();
  EXPECT_TRUE(rig.entry->IsPlayerInside());
}

TEST_F(CarEntrySystemTest, APlayerWithoutVitalsMayAlwaysEnter) {
  TruckRig rig = ParkedTruck({0, 0, 0}, {.withController = false});
  // This player has no stats component at all. The hunger check has to treat that as free to
  // enter, not as starving.
  BarePlayer({1, 0, 0});
  Step();
  TapF();
  EXPECT_TRUE(rig.entry->IsPlayerInside());
}

TEST_F(CarEntrySystemTest, MissingMarkersAreMadeBehindAndAboveTheVehicle) {
  TruckRig rig = ParkedTruck({3, 0, 4}, {.withController = false, .withMarkers = false});
  Step();
  const Transform* exit = rig.truck->transform().Find("ExitPosition");
  const Transform* seat = rig.truck->transform().Find("SitPosition");
  ASSERT_TRUE(exit && seat);
  // Local positions are compared, so the truck's place at (3, 0, 4) doesn't enter into it: the
  // exit is 2 m behind the truck's origin and the seat 1 m above it.
  EXPECT_EQ(exit->localPosition(), Vector3(0, 0, -2));
  EXPECT_EQ(seat->localPosition(), Vector3(0, 1, 0));
}

TEST_F(CarEntrySystemTest, WithoutThePlayerSideTheVehicleSeatsThePlayerAndPutsThemDownItself) {
  BuildGround();
  TruckRig rig = ParkedTruck({0, 0, 0}, {.withController = false});
  GameObject* player = BarePlayer({1.5f, 1, 0});
  // The capsule must be off while the player is seated and on again afterwards. The test checks
  // both, since a player left without it couldn't walk.
  auto* capsule = player->AddComponent<CharacterController>();
  Step();
  int entered = 0, left = 0;
  rig.entry->OnEnterCar.AddListener([&] { ++entered; });
  rig.entry->OnExitCar.AddListener([&] { ++left; });

  TapF();
  ASSERT_TRUE(rig.entry->IsPlayerInside());
  EXPECT_EQ(entered, 1);
  EXPECT_EQ(player->transform().parent(), &rig.truck->transform());
  // The truck stands unrotated at the origin, so the seat's local position is also its world
  // position.
  EXPECT_NEAR(Vector3::Distance(player->transform().position(), {-0.35f, 1.2f, 0.75f}), 0, 1e-4f);
  EXPECT_FALSE(capsule->enabled());

  // A free exit marker is used as it is, upright.
  player->transform().SetRotation(Quaternion::Euler(30, 70, 10));
  TapF();
  EXPECT_EQ(left, 1);
  EXPECT_EQ(player->transform().parent(), nullptr);
  EXPECT_NEAR(Vector3::Distance(player->transform().position(), rig.exitMarker->position()), 0, 1e-4f);
  EXPECT_TRUE(capsule->enabled());
  const Vector3 euler = player->transform().eulerAngles();
  // DeltaAngle is used because an angle just below zero can read as nearly 360.
  EXPECT_NEAR(Mathf::DeltaAngle(0, euler.x), 0, 1e-3f);
  EXPECT_NEAR(Mathf::DeltaAngle(0, euler.z), 0, 1e-3f);
  EXPECT_NEAR(euler.y, 70, 1e-2f);

  // A blocked marker: the first free side of the vehicle (right, left, ahead, behind), raised
  // by 0.1 m; with every side blocked, 1 m above the marker.
  const Vector3 mark = rig.exitMarker->position();
  GameObject* atMark = Blocker(mark, 0.5f);
  // Back within reach at about 1.8 m and away from the last exit spot, so the position checked
  // next can only come from the new exit.
  player->transform().SetPosition({1.5f, 1, 0});
  TapF();
  TapF();
  // The marker is on the driver's side: to its right stands the truck itself.
  EXPECT_NEAR(Vector3::Distance(player->transform().position(), mark + Vector3(-1, 0.1f, 0)), 0, 1e-4f);

  Destroy(atMark);
  // The cube reaches 1.7 m each way and the sides are tried 1 m from the marker, so all four are
  // blocked and the fallback above the marker is used.
  GameObject* all = Blocker(mark, 3.4f);
  Step();
  player->transform().SetPosition({1.5f, 1, 0});
  TapF();
  TapF();
  EXPECT_NEAR(Vector3::Distance(player->transform().position(), mark + Vector3(0, 1, 0)), 0, 1e-4f);
  Destroy(all);
}

TEST_F(CarEntrySystemTest, InMobileControlTheButtonShowsWithinRangeAndWhileDriving) {
  player_testing::PlayerRig player = player_testing::BuildPlayerRig();
  player.player->AddComponent<palmgrove::PlayerCarInteraction>();
  GameObject* buttonObject = nullptr;
  {
    BuildScope build;
    buttonObject = CreateGameObject("TombolMobil");
    buttonObject->AddComponent<Button>();
  }
  TruckRig rig = BuildTruck({.position = {-2.5f, 0.02f, 0}, .withBed = false});
  // Assigned before the first frame, so that the entry system finds the button when it starts. The
  // listener count further down shows that mode changes and rides add no second binding, which
  // would board and leave on one click.
  rig.entry->enterExitCarButtonObject = buttonObject;
  Step();
  EXPECT_FALSE(buttonObject->activeSelf()) << "hidden in PC control";

  player.controller->SetControllerMode(FirstPersonController::ControllerMode::Mobile);
  Step();
  EXPECT_TRUE(buttonObject->activeSelf()) << "the player stands beside the truck";
  ASSERT_TRUE(ClickObjectByName("TombolMobil"));
  EXPECT_TRUE(rig.entry->IsPlayerInside());
  Step();
  EXPECT_TRUE(buttonObject->activeSelf()) << "shown while driving";
  ASSERT_TRUE(ClickObjectByName("TombolMobil"));
  EXPECT_FALSE(rig.entry->IsPlayerInside());
  EXPECT_EQ(buttonObject->GetComponent<Button>()->onClick.GetRuntimeListenerCount(), 1) << "bound once";

  // About 10.5 m from the truck, well beyond the entry distance.
  player.player->transform().SetPosition({8, 1.1f, 0});
  StepFrames(2);
  EXPECT_FALSE(buttonObject->activeSelf()) << "out of range";

  player.controller->SetControllerMode(FirstPersonController::ControllerMode::PC);
  // The player is 2.5 m from the truck again, within range, so only the PC mode can be what hides
  // the button.
  player.player->transform().SetPosition({0, 1.1f, 0});
  StepFrames(2);
  EXPECT_FALSE(buttonObject->activeSelf());
}

TEST_F(CarEntrySystemTest, DrivingSwitchesTheTruckControllerOnAndOff) {
  TruckRig rig = ParkedTruck({0, 0, 0});
  GameObject* player = BarePlayer({2, 0, 0});
  Step();
  // Switched off first, so that the check after EnterCar shows boarding turned the controller on
  // and not that it was on already.
  rig.entry->SetCarControlActive(false);
  EXPECT_FALSE(rig.controller->enabled());
  rig.entry->EnterCar(player);
  EXPECT_TRUE(rig.controller->enabled());
  EXPECT_TRUE(rig.camera->enabled());
  rig.entry->ExitCar();
  EXPECT_FALSE(rig.controller->enabled());
  EXPECT_FALSE(rig.camera->enabled());
  rig.entry->ExitCar();  // already outside: nothing
  EXPECT_EQ(log().Count("Player keluar dari mobil!"), 1);
}

// The wheel-physics car: parked it answers nothing, the player's F switches its controller on,
// and getting out stops it and leaves its brakes holding it.
TEST_F(CarEntrySystemTest, TheWheelPhysicsCarDrivesOnlyWithThePlayerInsideAndStandsBrakedAfter) {
  player_testing::PlayerRig player = player_testing::BuildPlayerRig();
  player.player->AddComponent<palmgrove::PlayerCarInteraction>();
  torvane_testing::CarRig car =
      torvane_testing::BuildCar({.position = {-2.5f, 0.02f, 0}, .withEntry = true, .controllerEnabled = false});
  // Lets the car settle on its wheels before its position is recorded; otherwise the settling
  // could count as movement in the 0.01 m check.
  RunFor(1);
  const Vector3 parked = car.car->transform().position();
  const Vector3 standing = player.position();
  Press(KeyCode::W);
  RunFor(1);
  Release(KeyCode::W);
  Step();
  EXPECT_LT(Vector3::Distance(car.car->transform().position(), parked), 0.01f) << "W walks, it drives nothing";
  EXPECT_GT(Vector3::Distance(player.position(), standing), 1) << "the player walked";
  // The walk took the player more than a metre away. Putting them back keeps the car within reach
  // of the press that follows.
  player.player->transform().SetPosition(standing);
  Step();

  TapF();
  ASSERT_TRUE(car.entry->IsPlayerInside());
  EXPECT_TRUE(car.controller->enabled());
  Press(KeyCode::W);
  RunFor(2);
  Release(KeyCode::W);
  EXPECT_GT(car.car->transform().position().z - parked.z, 3) << "its wheels drive it";
  EXPECT_GT(car.Speed(), 10);
  EXPECT_EQ(player.player->transform().parent(), &car.car->transform()) << "the player rides along";

  TapF();
  ASSERT_FALSE(car.entry->IsPlayerInside());
  EXPECT_FALSE(car.controller->enabled());
  // Only the two frames of TapF have passed since the car was moving, so getting out has to stop
  // the body itself; brakes alone would let it roll on for a while.
  EXPECT_LT(car.body->velocity().magnitude(), 0.05f) << "stopped where the player got out";
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car.BrakeTorque(i), car.controller->brakePower) << "wheel " << i;
  for (int i = 0; i < 4; ++i) EXPECT_EQ(car.Torque(i), 0);
  EXPECT_TRUE(player.player->activeSelf());
  // The car's first child serves as the exit marker, so the order in which the rig adds children
  // matters. The 0.05 m tolerance is tight enough to notice if the 0.1 m lift were missing.
  EXPECT_NEAR(Vector3::Distance(player.player->transform().position(),
                                car.car->transform().GetChild(0)->position() + Vector3(0, 0.1f, 0)),
              0, 0.05f)
      << "beside the driver's door";
  const Vector3 left = car.car->transform().position();
  // S is pressed with the controller off. The car must neither reverse nor creep, which tests the
  // brakes left on above over two seconds.
  Press(KeyCode::S);
  RunFor(2);
  Release(KeyCode::S);
  EXPECT_LT(Vector3::Distance(car.car->transform().position(), left), 0.05f) << "parked and braked";
  EXPECT_EQ(log().Count("Player naik ke mobil!"), 1);
  EXPECT_EQ(log().Count("Player keluar dari mobil!"), 1);
}

TEST_F(CarEntrySystemTest, SetCarControlActiveSwitchesTheWheelPhysicsController) {
  torvane_testing::CarRig car = torvane_testing::BuildCar({.withEntry = true});
  Step();
  // No player exists here: the switch works on the controller directly, without anyone boarding.
  // Going off and then on makes each check depend on its own call.
  car.entry->SetCarControlActive(false);
  EXPECT_FALSE(car.controller->enabled());
  car.entry->SetCarControlActive(true);
  EXPECT_TRUE(car.controller->enabled());
}

}  // namespace
