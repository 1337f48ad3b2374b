#include "engine/events/event.h"

#include <gtest/gtest.h>

#include <vector>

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

// A raise calls the handlers where they stand: a handler that adds many more (the list grows
// under the running raise) or removes itself must leave the raise in order.
TEST(EventTest, HandlersAddedDuringARaiseWaitForTheNextOneHoweverManyThereAre) {
  Event<int> e;
  std::vector<int> got;
  Subscription self = 0;
  self = e.Add([&](int v) {
    got.push_back(v);
    for (int i = 0; i < 1000; ++i)
      e.Add([&got, i](int w) {
        if (i == 999) got.push_back(w * 100);
      });
    e.Remove(self);
  });
  e.Add([&](int v) { got.push_back(v * 10); });
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1, 10}));
  EXPECT_EQ(e.HandlerCount(), 1001u);
  e.Invoke(2);
  EXPECT_EQ(got, (std::vector<int>{1, 10, 20, 200}));
}

TEST(EventTest, ARaiseStartedByAHandlerSeesTheListAsItIsThen) {
  Event<int> e;
  std::vector<int> got;
  Subscription removed = 0;
  e.Add([&](int v) {
    got.push_back(v);
    if (v == 1) {
      e.Remove(removed);
      e.Add([&](int w) { got.push_back(w + 1000); });
      e.Invoke(2);  // no longer the removed one, already the added one
    }
  });
  removed = e.Add([&](int v) { got.push_back(v * 10); });
  e.Invoke(1);
  EXPECT_EQ(got, (std::vector<int>{1, 2, 1002, 10}));
}

TEST(EventTest, ClearingDuringARaiseFinishesItAndEmptiesTheNext) {
  Event<> e;
  int first = 0, second = 0, later = 0;
  e.Add([&] {
    ++first;
    e.Clear();
    e.Add([&] { ++later; });
  });
  e.Add([&] { ++second; });
  e.Invoke();
  EXPECT_EQ(e.HandlerCount(), 1u);
  e.Invoke();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
  EXPECT_EQ(later, 1);
  EXPECT_TRUE(e.HasHandlers());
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
