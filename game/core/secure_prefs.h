#pragma once
// Tamper-resistant small values in the preference store. Each logical key is kept as two
// string entries under a hashed name: the encrypted value with its write time, and a keyed
// hash over the key and that value. A value that fails any check reads as absent.
// Writes are not flushed; owners call Save() after each block of writes.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/crypto/crypto.h"

namespace palmgrove {

class SecurePrefs {
 public:
  static void SetInt(std::string_view key, std::int32_t value);
  static std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
  static void SetFloat(std::string_view key, float value);
  static float GetFloat(std::string_view key, float defaultValue = 0.0f);
  // The same stored text as a float's, without rounding the value to a float on either side.
  static void SetDouble(std::string_view key, double value);
  static double GetDouble(std::string_view key, double defaultValue = 0.0);
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);
  static void Save();

  // The entry name under which a logical key's value entry is stored (its tag adds "_mac").
  static std::string ObfuscateKey(std::string_view key);

  // Makes the next encryption fail with this message (to exercise the failure path).
  static void FailNextEncryptionForTesting(std::string message);

 private:
  static void WriteSecure(std::string_view key, const std::string& value);
  static std::optional<std::string> ReadSecure(std::string_view key);
  static std::string ComputeHmac(std::string_view key, std::string_view cipherText);
  static std::optional<std::string> AesEncrypt(const std::string& plain, std::string& error);
  static std::optional<std::string> AesDecrypt(std::string_view cipherText);
  static std::string BuildPayload(const std::string& value);
  static std::optional<std::string> ParsePayload(const std::string& payload);
};

}  // namespace palmgrove
