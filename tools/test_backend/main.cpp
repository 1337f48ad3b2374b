// palmgrove-test-backend: the test backend on 127.0.0.1, for trying the game's online layer on
// one machine. Ctrl+C stops it.
//
//   palmgrove-test-backend [--port N] [--db FILE] [--https CA_FILE]
//
// --port N       the port (default 8080)
// --db FILE      keep the players in this SQLite file (default: in memory, gone at exit)
// --https FILE   serve https with a fresh self-signed certificate, written to FILE for the
//                game's "http.caFile" setting

#include <csignal>
#include <cstdio>
#include <fstream>
#include <string>

#include "self_signed_certificate.h"
#include "test_backend.h"

namespace {

int Usage() {
  std::fputs("usage: palmgrove-test-backend [--port N] [--db FILE] [--https CA_FILE]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  test_backend::TestBackend::Options options;
  options.port = 8080;
  std::string caFile;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (i + 1 >= argc) return Usage();
    const std::string value = argv[++i];
    if (arg == "--port") {
      try {
        options.port = std::stoi(value);
      } catch (const std::exception&) {
        return Usage();
      }
      if (options.port <= 0 || options.port > 65535) return Usage();
    } else if (arg == "--db") {
      options.databasePath = value;
    } else if (arg == "--https") {
      caFile = value;
    } else {
      return Usage();
    }
  }
  if (!caFile.empty()) {
    const test_backend::SelfSignedCertificate certificate = test_backend::MakeSelfSignedCertificate();
    std::ofstream out(caFile, std::ios::binary | std::ios::trunc);
    out << certificate.certificatePem;
    if (certificate.certificatePem.empty() || !out) {
      std::fprintf(stderr, "palmgrove-test-backend: cannot write the certificate to %s\n", caFile.c_str());
      return 1;
    }
    options.certificatePem = certificate.certificatePem;
    options.privateKeyPem = certificate.privateKeyPem;
  }

  // The signals are taken here, by sigwait, rather than by a handler in the middle of a request.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);

  test_backend::TestBackend backend(options);
  std::string error;
  if (!backend.Start(&error)) {
    std::fprintf(stderr, "palmgrove-test-backend: %s\n", error.c_str());
    return 1;
  }
  std::printf("palmgrove test backend on %s (Ctrl+C stops it)\n", backend.baseUrl().c_str());
  std::fflush(stdout);
  int signal = 0;
  sigwait(&stop, &signal);
  backend.Stop();
  return 0;
}
