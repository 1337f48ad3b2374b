#pragma once
// Hashes, message authentication, AES-256-CBC and Base64 on OpenSSL. Nothing throws: a failed
// operation returns an empty optional.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::Crypto {

using Bytes = std::vector<std::uint8_t>;

Bytes ToBytes(std::string_view text);
std::string ToText(const Bytes& bytes);
std::string ToHexLower(const std::uint8_t* data, std::size_t size);
inline std::string ToHexLower(const Bytes& bytes) { return ToHexLower(bytes.data(), bytes.size()); }

Bytes Sha256(const Bytes& data);
Bytes HmacSha256(const Bytes& key, const Bytes& data);

// AES-256-CBC with PKCS7 padding. The key must be 32 bytes and the IV 16.
std::optional<Bytes> AesCbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain);
std::optional<Bytes> AesCbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& cipher);

// Standard Base64 with "=" padding.
std::string Base64Encode(const Bytes& data);
// Strict: only the standard alphabet, length a multiple of 4, padding only at the end.
std::optional<Bytes> Base64Decode(std::string_view text);

// True when the bytes are well-formed UTF-8.
bool IsValidUtf8(const Bytes& bytes);

}  // namespace engine::Crypto
