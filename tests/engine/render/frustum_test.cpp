/*
 * Checks which boxes a camera's view volume lets through. Each test builds a camera, computes its
 * planes with CalculateFrustumPlanes and puts cubes through TestPlanesAABB. The planes describe
 * the view at that moment, so they are computed again once the camera turns.
 */
#include "engine/render/frustum.h"

#include <gtest/gtest.h>

#include "engine/core/game_object.h"
#include "engine/math/quaternion.h"
#include "engine/render/camera.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

class FrustumTest : public testing_support::RuntimeTest {
 protected:
  Camera& MakeCamera(const Vector3& at, float yaw) {
    GameObject* go = CreateGameObject("Camera");
    go->transform().SetPosition(at);
    go->transform().SetRotation(Quaternion::Euler(0, yaw, 0));
    return *go->AddComponent<Camera>([](Camera& c) {
      c.fieldOfView = 60;
      c.nearClipPlane = 0.3f;
      c.farClipPlane = 100;
    });
  }
  static Bounds Box(const Vector3& centre, float half = 0.5f) { return Bounds{centre, {half, half, half}}; }
};

TEST_F(FrustumTest, BoxesAheadPassAndBoxesBehindBesideOrBeyondTheFarPlaneDoNot) {
  const Camera& camera = MakeCamera({0, 1, 0}, 0);  // looking along +Z
  const FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(camera);
  const float aspect = camera.aspect();
  // The vertical field of view is 60 degrees, so 10 m ahead the view reaches 10 * tan(30 degrees)
  // = 5.774 m up and down, and aspect times that to each side.
  const float halfWidthAt10 = 10 * std::tan(30 * 3.14159265f / 180) * aspect;
  const struct {
    Vector3 centre;
    bool inView;
    const char* what;
  } cases[] = {
      {{0, 1, 10}, true, "straight ahead"},
      {{0, 1, -10}, false, "behind"},
      {{0, 1, 0.1f}, true, "touching the near plane"},
      {{0, 1, 99.8f}, true, "reaching over the far plane"},
      {{0, 1, 101}, false, "beyond the far plane"},
      {{halfWidthAt10 - 0.2f, 1, 10}, true, "just inside the right edge"},
      {{halfWidthAt10 + 2, 1, 10}, false, "right of the view"},
      {{-halfWidthAt10 - 2, 1, 10}, false, "left of the view"},
      {{0, 1 + 10 * 0.5774f + 1, 10}, false, "above the view"},
      {{0, 1 - 10 * 0.5774f - 1, 10}, false, "below the view"},
      {{halfWidthAt10 + 0.3f, 1, 10}, true, "straddling the right edge"},
  };
  // A box counts as in view as soon as part of it is: centred at 99.8 it starts at 99.3, before
  // the far plane at 100, while at 101 it starts at 100.5.
  for (const auto& c : cases) {
    EXPECT_EQ(GeometryUtility::TestPlanesAABB(planes, Box(c.centre)), c.inView) << c.what;
  }
}

TEST_F(FrustumTest, ThePlanesTurnWithTheCamera) {
  Camera& camera = MakeCamera({5, 1, 5}, 90);  // looking along +X
  FrustumPlanes planes = GeometryUtility::CalculateFrustumPlanes(camera);
  EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Box({25, 1, 5})));
  EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Box({5, 1, 25})));
  // Back to looking along +Z, the same two boxes must swap their answers.
  camera.transform().SetRotation(Quaternion::Euler(0, 0, 0));
  planes = GeometryUtility::CalculateFrustumPlanes(camera);
  EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Box({25, 1, 5})));
  EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Box({5, 1, 25})));
}

}  // namespace
