// The engine's HTTP client against servers of the test's own on 127.0.0.1: answers reach the
// awaiting routine in the routine phase of a later frame, failures say why without the address,
// only http and https go out, time-outs are real time, and https is verified.

#include "engine/net/http_client.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <optional>
#include <thread>

#include "engine/core/game_object.h"
#include "engine/settings/settings.h"
#include "self_signed_certificate.h"
#include "support/test_runtime.h"
#include "test_backend.h"

namespace {

using namespace engine;
using test_backend::TestBackend;

// Where the frame is when a routine resumes: after update, before late update.
class Fetcher : public Behaviour {
 public:
  // Empty until the routine has resumed, which tells an answer still awaited from one that failed.
  std::optional<HttpResult> result;
  std::uint64_t sentInFrame = 0;
  std::uint64_t resumedInFrame = 0;
  bool resumedAfterUpdate = false;

  // Update and LateUpdate leave a mark of how far the frame has come. Nothing sets it back at the
  // start of a frame, so a routine that resumed before Update would read the mark of the frame
  // before, AfterLateUpdate.
  void Update() override { phase_ = Phase::AfterUpdate; }
  void LateUpdate() override { phase_ = Phase::AfterLateUpdate; }

  // The request is taken by value because the routine outlives the call that started it; a
  // reference could dangle after the first wait.
  Routine Fetch(HttpRequest request) {
    sentInFrame = Time::frameCount();
    const HttpTransferRef transfer = Http::Send(std::move(request));
    // Everything above runs inside StartCoroutine, so the request is already under way when that
    // call returns; the lines below run when the answer is handed over.
    const HttpResult answer = co_await WaitForRequest(transfer);
    resumedInFrame = Time::frameCount();
    resumedAfterUpdate = phase_ == Phase::AfterUpdate;
    result = answer;
  }

 private:
  enum class Phase { FrameStart, AfterUpdate, AfterLateUpdate };
  Phase phase_ = Phase::FrameStart;
};

// Serves a bound server on a thread of its own, once it is running (a stop before that would
// be lost), one request per connection (so a stop does not wait for an idle one).
std::thread Serve(httplib::Server& server) {
  server.set_keep_alive_max_count(1);
  std::thread serving([&server] { server.listen_after_bind(); });
  while (!server.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  // The caller has to stop the server and then join this thread before either goes out of scope,
  // since destroying a thread that is still joinable ends the program.
  return serving;
}

class HttpClientTest : public testing_support::RuntimeTest {
 protected:
  HttpClientTest() {
    std::string error;
    // Fatal assertions cannot be used in a constructor, so a backend that does not start is
    // recorded as a failure and the test body still runs.
    if (!backend.Start(&error)) ADD_FAILURE() << error;
  }

  HttpClient& Client() { return rt().System<HttpClient>(); }

  // Frames of no time until nothing is in flight, and one more: a request that ended in the
  // frame it was sent in resumes its routine in the next.
  void Settle() {
    // The limit is on the real clock, as the steps below pass no game time; a request that never
    // ends then fails its test instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (Client().activeCount() > 0 && std::chrono::steady_clock::now() < deadline) {
      Client().WaitForActivity(5);
      Step(0);
    }
    Step(0);
  }

  // Runs one request from start to end on an object of its own, so several calls in one test do
  // not mix their results. If the routine never resumed, the expectation fails and a default
  // result is returned, which avoids reading an empty optional.
  HttpResult Fetch(HttpRequest request) {
    auto* fetcher = CreateGameObject("Fetcher")->AddComponent<Fetcher>();
    fetcher->StartCoroutine(fetcher->Fetch(std::move(request)));
    Settle();
    EXPECT_TRUE(fetcher->result.has_value());
    return fetcher->result.value_or(HttpResult{});
  }

  std::string Url(const std::string& path) const { return backend.baseUrl() + path; }

  // The test framework builds a new fixture for each test, so the recorded requests start out
  // empty every time.
  TestBackend backend;
};

TEST_F(HttpClientTest, APostReachesTheServerAndItsAnswerResumesTheRoutineInALaterFrameAfterUpdate) {
  auto* fetcher = CreateGameObject("Fetcher")->AddComponent<Fetcher>();
  // This frame leaves the fetcher's mark at AfterLateUpdate, so resumedAfterUpdate can become true
  // only if Update has run again before the routine resumes.
  Step();
  fetcher->StartCoroutine(fetcher->Fetch(
      HttpRequest::Post(Url("/api/users/heartbeat"), R"({"username":"Petani"})", "application/json", 8)));
  EXPECT_FALSE(fetcher->result) << "nothing is waited for inside the frame";
  Settle();
  ASSERT_TRUE(fetcher->result);
  EXPECT_TRUE(fetcher->result->success);
  EXPECT_EQ(fetcher->result->status, 200);
  EXPECT_EQ(fetcher->result->body, R"({"ok":true})");
  EXPECT_EQ(fetcher->result->error, "");
  EXPECT_GT(fetcher->resumedInFrame, fetcher->sentInFrame);
  EXPECT_TRUE(fetcher->resumedAfterUpdate);

  const auto sent = backend.RequestsTo("POST", "/api/users/heartbeat");
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].contentType, "application/json");
  EXPECT_EQ(sent[0].body, R"({"username":"Petani"})");

  // The heartbeat above made one user present, which is the 1 expected in the count.
  const HttpResult got = Fetch(HttpRequest::Get(Url("/api/users/online-count?threshold_seconds=30"), 8));
  EXPECT_TRUE(got.success);
  EXPECT_EQ(got.body, R"({"ok":true,"data":{"online_count":1}})");
}

TEST_F(HttpClientTest, AStatusOfFourHundredOrMoreFailsAndKeepsTheServersBody) {
  const auto body = R"({"username":"Petani","email":"","password":""})";
  ASSERT_TRUE(Fetch(HttpRequest::Post(Url("/api/users/register"), body, "application/json", 8)).success);
  // The same body a second time: the name is now taken, so the server answers 409. The error is
  // the status line, and the body that explains it must survive the failure.
  const HttpResult taken = Fetch(HttpRequest::Post(Url("/api/users/register"), body, "application/json", 8));
  EXPECT_FALSE(taken.success);
  EXPECT_EQ(taken.status, 409);
  EXPECT_EQ(taken.error, "HTTP/1.1 409 Conflict");
  EXPECT_EQ(taken.body, R"({"ok":false,"error":"USERNAME_TAKEN"})");
}

// Nothing but http and https leaves, redirects included; a reserved .invalid name fails at once
// without a name server. No error text holds the address, here carrying a "secret".
TEST_F(HttpClientTest, OnlyHttpAndHttpsLeaveAndNoErrorNamesTheAddress) {
  httplib::Server redirector;
  redirector.Get("/to-file", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("file:///etc/passwd?secret=1");
  });
  redirector.Get("/to-ftp", [](const httplib::Request&, httplib::Response& res) {
    res.set_redirect("ftp://127.0.0.1:1/secret");
  });
  // Binding has to come before Serve, which only listens on a port that is already bound; the
  // system picks a free one.
  const int redirectPort = redirector.bind_to_any_port("127.0.0.1");
  ASSERT_GT(redirectPort, 0);
  std::thread serving = Serve(redirector);
  const std::string redirects = "http://127.0.0.1:" + std::to_string(redirectPort);

  // Addresses with a foreign scheme are turned away before anything is sent. A redirect to such a
  // scheme is met only while the transfer runs, hence the different message in the last two cases.
  const struct {
    std::string url;
    std::string error;
  } cases[] = {
      {"ftp://127.0.0.1:" + std::to_string(backend.port()) + "/secret", "Only http and https addresses are allowed"},
      {"file:///tmp/secret.txt", "Only http and https addresses are allowed"},
      {"gopher://127.0.0.1/secret", "Only http and https addresses are allowed"},
      {"javascript:alert('secret')", "URL using bad/illegal format or missing URL"},
      {"no address with a secret", "URL using bad/illegal format or missing URL"},
      {"https://backend.palmgrove.invalid/api/secret?token=secret", "Couldn't resolve host name"},
      {"http://SECRET.INVALID./x", "Couldn't resolve host name"},
      {redirects + "/to-file?secret=1", "Unsupported protocol"},
      {redirects + "/to-ftp?secret=1", "Unsupported protocol"},
  };
  for (const auto& c : cases) {
    const auto started = std::chrono::steady_clock::now();
    const HttpResult result = Fetch(HttpRequest::Get(c.url, 8));
    EXPECT_FALSE(result.success) << c.url;
    EXPECT_EQ(result.error, c.error) << c.url;
    // Leaving out the first letter matches both "secret" and "Secret"; the host in capitals needs
    // the second search.
    EXPECT_EQ(result.error.find("ecret"), std::string::npos) << result.error;
    EXPECT_EQ(result.error.find("ECRET"), std::string::npos) << result.error;
    // Two seconds is well below the time-out of 8, so a case that merely waited for its time-out
    // would fail here.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(2)) << c.url;
  }
  EXPECT_TRUE(backend.Requests().empty());
  redirector.stop();
  serving.join();
}

TEST_F(HttpClientTest, TimeOutsAreRealSecondsAndARefusedConnectionFails) {
  backend.SetDelay(std::chrono::milliseconds(2500));
  const auto started = std::chrono::steady_clock::now();
  const HttpResult slow = Fetch(HttpRequest::Get(Url("/api/status?secret=1"), 1));
  const auto took = std::chrono::steady_clock::now() - started;
  EXPECT_FALSE(slow.success);
  EXPECT_EQ(slow.error, "Timeout was reached");
  // The time-out is 1 second and the answer is held back for 2.5, so a duration between these
  // bounds shows that the time-out ended the request, neither early nor by the answer.
  EXPECT_GE(took, std::chrono::milliseconds(900));
  EXPECT_LT(took, std::chrono::milliseconds(2400));
  EXPECT_EQ(rt().time().realtimeSinceStartup, 0) << "the game's own clock did not move meanwhile";

  backend.SetDelay(std::chrono::milliseconds(0));
  // The address is copied while the server runs; after Stop nothing listens there and the
  // connection is refused.
  const std::string closed = backend.baseUrl();
  backend.Stop();
  const HttpResult refused = Fetch(HttpRequest::Get(closed + "/api/status", 8));
  EXPECT_FALSE(refused.success);
  // No HTTP answer ever came, so there is no status to report.
  EXPECT_EQ(refused.status, 0);
  EXPECT_EQ(refused.error, "Couldn't connect to server");
}

TEST_F(HttpClientTest, AnAnswerLargerThanTheLimitFails) {
  httplib::Server big;
  big.Get("/big", [](const httplib::Request&, httplib::Response& res) {
    // One byte over the limit, the smallest body that has to fail. What had arrived by then is
    // dropped, not handed on as a cut-off body.
    res.set_content(std::string(HttpClient::kMaxBodyBytes + 1, 'x'), "text/plain");
  });
  const int port = big.bind_to_any_port("127.0.0.1");
  std::thread serving = Serve(big);
  const HttpResult result = Fetch(HttpRequest::Get("http://127.0.0.1:" + std::to_string(port) + "/big", 8));
  EXPECT_FALSE(result.success);
  EXPECT_EQ(result.error, "Response body too large");
  EXPECT_TRUE(result.body.empty());
  big.stop();
  serving.join();
}

TEST_F(HttpClientTest, ARequestWhoseRoutineEndsIsCancelled) {
  backend.SetDelay(std::chrono::milliseconds(1500));
  GameObject* go = CreateGameObject("Fetcher");
  auto* fetcher = go->AddComponent<Fetcher>();
  fetcher->StartCoroutine(fetcher->Fetch(HttpRequest::Get(Url("/api/status"), 8)));
  // The answer is held back for 1.5 seconds, far longer than the frames below take, so the count
  // can fall to 0 only because the request was cancelled.
  EXPECT_EQ(Client().activeCount(), 1);
  Destroy(go);
  // Destroy takes effect at the end of a frame, so frames have to run before the routine is gone.
  StepFrames(3, 0);
  EXPECT_EQ(Client().activeCount(), 0);
}

// A notice sent to be forgotten still leaves when the runtime ends right after it.
TEST_F(HttpClientTest, ARequestSentToBeForgottenLeavesBeforeTheRuntimeEnds) {
  Http::SendAndForget(HttpRequest::Post(Url("/api/users/offline"), R"({"username":"Petani"})", "application/json", 2));
  // No frame is stepped in between, so the notice cannot count on later frames to carry it out.
  RestartAfterCrash();
  EXPECT_EQ(backend.CountOf("POST", "/api/users/offline"), 1);
}

TEST_F(HttpClientTest, AServerWithASelfSignedCertificateIsRefusedUnlessItsCaFileIsSet) {
  const test_backend::SelfSignedCertificate certificate = test_backend::MakeSelfSignedCertificate();
  ASSERT_FALSE(certificate.certificatePem.empty());
  TestBackend tls(TestBackend::Options{":memory:", 0, certificate.certificatePem, certificate.privateKeyPem});
  std::string error;
  ASSERT_TRUE(tls.Start(&error)) << error;
  const std::string url = tls.baseUrl() + "/api/status";
  // rfind at position 0 is a test for a prefix. Without it the checks below could run over plain
  // http and prove nothing about certificates.
  ASSERT_EQ(url.rfind("https://127.0.0.1:", 0), 0u);

  const HttpResult untrusted = Fetch(HttpRequest::Get(url, 8));
  EXPECT_FALSE(untrusted.success);
  EXPECT_EQ(untrusted.error, "SSL peer certificate or SSH remote key was not OK");

  // Another certificate of the same kind does not vouch for this one.
  const auto otherCa = dataDir() / "other-ca.pem";
  // The unnamed stream is destroyed at the end of the statement, so the file is written and closed
  // before the setting points to it.
  std::ofstream(otherCa) << test_backend::MakeSelfSignedCertificate().certificatePem;
  rt().System<SettingsStore>().Set(HttpClient::kCaFileSetting, otherCa.string());
  EXPECT_FALSE(Fetch(HttpRequest::Get(url, 8)).success);

  const auto ca = dataDir() / "ca.pem";
  std::ofstream(ca) << certificate.certificatePem;
  // The client has already been used with another setting; the next request must take up the new
  // file without a restart.
  rt().System<SettingsStore>().Set(HttpClient::kCaFileSetting, ca.string());
  const HttpResult trusted = Fetch(HttpRequest::Get(url, 8));
  EXPECT_TRUE(trusted.success) << trusted.error;
  // The two refused attempts failed while the connection was being secured, before a request was
  // sent, so the server counted only the last one.
  EXPECT_EQ(tls.CountOf("GET", "/api/status"), 1);
}

}  // namespace
