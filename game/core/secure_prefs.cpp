/*
 * Encrypts small numbers before they reach PlayerPrefs and verifies them on the way back. The
 * typed setters turn a number into text and hand it to WriteSecure, which adds the time, encrypts,
 * tags and stores; ReadSecure undoes these steps in reverse order, and the typed getters parse
 * what comes out. Entry names, tags and cipher all draw on SecurePrefsKeys::Current(), so an entry
 * reads back correctly only under the values it was written with.
 */
#include "game/core/secure_prefs.h"

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/text/clock.h"
#include "engine/text/format.h"
#include "game/core/secure_prefs_keys.h"

namespace palmgrove {

using namespace engine;

namespace {
// A function-local static, built on first use and shared by the whole process; AesEncrypt empties
// it when it reports the failure.
std::optional<std::string>& PendingEncryptionFailure() {
  static std::optional<std::string> message;
  return message;
}
}  // namespace

void SecurePrefs::FailNextEncryptionForTesting(std::string message) { PendingEncryptionFailure() = std::move(message); }

// The name is the first 12 bytes of a SHA-256 over salt, key and MAC key, written as 24 hex
// digits. The same key gives the same name under the same secrets, which is how a read finds what
// a write stored.
std::string SecurePrefs::ObfuscateKey(std::string_view key) {
  const SecurePrefsKeys& k = SecurePrefsKeys::Current();
  const Crypto::Bytes digest = Crypto::Sha256(Crypto::ToBytes(k.keySalt + std::string(key) + k.macKey));
  return Crypto::ToHexLower(digest.data(), 12);
}

// The logical key is hashed along with the cipher text, so a valid pair of entries copied under
// another key's name no longer matches.
std::string SecurePrefs::ComputeHmac(std::string_view key, std::string_view cipherText) {
  const SecurePrefsKeys& k = SecurePrefsKeys::Current();
  const Crypto::Bytes mac =
      Crypto::HmacSha256(Crypto::ToBytes(k.macKey), Crypto::ToBytes(std::string(key) + std::string(cipherText)));
  return Crypto::ToHexLower(mac);
}

// For example, 250 written at 1700000000 becomes "250|1700000000".
std::string SecurePrefs::BuildPayload(const std::string& value) {
  return value + "|" + std::to_string(UnixSecondsNow());
}

std::optional<std::string> SecurePrefs::ParsePayload(const std::string& payload) {
  // Searched from the end because the value itself may hold a bar: "a|b|1700000000" gives back
  // "a|b". Text without a bar, or with something other than a whole number after the last one, is
  // refused.
  const auto bar = payload.rfind('|');
  if (bar == std::string::npos) return std::nullopt;
  std::int64_t writtenAt = 0;
  if (!TryParseInt64(std::string_view(payload).substr(bar + 1), writtenAt)) return std::nullopt;
  return payload.substr(0, bar);
}

std::optional<std::string> SecurePrefs::AesEncrypt(const std::string& plain, std::string& error) {
  // A failure set for testing is used up here, so the encryption after it runs normally.
  if (auto& failure = PendingEncryptionFailure()) {
    error = *failure;
    failure.reset();
    return std::nullopt;
  }
  const SecurePrefsKeys& k = SecurePrefsKeys::Current();
  const auto cipher = Crypto::AesCbcEncrypt(k.AesKey, k.AesIV, Crypto::ToBytes(plain));
  if (!cipher) {
    error = "AES-256-CBC encryption failed";
    return std::nullopt;
  }
  return Crypto::Base64Encode(*cipher);
}

std::optional<std::string> SecurePrefs::AesDecrypt(std::string_view cipherText) {
  const auto bytes = Crypto::Base64Decode(cipherText);
  if (!bytes) return std::nullopt;
  const SecurePrefsKeys& k = SecurePrefsKeys::Current();
  const auto plain = Crypto::AesCbcDecrypt(k.AesKey, k.AesIV, *bytes);
  if (!plain) return std::nullopt;
  return Crypto::ToText(*plain);
}

void SecurePrefs::WriteSecure(std::string_view key, const std::string& value) {
  const std::string name = ObfuscateKey(key);
  std::string error;
  const auto cipher = AesEncrypt(BuildPayload(value), error);
  if (!cipher) {
    // Keep whatever was stored before: an empty entry would throw away the old value.
    Log::Error("[SecurePrefs] Enkripsi gagal: " + error);
    return;
  }
  // Both strings are ready before the first one is stored. They have to change together: a new
  // cipher text beside an old tag would be rejected on the next read.
  const std::string tag = ComputeHmac(key, *cipher);
  PlayerPrefs::SetString(name, *cipher);
  PlayerPrefs::SetString(name + "_mac", tag);
}

std::optional<std::string> SecurePrefs::ReadSecure(std::string_view key) {
  const std::string name = ObfuscateKey(key);
  const std::string cipher = PlayerPrefs::GetString(name, "");
  const std::string tag = PlayerPrefs::GetString(name + "_mac", "");
  // A key never written is an ordinary case and gives no warning; one entry without the other
  // counts the same.
  if (cipher.empty() || tag.empty()) return std::nullopt;
  // The tag is compared before anything is decoded, so cipher text that does not match it never
  // reaches AesDecrypt.
  if (ComputeHmac(key, cipher) != tag) {
    Log::Warning("[SecurePrefs] ⚠️ MANIPULASI TERDETEKSI pada key '" + std::string(key) + "'! Data ditolak.");
    return std::nullopt;
  }
  const auto plain = AesDecrypt(cipher);
  if (!plain) {
    Log::Warning("[SecurePrefs] ⚠️ Dekripsi gagal pada key '" + std::string(key) + "'! Data mungkin dirusak.");
    return std::nullopt;
  }
  auto value = ParsePayload(*plain);
  if (!value) {
    Log::Warning("[SecurePrefs] ⚠️ Payload tidak valid atau data basi pada key '" + std::string(key) + "'.");
    return std::nullopt;
  }
  return value;
}

void SecurePrefs::SetInt(std::string_view key, std::int32_t value) { WriteSecure(key, std::to_string(value)); }

// The default stands in for an absent, a rejected and an unparsable value alike, so the result
// alone does not tell a stored default from a missing entry.
std::int32_t SecurePrefs::GetInt(std::string_view key, std::int32_t defaultValue) {
  const auto text = ReadSecure(key);
  if (!text) return defaultValue;
  std::int32_t value = 0;
  if (!TryParseInt32(*text, value)) {
    Log::Warning("[SecurePrefs] Parse int gagal untuk key '" + std::string(key) + "'.");
    return defaultValue;
  }
  return value;
}

void SecurePrefs::SetFloat(std::string_view key, float value) {
  // Six decimals are kept: 0.1234567 is stored as "0.123457", and anything nearer to zero than
  // half a millionth becomes zero.
  WriteSecure(key, ToText(value, "F6", NumberCulture::Invariant()));
}

float SecurePrefs::GetFloat(std::string_view key, float defaultValue) {
  const auto text = ReadSecure(key);
  if (!text) return defaultValue;
  float value = 0;
  if (!TryParseFloat(*text, value)) {
    Log::Warning("[SecurePrefs] Parse float gagal untuk key '" + std::string(key) + "'.");
    return defaultValue;
  }
  return value;
}

void SecurePrefs::SetDouble(std::string_view key, double value) {
  WriteSecure(key, ToText(value, "F6", NumberCulture::Invariant()));
}

double SecurePrefs::GetDouble(std::string_view key, double defaultValue) {
  const auto text = ReadSecure(key);
  if (!text) return defaultValue;
  double value = 0;
  if (!TryParseDouble(*text, value)) {
    Log::Warning("[SecurePrefs] Parse float gagal untuk key '" + std::string(key) + "'.");
    return defaultValue;
  }
  return value;
}

// Runs the whole read, so an entry that fails a check counts as missing and logs its warning here
// too.
bool SecurePrefs::HasKey(std::string_view key) { return ReadSecure(key).has_value(); }

void SecurePrefs::DeleteKey(std::string_view key) {
  const std::string name = ObfuscateKey(key);
  PlayerPrefs::DeleteKey(name);
  PlayerPrefs::DeleteKey(name + "_mac");
}

void SecurePrefs::Save() { PlayerPrefs::Save(); }

}  // namespace palmgrove
