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
    Runtime a(RuntimeOptions{dir.path(), true});
    first = Random::Global().NextUInt();
    Random::Global().NextUInt();  // a run that draws more leaves nothing behind for the next
  }
  Runtime b(RuntimeOptions{dir.path(), true});
  EXPECT_EQ(Random::Global().NextUInt(), first);
}

}  // namespace
