// The farm car's road, played as a player at the keyboard: walk round the truck to the car and
// get in with F, drive off the field onto the road and up it to the factory with W, A and D,
// nose into the factory's gate (the popup shows), brake with Space and get out with F. The car
// moves only by its wheels; while the player walks it stands still.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/input_system.h"
#include "engine/math/mathf.h"
#include "engine/render/camera.h"
#include "game/content/game_setup.h"
#include "game/vehicles/car_entry_system.h"
#include "game/vehicles/car_factory_collision_popup.h"
#include "game/vehicles/torvane_car_controller.h"
#include "scenario/farm_player.h"
#include "support/test_runtime.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
namespace Mathf = engine::Mathf;
using engine::Vector3;
using palmgrove::Torvane::TorvaneCarController;
using scenario::FarmPlayer;

constexpr float kRoadX = -5;
constexpr float kRoadHalfWidth = 3.5f;
constexpr float kRoadStart = 12;
constexpr float kSlowDownWithin = 25;  // m before the goal
constexpr float kCrawl = 10;           // km/h

class CarRoadTest : public testing_support::RuntimeTest {
 protected:
  CarRoadTest() : me(rt()) {
    palmgrove::StartGame(rt());
    me.Frames();
  }

  static GameObject& Car() { return *GameObject::Find("MobilSedan"); }
  static TorvaneCarController& Controller() { return *Car().GetComponent<TorvaneCarController>(); }
  static palmgrove::CarEntrySystem& Entry() { return *Car().GetComponent<palmgrove::CarEntrySystem>(); }
  static Vector3 CarAt() { return Car().transform().position(); }
  static float CarHeading() { return Car().transform().eulerAngles().y; }

  // Drives toward `point` with W, steering with A and D by the heading; off the throttle while
  // the heading is far off, since the steering fades at speed, and to a crawl over the last
  // stretch. Until `arrived`, then brakes with Space until the car stands. `each` runs every
  // frame. Whether it arrived and stopped.
  bool DriveTo(const Vector3& point, const std::function<bool()>& arrived, double seconds,
               const std::function<void()>& each = nullptr) {
    bool there = false;
    for (double driven = 0; driven < seconds && !(there = arrived()); driven += FarmPlayer::kFrame) {
      const float off = Mathf::DeltaAngle(CarHeading(), FarmPlayer::HeadingTo(CarAt(), point));
      Steer(off > 2 ? KeyCode::D : (off < -2 ? KeyCode::A : KeyCode::None));
      const float speed = Controller().CurrentSpeed();
      const bool closing = FarmPlayer::Across(CarAt(), point) < kSlowDownWithin && speed > kCrawl;
      if ((std::fabs(off) > 25 && speed > 15) || closing) {
        me.Release(KeyCode::W);
      } else {
        me.Hold(KeyCode::W);
      }
      me.Frames();
      if (each) each();
    }
    me.Release(KeyCode::W);
    Steer(KeyCode::None);
    me.Hold(KeyCode::Space);
    const bool standing = me.WaitUntilStill([] { return std::vector<Vector3>{CarAt()}; }, 5);
    me.Release(KeyCode::Space);
    me.Frames();
    return there && standing;
  }

  void Steer(KeyCode key) {
    for (const KeyCode k : {KeyCode::A, KeyCode::D}) {
      if (k == key) {
        me.Hold(k);
      } else {
        me.Release(k);
      }
    }
  }

  FarmPlayer me;
};

TEST_F(CarRoadTest, TheCarIsBoardedDrivenUpTheRoadToTheFactoryAndLeftThere) {
  GameObject* factory = GameObject::Find("Pabrik");
  ASSERT_NE(factory, nullptr);
  ASSERT_FALSE(Controller().enabled()) << "parked, it answers nothing";
  const Vector3 parked = CarAt();

  // Round the back of the truck to the car's driver door.
  ASSERT_TRUE(me.WalkTo({0, 0, -3.5f}, 0.3f));
  ASSERT_TRUE(me.WalkTo({parked.x - 1.9f, 0, -3.5f}, 0.3f));
  ASSERT_TRUE(me.WalkTo({parked.x - 1.9f, 0, parked.z}, 0.3f));
  EXPECT_LT(FarmPlayer::Across(CarAt(), parked), 0.01f) << "walking with W moved the car";
  me.TapKey(KeyCode::F);
  ASSERT_TRUE(Entry().IsPlayerInside());
  EXPECT_TRUE(log().Contains("Player naik ke mobil!"));
  EXPECT_TRUE(Controller().enabled());
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_EQ(engine::Camera::main()->gameObject().name, "KameraDekat") << "the close view shows first";
  EXPECT_TRUE(FarmPlayer::Shows("MobilSedanHUD"));
  EXPECT_EQ(FarmPlayer::Label("GigiMobilText"), "D");

  // Off the field onto the road, then up it; the car stays on the road all the way.
  ASSERT_TRUE(DriveTo(
      {kRoadX, 0, kRoadStart + 6}, [] { return CarAt().z > kRoadStart; }, 20));
  float topSpeed = 0;
  float widestOff = 0;
  const Vector3 gate{kRoadX, 0, factory->transform().position().z};
  auto* popup = Car().GetComponent<palmgrove::CarFactoryCollisionPopup>();
  ASSERT_TRUE(DriveTo(
      gate, [&] { return popup->HasTriggered(); }, 40,
      [&] {
        topSpeed = std::max(topSpeed, Controller().CurrentSpeed());
        if (CarAt().z > kRoadStart + 4 && CarAt().z < 90)
          widestOff = std::max(widestOff, std::fabs(CarAt().x - kRoadX));
      }))
      << "the car reached the factory at " << CarAt().z;
  EXPECT_LT(widestOff, kRoadHalfWidth) << "on the road";
  EXPECT_GT(topSpeed, 25) << "near full speed on the straight";
  EXPECT_LE(topSpeed, 35.5f) << "the Pickup tuning's top speed";
  EXPECT_TRUE(FarmPlayer::Shows("PopupPabrik"));
  EXPECT_FALSE(rt().System<engine::InputSystem>().cursorLocked()) << "free to reach its button";
  EXPECT_GT(CarAt().z, 95);
  EXPECT_LT(Controller().CurrentSpeed(), 0.5f) << "braked to a stop";

  // Out beside the driver's door; the views and the popup go and the player's own camera draws
  // again.
  me.TapKey(KeyCode::F);
  ASSERT_FALSE(Entry().IsPlayerInside());
  EXPECT_TRUE(log().Contains("Player keluar dari mobil!"));
  EXPECT_FALSE(Controller().enabled());
  EXPECT_FALSE(FarmPlayer::Shows("MobilSedanHUD"));
  EXPECT_FALSE(FarmPlayer::Shows("PopupPabrik"));
  ASSERT_NE(engine::Camera::main(), nullptr);
  EXPECT_TRUE(engine::Camera::main()->transform().IsChildOf(FarmPlayer::Body().transform()));
  EXPECT_LT(FarmPlayer::Across(FarmPlayer::Feet(), CarAt()), 3.0f) << "beside the car";
  const Vector3 leftAt = CarAt();
  me.Hold(KeyCode::W);
  me.Wait(1.5);
  me.Release(KeyCode::W);
  me.Wait(1);
  EXPECT_LT(Vector3::Distance(CarAt(), leftAt), 0.05f) << "the parked car holds still";
}

}  // namespace
