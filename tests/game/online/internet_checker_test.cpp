// The reachability watcher: the first reading raises its event at once, a change is raised at
// the next reading (on the interval the test sets, in real time, also while game time stands),
// an unchanged reading raises nothing, and a disabled watcher reads no more until enabled.

#include "game/online/internet_checker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "engine/net/reachability.h"
#include "support/test_runtime.h"

namespace {

using namespace engine;
using palmgrove::InternetChecker;

class InternetCheckerTest : public testing_support::RuntimeTest {
 protected:
  void Build(bool fireOnStart = true) {
    rt().System<ReachabilityMonitor>().SetSource([this] {
      ++readings;
      return network;
    });
    checker = CreateGameObject("InternetChecker")->AddComponent<InternetChecker>([&](InternetChecker& c) {
      c.checkIntervalSeconds = 0.5f;
      c.fireEventOnStart = fireOnStart;
      // Wired as the scene wires them, before the watcher is enabled.
      c.OnInternetAvailable.AddPersistentListener([this] { events.push_back("on"); });
      c.OnInternetUnavailable.AddPersistentListener([this] { events.push_back("off"); });
    });
    Step();
  }

  NetworkReachability network = NetworkReachability::ReachableViaLocalAreaNetwork;
  int readings = 0;
  InternetChecker* checker = nullptr;
  std::vector<std::string> events;
};

TEST_F(InternetCheckerTest, ChangesAreRaisedOnTheIntervalAndOnlyChanges) {
  Build();
  EXPECT_EQ(events, std::vector<std::string>{"on"});
  EXPECT_TRUE(checker->hasInternet());
  RunFor(2);
  EXPECT_EQ(events, std::vector<std::string>{"on"}) << "unchanged readings raise nothing";
  EXPECT_GE(readings, 4);

  Time::SetTimeScale(0);  // real time goes on
  network = NetworkReachability::NotReachable;
  StepFrames(20, 0.05);
  EXPECT_EQ(events, (std::vector<std::string>{"on", "off"}));
  EXPECT_FALSE(checker->hasInternet());
  network = NetworkReachability::ReachableViaCarrierDataNetwork;
  checker->RetryCheck();
  EXPECT_EQ(events, (std::vector<std::string>{"on", "off", "on"}));
  Time::SetTimeScale(1);

  checker->SetEnabled(false);
  const int before = readings;
  network = NetworkReachability::NotReachable;
  RunFor(2);
  EXPECT_EQ(readings, before) << "a disabled watcher reads nothing";
  checker->SetEnabled(true);
  Step();
  EXPECT_EQ(events, (std::vector<std::string>{"on", "off", "on", "off"})) << "a new loop raises its first reading";
}

TEST_F(InternetCheckerTest, WithoutTheFirstEventOnlyChangesAreRaised) {
  network = NetworkReachability::NotReachable;
  Build(false);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(checker->hasInternet());
  network = NetworkReachability::ReachableViaLocalAreaNetwork;
  RunFor(0.6);
  EXPECT_EQ(events, std::vector<std::string>{"on"});
}

TEST(ReachabilityTest, TheSystemReadingIsOneOfItsValues) {
  const NetworkReachability reading = ReachabilityMonitor::ReadSystem();
  EXPECT_TRUE(reading == NetworkReachability::NotReachable ||
              reading == NetworkReachability::ReachableViaLocalAreaNetwork);
}

}  // namespace
