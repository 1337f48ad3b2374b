/*
 * Checks that a new Runtime restarts the shared random sequence and that its build counter grows
 * with scenes that really get built.
 */
#include "engine/core/runtime.h"

#include <gtest/gtest.h>

#include "engine/math/random.h"
#include "support/test_runtime.h"

using namespace engine;

namespace {

TEST(RuntimeTest, EveryRunDrawsTheSameRandomNumbersFromItsStart) {
  testing_support::TempDir dir;
  std::uint32_t first = 0;
  {
    // The scope ends this runtime before b is built, so the match below shows a restarted
    // sequence, not two live runtimes sharing one.
    Runtime a(RuntimeOptions{dir.path(), true});
    first = Random::Global().NextUInt();
    Random::Global().NextUInt();  // a run that draws more leaves nothing behind for the next
  }
  Runtime b(RuntimeOptions{dir.path(), true});
  EXPECT_EQ(Random::Global().NextUInt(), first);
}

}  // namespace

namespace {

TEST(RuntimeTest, EverySceneBuildIsCountedAlsoForTheSameName) {
  testing_support::TempDir dir;
  Runtime runtime(RuntimeOptions{dir.path(), true});
  runtime.RegisterScene("Farm", [] { Runtime::Current().scene().CreateGameObject("Ground"); });
  EXPECT_EQ(runtime.sceneBuilds(), 0u);
  ASSERT_TRUE(runtime.LoadSceneNow("Farm"));
  EXPECT_EQ(runtime.sceneBuilds(), 1u);
  runtime.LoadScene("Farm");
  runtime.Step(1.0 / 60);
  EXPECT_EQ(runtime.sceneBuilds(), 2u);
  // A name nobody registered returns false and leaves the count at 2.
  EXPECT_FALSE(runtime.LoadSceneNow("Nowhere"));
  EXPECT_EQ(runtime.sceneBuilds(), 2u);
}

}  // namespace
