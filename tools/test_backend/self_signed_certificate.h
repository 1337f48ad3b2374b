#pragma once
// A certificate for https on this machine, made on the spot: a fresh P-256 key and a
// self-signed certificate for 127.0.0.1 and localhost, valid for a day. The certificate is its
// own authority, so a client that is given it as its CA file trusts the server, and no other
// client does.

#include <string>

namespace test_backend {

struct SelfSignedCertificate {
  std::string certificatePem;
  std::string privateKeyPem;
};

// Empty texts when OpenSSL cannot make one.
SelfSignedCertificate MakeSelfSignedCertificate();

}  // namespace test_backend
