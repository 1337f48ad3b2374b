#pragma once
// A runtime with the test backend beside it on 127.0.0.1, the game's backend address pointing
// at it (in the data folder's settings.json, so restarts keep it), and a clock that waits for
// the network: after every frame the requests in flight are settled in frames of no time, so
// an answer comes at the real time the request left, however long the machine takes.

#include <string>
#include <vector>

#include "engine/net/http_client.h"
#include "support/test_runtime.h"
#include "test_backend.h"

namespace testing_support {

// A request as the backend saw it, with the real time of the game at which it left.
struct TimedRequest {
  double at = 0;
  test_backend::RecordedRequest request;
};

class OnlineTest : public RuntimeTest {
 protected:
  OnlineTest();
  ~OnlineTest() override;

  test_backend::TestBackend& backend() { return backend_; }
  engine::HttpClient& http() { return rt().System<engine::HttpClient>(); }

  void SaveUsername(const std::string& username);
  std::string SavedUsername();

  // Frames of no time until no request is in flight.
  void Settle();
  // One frame of `seconds`, then Settle.
  void Frame(double seconds = 1.0 / 60.0);
  // Frames of 1/60 s for `seconds` of time, settling after each; stops early at a quit.
  void Advance(double seconds);

  // What reached the backend so far on `method` `path`, with the times they left.
  std::vector<TimedRequest> Sent(const std::string& method, const std::string& path);
  std::vector<double> TimesOf(const std::string& method, const std::string& path);

 private:
  void Stamp();

  test_backend::TestBackend backend_;
  std::vector<TimedRequest> stamped_;
};

}  // namespace testing_support
