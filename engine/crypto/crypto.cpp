/*
 * Wraps OpenSSL hashing, HMAC, AES-256-CBC and Base64 in functions over byte vectors, with
 * hand-written hex and UTF-8 helpers beside them. Calls share no state. Both AES directions run
 * through RunCipher, and the cipher and Base64 decoding report refused input as an empty optional.
 */
#include "engine/crypto/crypto.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <memory>

namespace engine::Crypto {

// Bytes are copied unchanged in both directions; IsValidUtf8 is the separate check for text.
Bytes ToBytes(std::string_view text) { return Bytes(text.begin(), text.end()); }
std::string ToText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

std::string ToHexLower(const std::uint8_t* data, std::size_t size) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  out.reserve(size * 2);
  for (std::size_t i = 0; i < size; ++i) {
    // High nibble first, so 0xAF becomes "af".
    out += digits[data[i] >> 4];
    out += digits[data[i] & 15];
  }
  return out;
}

Bytes Sha256(const Bytes& data) {
  Bytes out(32);
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), out.data(), &len, EVP_sha256(), nullptr);
  out.resize(len);
  return out;
}

Bytes HmacSha256(const Bytes& key, const Bytes& data) {
  // Sized for the largest digest OpenSSL offers, then cut to the 32 bytes SHA-256 produces.
  Bytes out(EVP_MAX_MD_SIZE);
  unsigned int len = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), data.data(), data.size(), out.data(), &len);
  out.resize(len);
  return out;
}

namespace {
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

std::optional<Bytes> RunCipher(const Bytes& key, const Bytes& iv, const Bytes& input, bool encrypt) {
  // OpenSSL takes the key and IV as bare pointers and reads fixed lengths, so the sizes must be
  // checked here.
  if (key.size() != 32 || iv.size() != 16) return std::nullopt;
  CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, key.data(), iv.data(), encrypt ? 1 : 0) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 16 bytes, so the output can outgrow the input: 16 bytes of plaintext encrypt
  // to 32.
  Bytes out(input.size() + 32);
  int len = 0, total = 0;
  if (EVP_CipherUpdate(ctx.get(), out.data(), &len, input.data(), static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  total = len;
  // Encrypting, this writes the padded last block; decrypting, it strips the padding and fails if
  // that is malformed. It appends after the bytes already written.
  if (EVP_CipherFinal_ex(ctx.get(), out.data() + total, &len) != 1) return std::nullopt;
  total += len;
  out.resize(static_cast<std::size_t>(total));
  return out;
}
}  // namespace

std::optional<Bytes> AesCbcEncrypt(const Bytes& key, const Bytes& iv, const Bytes& plain) {
  return RunCipher(key, iv, plain, true);
}

std::optional<Bytes> AesCbcDecrypt(const Bytes& key, const Bytes& iv, const Bytes& cipher) {
  // Padding makes even an empty plaintext one full block, so valid ciphertext is a nonzero
  // multiple of 16.
  if (cipher.empty() || cipher.size() % 16 != 0) return std::nullopt;
  return RunCipher(key, iv, cipher, false);
}

std::string Base64Encode(const Bytes& data) {
  if (data.empty()) return {};
  // Four characters per started group of three bytes, plus one for the terminating NUL that
  // EVP_EncodeBlock writes: 4 bytes need 9, and n is then 8.
  std::string out(4 * ((data.size() + 2) / 3) + 1, '\0');
  const int n =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(), static_cast<int>(data.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

// Strict: whitespace, line breaks and missing padding are refused, while empty text decodes to
// empty bytes.
std::optional<Bytes> Base64Decode(std::string_view text) {
  if (text.empty()) return Bytes{};
  if (text.size() % 4 != 0) return std::nullopt;
  auto isAlphabet = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
  };
  std::size_t padding = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '=') {
      ++padding;
      // Padding may fill only the last two places. The size is at least 4 here, so the subtraction
      // cannot wrap.
      if (i < text.size() - 2) return std::nullopt;
    } else if (padding > 0 || !isAlphabet(c)) {
      return std::nullopt;
    }
  }
  if (padding > 2) return std::nullopt;
  Bytes out(text.size() / 4 * 3);
  const int n =
      EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts padding as zero bytes: "TQ==" reports 3, and removing 2 leaves the
  // single byte "M".
  out.resize(static_cast<std::size_t>(n) - padding);
  return out;
}

bool IsValidUtf8(const Bytes& b) {
  std::size_t i = 0;
  while (i < b.size()) {
    const std::uint8_t c = b[i];
    std::size_t extra;
    std::uint32_t cp;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      cp = c & 0x07;
    } else {
      // A stray continuation byte or a lead of 0xF8 and above cannot start a character.
      return false;
    }
    for (std::size_t k = 1; k <= extra; ++k) {
      if (i + k >= b.size() || (b[i + k] & 0xC0) != 0x80) return false;
      // Each continuation byte adds six bits: C3 A9 gives 3, then 0xE9.
      cp = (cp << 6) | (b[i + k] & 0x3F);
    }
    // Refuses overlong forms, surrogates and values past Unicode's end: C0 80 decodes to 0, which
    // must take one byte.
    if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
      return false;
    }
    i += extra + 1;
  }
  return true;
}

}  // namespace engine::Crypto
