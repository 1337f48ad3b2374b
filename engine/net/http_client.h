#pragma once
// The engine's HTTP client, on libcurl's multi interface: every transfer of the runtime runs in
// one multi handle that the frame loop pumps without waiting, at the start of each frame.

#include <memory>

#include "engine/core/runtime.h"
#include "engine/net/http.h"

namespace engine {

class HttpClient : public RuntimeSystem {
 public:
  // The largest answer body kept; a longer one fails the request.
  static constexpr std::size_t kMaxBodyBytes = 4 << 20;
  // The setting that names a CA file to verify servers against instead of the system's store.
  static constexpr const char* kCaFileSetting = "http.caFile";

  explicit HttpClient(Runtime& runtime);
  // Waits for the requests sent to be forgotten, each at most its time-out; cancels the rest.
  ~HttpClient() override;
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  HttpTransferRef Send(HttpRequest request);
  void SendAndForget(HttpRequest request);

  // Requests started and not yet done.
  int activeCount() const;
  // Waits up to `milliseconds` of wall time for network activity, then pumps. Tests settle
  // their requests with it; the frame loop never waits.
  void WaitForActivity(int milliseconds);

  void BeginFrame() override { Pump(); }

 private:
  struct Impl;
  static void Finish(HttpTransfer& transfer, HttpResult result);
  void Pump();
  std::unique_ptr<Impl> impl_;
};

}  // namespace engine
