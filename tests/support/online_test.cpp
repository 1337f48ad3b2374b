/*
 * Runs game code against a live local backend and ties each recorded request to game time. Frame
 * steps the runtime, then Settle drains the HTTP client and ends in Stamp, which adds newly
 * recorded requests to a shared list under the current clock. Sent and TimesOf filter that list,
 * so their times depend on when Stamp last ran.
 */
#include "support/online_test.h"

#include <chrono>
#include <fstream>

#include "engine/prefs/player_prefs.h"
#include "engine/settings/settings.h"
#include "game/online/api_config.h"

namespace testing_support {

OnlineTest::OnlineTest() {
  std::string error;
  if (!backend_.Start(&error)) ADD_FAILURE() << "the test backend did not start: " << error;
  std::ofstream(dataDir() / "settings.json") << "{\"" << palmgrove::ApiConfig::kBaseUrlSetting << "\": \""
                                              << backend_.baseUrl() << "\"}";
  // The base class has already set up the runtime, so its settings store is given the address
  // directly too.
  rt().System<engine::SettingsStore>().Set(palmgrove::ApiConfig::kBaseUrlSetting, backend_.baseUrl());
}

OnlineTest::~OnlineTest() { backend_.Stop(); }

void OnlineTest::SaveUsername(const std::string& username) {
  engine::PlayerPrefs::SetString("username", username);
  engine::PlayerPrefs::Save();
}

std::string OnlineTest::SavedUsername() { return engine::PlayerPrefs::GetString("username", "<none>"); }

// A request may end in the very frame it was sent in; its routine then resumes in the next
// frame. So a frame of no time follows every wait, until one passes with nothing in flight.
void OnlineTest::Settle() {
  // Wall time bounds the wait because frames of no time don't advance the game clock.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    while (http().activeCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      http().WaitForActivity(5);
      Step(0);
    }
    Step(0);
  } while (http().activeCount() > 0 && std::chrono::steady_clock::now() < deadline);
  Stamp();
}

void OnlineTest::Frame(double seconds) {
  Step(seconds);
  Settle();
}

void OnlineTest::Advance(double seconds) {
  // The 1e-9 below absorbs rounding: Advance(1) takes 60 frames, not a 61st for a sum just under
  // the target.
  const double until = rt().time().realtimeSinceStartup + seconds;
  while (rt().time().realtimeSinceStartup + 1e-9 < until && !rt().quitRequested()) Frame();
}

void OnlineTest::Stamp() {
  const std::vector<test_backend::RecordedRequest> all = backend_.Requests();
  // The list's size is the first unstamped index: with 3 stamped and 5 recorded, entries 3 and 4
  // get the same time.
  for (std::size_t i = stamped_.size(); i < all.size(); ++i) {
    stamped_.push_back(TimedRequest{rt().time().realtimeSinceStartup, all[i]});
  }
}

std::vector<TimedRequest> OnlineTest::Sent(const std::string& method, const std::string& path) {
  Stamp();
  std::vector<TimedRequest> matching;
  for (const TimedRequest& r : stamped_) {
    if (r.request.method == method && r.request.path == path) matching.push_back(r);
  }
  return matching;
}

std::vector<double> OnlineTest::TimesOf(const std::string& method, const std::string& path) {
  std::vector<double> times;
  for (const TimedRequest& r : Sent(method, path)) times.push_back(r.at);
  return times;
}

}  // namespace testing_support
