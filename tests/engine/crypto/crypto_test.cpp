/*
 * Pins the crypto helpers to known answers and to their refusals. Hashes and AES-CBC output are
 * compared as lower-case hex, with FromHex turning the AES vectors' text into bytes. AES and
 * Base64 must also give an empty result for malformed input. The tests share no state.
 */
#include "engine/crypto/crypto.h"

#include <gtest/gtest.h>

using namespace engine;
using Crypto::Bytes;

namespace {

// Takes two digits per step, and the i + 1 bound drops an odd last digit: "0a1" gives the single
// byte 0x0a. std::stoi throws on a pair without a leading hex number.
Bytes FromHex(const std::string& hex) {
  Bytes out;
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
  return out;
}

TEST(CryptoTest, Sha256AndHmacMatchPublishedVectors) {
  EXPECT_EQ(Crypto::ToHexLower(Crypto::Sha256(Crypto::ToBytes("abc"))),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
  // RFC 4231, test case 2.
  EXPECT_EQ(
      Crypto::ToHexLower(Crypto::HmacSha256(Crypto::ToBytes("Jefe"), Crypto::ToBytes("what do ya want for nothing?"))),
      "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
}

TEST(CryptoTest, AesCbcMatchesTheNistVectorAndRoundTripsWithPadding) {
  // NIST SP 800-38A F.2.5, first block (the padding block follows it).
  const Bytes key = FromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4");
  const Bytes iv = FromHex("000102030405060708090a0b0c0d0e0f");
  const Bytes plain = FromHex("6bc1bee22e409f96e93d7e117393172a");
  const auto cipher = Crypto::AesCbcEncrypt(key, iv, plain);
  ASSERT_TRUE(cipher);
  // The 16 plain bytes already fill a block, so padding adds a whole second one: 16 + 16 = 32.
  ASSERT_EQ(cipher->size(), 32u);
  EXPECT_EQ(Crypto::ToHexLower(Bytes(cipher->begin(), cipher->begin() + 16)), "f58c4c04d6e5f1ba779eabfb5f7bfbd6");
  const auto back = Crypto::AesCbcDecrypt(key, iv, *cipher);
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, plain);
}

TEST(CryptoTest, AesRefusesWrongKeysLengthsAndBadPadding) {
  const Bytes key(32, 1), iv(16, 2);
  EXPECT_FALSE(Crypto::AesCbcEncrypt(Bytes(31, 1), iv, Crypto::ToBytes("x")));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, Bytes(15, 0)));
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, Bytes{}));
  // Key, IV and text are fixed, so the spoiled block decrypts to the same bytes on every run;
  // random ones could now and then end in something that passes as padding.
  Bytes cipher = *Crypto::AesCbcEncrypt(key, iv, Crypto::ToBytes("7|1700000000"));
  cipher.back() ^= 0x5A;  // spoils the final block's padding
  EXPECT_FALSE(Crypto::AesCbcDecrypt(key, iv, cipher));
}

TEST(CryptoTest, Base64IsStandardWithPaddingAndStrictOnRead) {
  EXPECT_EQ(Crypto::Base64Encode(Crypto::ToBytes("f")), "Zg==");
  EXPECT_EQ(Crypto::Base64Encode(Crypto::ToBytes("foob")), "Zm9vYg==");
  // The bits split into 62, 63 and 60, which covers both characters that the URL-safe alphabet
  // replaces.
  EXPECT_EQ(Crypto::Base64Encode(Bytes{0xfb, 0xff}), "+/8=");
  EXPECT_EQ(Crypto::ToText(*Crypto::Base64Decode("Zm9vYmFy")), "foobar");
  EXPECT_EQ(Crypto::ToText(*Crypto::Base64Decode("Zg==")), "f");
  for (const char* bad : {"Zg=", "Zg=a", "Z===", "Zm9v YmFy", "Zm9v\nYmFy", "Zm-v", "=Zg="}) {
    EXPECT_FALSE(Crypto::Base64Decode(bad)) << bad;
  }
}

}  // namespace
