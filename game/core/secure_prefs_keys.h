#pragma once
// The four secret values of the encrypted store. They are settings with built-in defaults that
// every build shares, so stores written by one installation stay readable by the next; an
// installation may replace them ("securePrefs.cipherKey", "securePrefs.iv",
// "securePrefs.macKey", "securePrefs.keySalt"). They are never logged.

#include <string>

#include "engine/crypto/crypto.h"

namespace palmgrove {

struct SecurePrefsKeys {
  engine::Crypto::Bytes AesKey;  // 32 bytes
  engine::Crypto::Bytes AesIV;   // 16 bytes
  std::string macKey;            // 46 ASCII characters
  std::string keySalt;           // two lower-case letters and "_"

  // Read once per run (per runtime) and kept.
  static const SecurePrefsKeys& Current();
};

}  // namespace palmgrove
