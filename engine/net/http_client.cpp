/*
 * Runs HTTP requests through one libcurl multi handle without blocking the caller. Send checks the
 * address and header, then either queues a refusal or sets up an easy handle and starts it.
 * BeginFrame calls Pump, which ends refusals, cancels transfers nobody holds, drives libcurl and
 * lets CollectFinished hand each result to Finish. A waiting routine then sees done() and copies
 * the result. The active list owns each easy handle and the buffers libcurl points into, so an
 * entry must leave the multi handle before it is destroyed.
 */
#include "engine/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <mutex>
#include <string_view>
#include <vector>

#include "engine/routines/scheduler.h"
#include "engine/settings/settings.h"

namespace engine {

namespace {

std::once_flag curlGlobalInit;

// The ends of a request that are not the server's answer: what curl says went wrong (its
// messages never name the address) and a status of 400 or more, as "HTTP/1.1 404 Not Found".
std::string StatusError(long status) {
  static constexpr std::pair<long, const char*> kReasons[] = {
      {400, "Bad Request"},           {401, "Unauthorized"},      {403, "Forbidden"},
      {404, "Not Found"},             {405, "Method Not Allowed"}, {408, "Request Timeout"},
      {409, "Conflict"},              {413, "Payload Too Large"},  {422, "Unprocessable Entity"},
      {429, "Too Many Requests"},     {500, "Internal Server Error"}, {502, "Bad Gateway"},
      {503, "Service Unavailable"},   {504, "Gateway Timeout"},
  };
  // The prefix is fixed text, whatever protocol version the server used. A status outside the
  // table gets no reason, so 418 gives "HTTP/1.1 418".
  std::string text = "HTTP/1.1 " + std::to_string(status);
  for (const auto& [code, reason] : kReasons) {
    if (code == status) return text + " " + reason;
  }
  return text;
}

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A reserved name that never resolves: it is refused at once, without asking any name server.
bool IsInvalidHost(std::string host) {
  while (!host.empty() && host.back() == '.') host.pop_back();
  // With trailing dots gone, "a.invalid." matches too, while "notinvalid" does not, because the
  // suffix includes its dot. The comparison needs a host already in lower case, as CheckUrl passes
  // it.
  return host == "invalid" || host.ends_with(".invalid");
}

bool IsLoopbackHost(const std::string& host) {
  return host == "localhost" || host.starts_with("127.") || host == "[::1]" || host == "::1";
}

struct UrlCheck {
  std::string refusal;  // why the request may not go; empty when it may
  bool loopback = false;
};

// Uses libcurl's own parser, so that the checks read the scheme and host the way the transfer
// will. No default scheme is filled in, so "example.com/a" is refused as malformed.
UrlCheck CheckUrl(const std::string& url) {
  UrlCheck check;
  CURLU* parsed = curl_url();
  if (!parsed) return {"Out of memory"};
  if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
    curl_url_cleanup(parsed);
    return {curl_easy_strerror(CURLE_URL_MALFORMAT)};
  }
  char* scheme = nullptr;
  char* host = nullptr;
  curl_url_get(parsed, CURLUPART_SCHEME, &scheme, 0);
  curl_url_get(parsed, CURLUPART_HOST, &host, 0);
  const std::string schemeText = Lower(scheme ? scheme : "");
  const std::string hostText = Lower(host ? host : "");
  curl_free(scheme);
  curl_free(host);
  curl_url_cleanup(parsed);
  if (schemeText != "http" && schemeText != "https") {
    check.refusal = "Only http and https addresses are allowed";
  } else if (IsInvalidHost(hostText)) {
    check.refusal = curl_easy_strerror(CURLE_COULDNT_RESOLVE_HOST);
  }
  check.loopback = IsLoopbackHost(hostText);
  return check;
}

// A CR or LF would end the header line early and turn the rest of the text into further header
// lines.
bool IsSafeHeaderText(std::string_view text) { return text.find_first_of("\r\n") == std::string_view::npos; }

}  // namespace

struct HttpClient::Impl {
  // One running request. libcurl keeps raw pointers to this object, its requestBody and its
  // headers, so it lives behind a unique_ptr, which keeps its address fixed when the vector grows
  // or erases, and it cannot be copied.
  struct Active {
    CURL* easy = nullptr;
    std::shared_ptr<HttpTransfer> transfer;
    std::string requestBody;  // curl reads the POST body from here while the transfer runs
    curl_slist* headers = nullptr;
    std::string received;
    bool tooLarge = false;
    bool forgotten = false;  // nobody reads the outcome
    int timeoutSeconds = 0;

    Active() = default;
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;
    ~Active() {
      if (easy) curl_easy_cleanup(easy);
      if (headers) curl_slist_free_all(headers);
    }
  };

  Runtime& runtime;
  CURLM* multi = nullptr;
  std::vector<std::unique_ptr<Active>> active;
  // Refused before they started; they end at the next pump, as every other request does.
  std::vector<std::pair<std::shared_ptr<HttpTransfer>, std::string>> refused;

  explicit Impl(Runtime& rt) : runtime(rt) {}

  static std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto* a = static_cast<Active*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so received never passes the limit: a body of exactly 4194304
    // bytes is kept, and one byte more ends the transfer. tooLarge lets CollectFinished tell this
    // from other write errors.
    if (a->received.size() + bytes > kMaxBodyBytes) {
      a->tooLarge = true;
      return 0;  // curl ends the transfer with a write error
    }
    a->received.append(data, bytes);
    return bytes;
  }

  void Remove(Active& a) {
    if (a.easy) curl_multi_remove_handle(multi, a.easy);
  }

  // Moves the finished transfers out of the multi handle and hands over their results.
  void CollectFinished() {
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
      if (message->msg != CURLMSG_DONE) continue;
      const auto it = std::find_if(active.begin(), active.end(),
                                   [&](const std::unique_ptr<Active>& a) { return a->easy == message->easy_handle; });
      if (it == active.end()) continue;
      Active& a = **it;
      HttpResult result;
      curl_easy_getinfo(a.easy, CURLINFO_RESPONSE_CODE, &result.status);
      // Copied now, because the message is no longer valid once Remove takes its handle out of the
      // multi handle.
      const CURLcode code = message->data.result;
      if (code == CURLE_OK) {
        // libcurl reports CURLE_OK for error statuses too, so a 404 ends here with success false,
        // the text "HTTP/1.1 404 Not Found" and its body.
        result.success = result.status > 0 && result.status < 400;
        if (!result.success) result.error = StatusError(result.status);
        result.body = std::move(a.received);
      } else {
        result.error = a.tooLarge ? "Response body too large" : curl_easy_strerror(code);
      }
      HttpClient::Finish(*a.transfer, std::move(result));
      Remove(a);
      active.erase(it);
    }
  }
};

void HttpClient::Finish(HttpTransfer& transfer, HttpResult result) {
  // The result is stored before the flag is set, so that done() never reports true for a transfer
  // whose result is still missing.
  transfer.result_ = std::move(result);
  transfer.done_ = true;
}

HttpRequest HttpRequest::Get(std::string url, int timeoutSeconds) {
  HttpRequest r;
  r.url = std::move(url);
  r.timeoutSeconds = timeoutSeconds;
  return r;
}

HttpRequest HttpRequest::Post(std::string url, std::string body, std::string contentType, int timeoutSeconds) {
  HttpRequest r;
  r.method = HttpMethod::Post;
  r.url = std::move(url);
  r.body = std::move(body);
  r.headerName = "Content-Type";
  r.headerValue = std::move(contentType);
  r.timeoutSeconds = timeoutSeconds;
  return r;
}

HttpClient::HttpClient(Runtime& runtime) : impl_(std::make_unique<Impl>(runtime)) {
  std::call_once(curlGlobalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  impl_->multi = curl_multi_init();
}

HttpClient::~HttpClient() {
  auto& active = impl_->active;
  std::erase_if(active, [&](const std::unique_ptr<Impl::Active>& a) {
    if (a->forgotten) return false;
    impl_->Remove(*a);
    return true;
  });
  // What was sent to be forgotten (a notice at exit) gets its own time-out to leave.
  int longest = 0;
  // A forgotten request without a time-out counts as 2 seconds, and the shared wait is capped at
  // 10. Time-outs of 3 and 0 give a wait of up to 3 seconds; a single one of 30 gives 10.
  for (const auto& a : active) longest = std::max(longest, a->timeoutSeconds > 0 ? a->timeoutSeconds : 2);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(std::min(longest, 10));
  while (!active.empty() && std::chrono::steady_clock::now() < deadline) {
    int running = 0;
    curl_multi_perform(impl_->multi, &running);
    impl_->CollectFinished();
    if (!active.empty()) curl_multi_poll(impl_->multi, nullptr, 0, 50, nullptr);
  }
  for (const auto& a : active) impl_->Remove(*a);
  active.clear();
  curl_multi_cleanup(impl_->multi);
}

// The returned transfer is never null and not yet done: a refusal is queued for Pump, and an early
// result stays in libcurl's queue until CollectFinished. Callers thus find each failure in the
// result.
HttpTransferRef HttpClient::Send(HttpRequest request) {
  auto transfer = std::make_shared<HttpTransfer>();
  const UrlCheck check = CheckUrl(request.url);
  std::string refusal = check.refusal;
  if (refusal.empty() && !request.headerName.empty() &&
      (!IsSafeHeaderText(request.headerName) || !IsSafeHeaderText(request.headerValue) ||
       request.headerName.find(':') != std::string::npos)) {
    refusal = "Invalid request header";
  }
  if (!refusal.empty()) {
    impl_->refused.emplace_back(transfer, std::move(refusal));
    return transfer;
  }

  auto a = std::make_unique<Impl::Active>();
  a->transfer = transfer;
  a->timeoutSeconds = request.timeoutSeconds;
  a->easy = curl_easy_init();
  if (!a->easy) {
    impl_->refused.emplace_back(transfer, "Out of memory");
    return transfer;
  }
  CURL* easy = a->easy;
  curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
  // CheckUrl sees only the first address, so libcurl itself has to apply the scheme limit to the
  // targets of redirects.
  curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(easy, CURLOPT_USERAGENT, "palmgrove");
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
  // Read for each request, so a changed setting applies from the next Send on; an empty value
  // leaves libcurl's default in use.
  if (const auto caFile = impl_->runtime.System<SettingsStore>().Get(kCaFileSetting); caFile && !caFile->empty()) {
    curl_easy_setopt(easy, CURLOPT_CAINFO, caFile->c_str());
  }
  // The machine itself is never reached through a proxy.
  if (check.loopback) curl_easy_setopt(easy, CURLOPT_NOPROXY, "*");
  if (request.timeoutSeconds > 0) curl_easy_setopt(easy, CURLOPT_TIMEOUT, static_cast<long>(request.timeoutSeconds));
  curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &Impl::Receive);
  curl_easy_setopt(easy, CURLOPT_WRITEDATA, a.get());
  if (request.method == HttpMethod::Post) {
    // The body moves into the entry before its pointer is taken, since CURLOPT_POSTFIELDS does not
    // copy the data. The explicit size lets the body contain zero bytes.
    a->requestBody = std::move(request.body);
    curl_easy_setopt(easy, CURLOPT_POST, 1L);
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, a->requestBody.data());
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(a->requestBody.size()));
  } else {
    curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
  }
  if (!request.headerName.empty()) {
    const std::string header = request.headerName + ": " + request.headerValue;
    a->headers = curl_slist_append(nullptr, header.c_str());
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, a->headers);
  }
  if (curl_multi_add_handle(impl_->multi, easy) != CURLM_OK) {
    impl_->refused.emplace_back(transfer, "Out of memory");
    return transfer;
  }
  impl_->active.push_back(std::move(a));
  // Starts connecting now rather than at the next frame; nothing here waits.
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  return transfer;
}

void HttpClient::SendAndForget(HttpRequest request) {
  const HttpTransferRef transfer = Send(std::move(request));
  // Send does not collect results, so an accepted request is still listed here even if it has
  // already finished. A refused one is not found and ends at the next Pump.
  for (const auto& a : impl_->active) {
    if (a->transfer == transfer) a->forgotten = true;
  }
}

int HttpClient::activeCount() const { return static_cast<int>(impl_->active.size() + impl_->refused.size()); }

void HttpClient::WaitForActivity(int milliseconds) {
  // With no transfers, curl_multi_poll would sleep for the whole time given.
  if (impl_->active.empty()) return;
  curl_multi_poll(impl_->multi, nullptr, 0, milliseconds, nullptr);
}

void HttpClient::Pump() {
  for (auto& [transfer, why] : impl_->refused) {
    HttpResult result;
    result.error = std::move(why);
    Finish(*transfer, std::move(result));
  }
  impl_->refused.clear();
  if (impl_->active.empty()) return;
  // A request whose every reader is gone (its routine stopped) is cancelled.
  std::erase_if(impl_->active, [&](const std::unique_ptr<Impl::Active>& a) {
    // The entry holds one reference itself, so a count of 1 means nobody else can read the result.
    // Forgotten requests are exempt, since SendAndForget drops its reference on return.
    if (a->forgotten || a->transfer.use_count() > 1) return false;
    impl_->Remove(*a);
    return true;
  });
  int running = 0;
  curl_multi_perform(impl_->multi, &running);
  impl_->CollectFinished();
}

void WaitForRequest::await_suspend(Routine::Handle h) const {
  if (auto* s = h.promise().scheduler) {
    // The predicate holds a reference of its own, which keeps the count above 1 and so stops Pump
    // from cancelling the transfer while the routine waits.
    s->WaitPredicate(h.promise().slot, [t = transfer] { return t->done(); });
  }
}

HttpResult WaitForRequest::await_resume() const {
  // A null transfer never suspends, since await_ready is true for it, and gets an error result
  // here.
  if (transfer) return transfer->result();
  HttpResult none;
  none.error = "No request";
  return none;
}

namespace Http {
HttpTransferRef Send(HttpRequest request) { return Runtime::Current().System<HttpClient>().Send(std::move(request)); }
void SendAndForget(HttpRequest request) { Runtime::Current().System<HttpClient>().SendAndForget(std::move(request)); }
}  // namespace Http

}  // namespace engine
