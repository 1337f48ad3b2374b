/*
 * Checks that a fallen bunch of fruit survives saving and loading. A bunch is made from the
 * template, exported to a record, in some tests passed through JSON text, and imported as a new
 * object that is compared with the record or with the original. The physics then runs on, to show
 * that the restored bunch moves and lands properly and does not merely hold the right numbers. The
 * remaining tests cover missing components, a carried bunch, an empty template and the export's
 * log line.
 */
#include "game/plantation/fallen_fruit_saveable.h"

#include <gtest/gtest.h>

#include "engine/json/json_record.h"
#include "palm_test_support.h"

namespace {

using namespace palm_testing;
using palmgrove::FallenFruitSaveable;
using palmgrove::FarmSaveSystem::FallenFruitSaveData;

class FallenFruitSaveableTest : public PalmTest {
 protected:
  static GameObject* MakeBunch(const Vector3& position) {
    return Instantiate(palmgrove::FallenFruitTemplate(), position);
  }

  // Both helpers dereference the component without a check, so they suit only objects known to
  // carry it.
  static FallenFruitSaveable& Saveable(GameObject& bunch) { return *bunch.GetComponent<FallenFruitSaveable>(); }
  static Rigidbody& Body(GameObject& bunch) { return *bunch.GetComponent<Rigidbody>(); }

  // The record as the farm file holds it: written to JSON text and read back.
  static FallenFruitSaveData ThroughTheFile(const FallenFruitSaveData& data) {
    FallenFruitSaveData back;
    // A failed parse is reported without ending the test, because the fatal gtest assertions
    // cannot be used in a function that returns a value.
    EXPECT_TRUE(engine::json::FromJsonText(engine::json::ToJsonText(data, true), back));
    return back;
  }
};

TEST_F(FallenFruitSaveableTest, ARollingBunchComesBackWithItsPoseVelocityAndSpinAndMovesOnAsItWould) {
  GameObject* original = MakeBunch({0, 20, 0});
  // Scale, rotation, velocity and spin all get uneven or unusual values, so a field that is
  // dropped or swapped in the record shows up.
  original->transform().SetLocalScale({2, 2, 2});
  original->transform().SetRotation(Quaternion::Euler(10, 40, -5));
  Body(*original).SetVelocity({3, 2, -1.5f});
  Body(*original).SetAngularVelocity({0.5f, -2, 1});
  RunFor(0.1);

  const FallenFruitSaveData saved = Saveable(*original).ExportSaveData();
  // The export is compared exactly, since no step runs between it and these reads.
  EXPECT_EQ(saved.position.ToVector3(), original->transform().position());
  EXPECT_EQ(saved.rotation.ToVector3(), original->transform().eulerAngles());
  EXPECT_EQ(saved.scale.ToVector3(), (Vector3{2, 2, 2}));
  EXPECT_EQ(saved.velocity.ToVector3(), Body(*original).velocity());
  EXPECT_EQ(saved.angularVelocity.ToVector3(), Body(*original).angularVelocity());
  EXPECT_LT(saved.velocity.y, 2.0f);  // a step of gravity: it really was flying
  EXPECT_TRUE(saved.isColliderEnabled);
  const FallenFruitSaveData read = ThroughTheFile(saved);
  // Exact equality means the JSON text must keep enough digits to give back the same floats.
  EXPECT_EQ(read, saved);

  // Restored 10 m aside, so that the two never touch, it flies the same arc with the same spin.
  FallenFruitSaveData aside = read;
  aside.position.x += 10;
  GameObject* restored = FallenFruitSaveable::ImportSaveData(aside, palmgrove::FallenFruitTemplate());
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(restored->tag(), "buah");
  EXPECT_EQ(restored->transform().parent(), nullptr);
  // The template already carries the marker, so the import has to use that one instead of adding a
  // second.
  EXPECT_EQ(restored->GetComponents<FallenFruitSaveable>().size(), 1u);
  EXPECT_EQ(restored->transform().localScale(), (Vector3{2, 2, 2}));
  // The rotation is stored as Euler angles and rebuilt from them, so it is compared by angle with
  // a small tolerance, while the velocities below must match exactly.
  EXPECT_LT(Quaternion::Angle(restored->transform().rotation(), original->transform().rotation()), 0.01f);
  EXPECT_EQ(Body(*restored).velocity(), saved.velocity.ToVector3());
  EXPECT_EQ(Body(*restored).angularVelocity(), saved.angularVelocity.ToVector3());

  RunFor(1);
  // Both bunches fly for the same second, so their distance should still be the 10 m shift along
  // X. A lost velocity or a different drag would change it.
  const Vector3 drift = restored->transform().position() - original->transform().position();
  EXPECT_NEAR(Vector3::Distance(drift, {10, 0, 0}), 0, 0.01f);
  EXPECT_LT(Quaternion::Angle(restored->transform().rotation(), original->transform().rotation()), 0.5f);
  EXPECT_NEAR(Vector3::Distance(Body(*restored).velocity(), Body(*original).velocity()), 0, 0.01f);
  EXPECT_NEAR(Vector3::Distance(Body(*restored).angularVelocity(), Body(*original).angularVelocity()), 0, 0.01f);
}

TEST_F(FallenFruitSaveableTest, WithoutABodyOrColliderTheRecordHoldsZeroMotionAndNoCollider) {
  GameObject* bare = CreateGameObject("Bare");
  bare->transform().SetPosition({1, 2, 3});
  // Export has to cope with an object that has neither body nor collider. It writes zero motion
  // and a disabled collider, and the position still comes through.
  auto* marker = bare->AddComponent<FallenFruitSaveable>();
  FallenFruitSaveData data = marker->ExportSaveData();
  EXPECT_EQ(data.position.ToVector3(), (Vector3{1, 2, 3}));
  EXPECT_EQ(data.velocity.ToVector3(), Vector3::zero());
  EXPECT_EQ(data.angularVelocity.ToVector3(), Vector3::zero());
  EXPECT_FALSE(data.isColliderEnabled);

  // A carried bunch: its collider is off.
  GameObject* carried = MakeBunch({0, 1, 0});
  carried->GetComponent<Collider>()->SetEnabled(false);
  EXPECT_FALSE(Saveable(*carried).ExportSaveData().isColliderEnabled);
}

TEST_F(FallenFruitSaveableTest, ABunchSavedWhileCarriedComesBackLooseAndLandsOnTheGround) {
  LayFarmGround();
  GameObject* carried = MakeBunch(kClearOfProps + Vector3{0, 1.5f, 0});
  carried->transform().SetLocalScale({2, 2, 2});
  carried->GetComponent<Collider>()->SetEnabled(false);
  const FallenFruitSaveData saved = ThroughTheFile(Saveable(*carried).ExportSaveData());
  ASSERT_FALSE(saved.isColliderEnabled);
  // The step lets the destruction take effect before another bunch appears at the same spot.
  Destroy(carried);
  Step();

  GameObject* restored = FallenFruitSaveable::ImportSaveData(saved, palmgrove::FallenFruitTemplate());
  ASSERT_NE(restored, nullptr);
  // The record says the collider was off, but the import turns it on: nobody carries the bunch
  // after loading, and without a collider it would fall through the ground.
  EXPECT_TRUE(restored->GetComponent<Collider>()->isActiveAndEnabled());
  RunFor(3);
  ExpectRestingOnGround(*restored);
  EXPECT_TRUE(Saveable(*restored).ExportSaveData().isColliderEnabled);
}

TEST_F(FallenFruitSaveableTest, ATemplateWithoutTheMarkerGetsOneAndNoTemplateMakesNothing) {
  // This template has a body but neither marker nor collider, so the marker must come from the
  // import.
  const Template plain{"PlainBunch", [](GameObject& root) {
                         root.SetTag("buah");
                         root.AddComponent<Rigidbody>();
                       }};
  FallenFruitSaveData data;
  data.position = Vector3{0, 5, 0};
  data.scale = Vector3{1, 1, 1};
  data.velocity = Vector3{0, 0, 4};
  GameObject* bunch = FallenFruitSaveable::ImportSaveData(data, plain);
  ASSERT_NE(bunch, nullptr);
  ASSERT_EQ(bunch->GetComponents<FallenFruitSaveable>().size(), 1u);
  // Exporting through the added marker gives back the 4 along Z, so it found the body that the
  // template had created.
  EXPECT_EQ(Saveable(*bunch).ExportSaveData().velocity.ToVector3(), (Vector3{0, 0, 4}));  // it took the body

  // An empty template gives a null result and a logged error, so callers must check what they get.
  // The count below stays at the one bunch made before.
  EXPECT_EQ(FallenFruitSaveable::ImportSaveData(data, Template{}), nullptr);
  EXPECT_TRUE(log().Has(LogLevel::Error, "[FallenFruitSaveable] Prefab is null! Cannot spawn fallen fruit."));
  EXPECT_EQ(Bunches().size(), 1u);
}

TEST_F(FallenFruitSaveableTest, TheExportLogLineIsGatedByShowDebug) {
  // The first export runs with the flag at its default, which must be off for the log to stay
  // silent.
  GameObject* bunch = MakeBunch({1, 0.25f, 2});
  Saveable(*bunch).ExportSaveData();
  EXPECT_FALSE(log().ContainsPart("[FallenFruitSaveable] Exported"));
  Saveable(*bunch).showDebug = true;
  Saveable(*bunch).ExportSaveData();
  // Numbers are logged with two decimals and a decimal comma, so 0.25 appears as 0,25 whatever the
  // separator in the source.
  EXPECT_TRUE(
      log().Contains("[FallenFruitSaveable] Exported: Pos=(1,00, 0,25, 2,00), Rot=(0,00, 0,00, 0,00), Collider=True"));
}

}  // namespace
