#pragma once
// Requests to web servers over HTTP and HTTPS, made by game code and awaited by its routines:
//
//   Routine Post() {
//     const HttpTransferRef transfer = Http::Send(HttpRequest::Post(url, body, "application/json", 8));
//     const HttpResult result = co_await WaitForRequest(transfer);
//     if (result.success) ...
//   }
//
// (Send first, then await: GCC 12 destroys an aggregate temporary of the statement that awaits,
// such as an HttpRequest, twice.)
//
// A request never blocks the frame: the frame loop pumps every transfer at the start of each
// frame, and a routine waiting for one resumes in the routine phase of the frame whose pump saw
// it end (also when it was refused at once). Certificates are verified against the system's
// store, or the CA file named by the setting "http.caFile"; only http and https addresses are
// fetched, redirects included. An error text never holds the address or anything sent, so a
// log line may carry it whatever secret the address holds.

#include <memory>
#include <string>
#include <utility>

#include "engine/routines/routine.h"

namespace engine {

enum class HttpMethod { Get, Post };

struct HttpRequest {
  HttpMethod method = HttpMethod::Get;
  std::string url;
  std::string body;         // sent as is by a POST
  std::string headerName;   // one request header, when named
  std::string headerValue;
  int timeoutSeconds = 0;   // real seconds for the whole request; 0 or less: none

  static HttpRequest Get(std::string url, int timeoutSeconds);
  static HttpRequest Post(std::string url, std::string body, std::string contentType, int timeoutSeconds);
};

struct HttpResult {
  bool success = false;  // an answer came with a status below 400
  long status = 0;       // the answer's status; 0 when none came
  std::string error;     // why it failed; empty on success
  std::string body;      // the answer's body (also of a status of 400 or more); empty when none arrived
};

// One request on its way; done once its result is in.
class HttpTransfer {
 public:
  bool done() const { return done_; }
  const HttpResult& result() const { return result_; }

 private:
  friend class HttpClient;
  bool done_ = false;
  HttpResult result_;
};
using HttpTransferRef = std::shared_ptr<const HttpTransfer>;

// co_await WaitForRequest(transfer) gives the transfer's result. It has a constructor of its own
// rather than being an aggregate, for the same compiler's sake.
struct WaitForRequest {
  explicit WaitForRequest(HttpTransferRef t) : transfer(std::move(t)) {}
  HttpTransferRef transfer;
  bool await_ready() const noexcept { return !transfer || transfer->done(); }
  void await_suspend(Routine::Handle h) const;
  HttpResult await_resume() const;
};

// The live runtime's client, as game code reaches it.
namespace Http {
// Starts a request. Dropping every reference before it ends cancels it.
HttpTransferRef Send(HttpRequest request);
// Starts a request whose outcome nobody reads. The end of the runtime waits for it, at most its
// time-out, so that a notice sent at exit still leaves.
void SendAndForget(HttpRequest request);
}  // namespace Http

}  // namespace engine
