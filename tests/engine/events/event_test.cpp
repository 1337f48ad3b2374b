#include "engine/events/event.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

TEST(EventTest, HandlersRunInOrderAndRemovalTakesEffectOnTheNextRaise) {
  Event<int> e;
  std::vector<int> got;
  Subscription second = 0;
  e.Add([&](int v) {
    got.push_back(v);
    e.Remove(second);  // removing during a raise does not skip this raise
  });
  second = e.Add([&](int v) { got.push_back(v * 10); });
  e.Invoke(1);
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{1, 10, 2}));
}

TEST(EventTest, WiredListenersAreCountedApartFromRuntimeOnes) {
  WiredEvent<> click;
  int wired = 0, runtime = 0;
  click.AddPersistentListener([&] { ++wired; });
  click.AddListener([&] { ++runtime; });
  EXPECT_EQ(click.GetPersistentEventCount(), 1);
  click.Invoke();
  click.RemoveAllListeners();
  click.Invoke();
  EXPECT_EQ(wired, 2);
  EXPECT_EQ(runtime, 1);
}

}  // namespace
