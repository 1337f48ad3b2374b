/*
 * Loads the store's secrets from the settings, checks each for its form and keeps them for the
 * current runtime. A setting that is missing or malformed falls back to its built-in value on its
 * own, without affecting the other three.
 */
#include "game/core/secure_prefs_keys.h"

#include <cctype>
#include <functional>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/settings/settings.h"

namespace palmgrove {

namespace {
constexpr const char* kDefaultCipherKey = "Pg7kR2vLq9WsxNz8TbmYc6Hd1eJf4Ua5";
constexpr const char* kDefaultIv = "Sw4tPalmGr0ve16b";
constexpr const char* kDefaultMacKey = "Kebun-Sawit-MacKey-7f3a9c1e5b8d2f4a6c0e9b7d5f1";
constexpr const char* kDefaultSalt = "pg_";

// Printable ASCII takes one byte per character, so a length checked in characters is also the byte
// length the cipher needs.
bool PrintableAscii(const std::string& s) {
  for (unsigned char c : s) {
    if (c < 0x20 || c > 0x7E) return false;
  }
  return true;
}

// The warning names the setting but leaves out its value, which is secret. The fallback is
// returned unchecked, so a built-in value must itself have the right form.
std::string Setting(const char* key, const char* fallback, const std::function<bool(const std::string&)>& valid) {
  const auto value = engine::Settings::Get(key);
  if (!value) return fallback;
  if (!valid(*value)) {
    engine::Log::Warning(std::string("[SecurePrefs] Setting ") + key +
                         " has the wrong form; the built-in value is used.");
    return fallback;
  }
  return *value;
}

SecurePrefsKeys Load() {
  auto ofLength = [](std::size_t n) {
    return [n](const std::string& s) { return s.size() == n && PrintableAscii(s); };
  };
  SecurePrefsKeys k;
  k.AesKey = engine::Crypto::ToBytes(Setting("securePrefs.cipherKey", kDefaultCipherKey, ofLength(32)));
  k.AesIV = engine::Crypto::ToBytes(Setting("securePrefs.iv", kDefaultIv, ofLength(16)));
  k.macKey = Setting("securePrefs.macKey", kDefaultMacKey, ofLength(46));
  k.keySalt = Setting("securePrefs.keySalt", kDefaultSalt, [](const std::string& s) {
    return s.size() == 3 && std::islower(static_cast<unsigned char>(s[0])) &&
           std::islower(static_cast<unsigned char>(s[1])) && s[2] == '_';
  });
  return k;
}
}  // namespace

const SecurePrefsKeys& SecurePrefsKeys::Current() {
  static std::uint64_t loadedFor = 0;
  static SecurePrefsKeys keys;
  const std::uint64_t runtime = engine::Runtime::Current().serial();
  // Another serial means another runtime, possibly with other settings, so the values are read
  // again. They are replaced in place: references handed out earlier then show the new ones.
  if (loadedFor != runtime) {
    keys = Load();
    loadedFor = runtime;
  }
  return keys;
}

}  // namespace palmgrove
