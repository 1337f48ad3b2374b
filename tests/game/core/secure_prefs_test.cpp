/*
 * Checks the encrypted preferences that sit on top of PlayerPrefs: defaults for absent keys, the
 * pair of entries made by a write, rejection of changed entries, deletion, failed encryption and
 * the secrets taken from settings. The plain fixture works through the public calls and can read
 * the SQLite file, which sees a write only after Save. The format fixture first sets known secrets
 * and then builds names, cipher texts and tags by itself, so that both sides must agree. Tests
 * that compare cipher texts fix the wall clock, because the time is part of what is encrypted.
 */
#include "game/core/secure_prefs.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <regex>

#include "engine/crypto/crypto.h"
#include "engine/prefs/player_prefs.h"
#include "engine/settings/settings.h"
#include "engine/text/clock.h"
#include "support/test_runtime.h"

using namespace engine;
using palmgrove::SecurePrefs;

namespace {

class SecurePrefsTest : public testing_support::RuntimeTest {
 protected:
  // Reads the file over a connection of its own, so call Save first or recent writes are not in
  // it. The column texts are copied into strings at once, since SQLite's pointers hold only until
  // the next step or finalize. Without the table, the prepare leaves no statement, the loop does
  // not run and the map is empty.
  std::map<std::string, std::string> StoreFileEntries() {
    std::map<std::string, std::string> rows;
    sqlite3* db = nullptr;
    if (sqlite3_open((dataDir() / "prefs.sqlite").c_str(), &db) != SQLITE_OK) return rows;
    sqlite3_stmt* stmt = nullptr;
    sqlite3_prepare_v2(db, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
    while (sqlite3_step(stmt) == SQLITE_ROW) {
      rows[reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))] =
          reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
    }
    sqlite3_finalize(stmt);
    sqlite3_close(db);
    return rows;
  }
  // The name under which the cipher text is stored; its tag stands under the same name with "_mac"
  // added.
  std::string Name(const char* key) { return SecurePrefs::ObfuscateKey(key); }
};

// An absent key is a normal case, not a rejected one, so it must not log a warning.
TEST_F(SecurePrefsTest, AKeyNeverWrittenReadsAsTheDefaultSilently) {
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", 100000), 100000);
  EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("stamina_pemain", 2.5f), 2.5f);
  EXPECT_FALSE(SecurePrefs::HasKey("uang_pemain"));
  EXPECT_TRUE(log().entries().empty());
}

TEST_F(SecurePrefsTest, AWriteMakesExactlyTwoEntriesWithNothingInClear) {
  SecurePrefs::SetInt("jumlah_buah", 7);
  SecurePrefs::Save();
  const auto rows = StoreFileEntries();
  ASSERT_EQ(rows.size(), 2u);
  // The map is sorted and a text sorts before any longer text that begins with it, so the first
  // row is the cipher text's and the second its tag's. The 24 digits are 12 bytes of a digest, the
  // 64 digits a whole SHA-256 sized tag.
  const std::string name = rows.begin()->first;
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{24}")));
  ASSERT_TRUE(rows.count(name + "_mac"));
  EXPECT_TRUE(std::regex_match(rows.at(name + "_mac"), std::regex("[0-9a-f]{64}")));
  for (const auto& [key, value] : rows) {
    EXPECT_EQ(key.find("jumlah_buah"), std::string::npos);
    EXPECT_EQ(value.find("jumlah_buah"), std::string::npos);
    // The encrypted payload is the value, a bar and the time, so "7|" is how it would begin in
    // clear.
    EXPECT_EQ(value.find("7|"), std::string::npos);
  }
  EXPECT_EQ(SecurePrefs::GetInt("jumlah_buah"), 7);
}

// Both kinds of unsaved write are lost, a new value for an old key and a new key. The saved pair
// still reads after the restart, so nothing needed to decrypt it may live in memory alone.
TEST_F(SecurePrefsTest, ACrashLosesWhatWasNotSaved) {
  SecurePrefs::SetInt("uang_pemain", 5000);
  SecurePrefs::Save();
  SecurePrefs::SetInt("uang_pemain", 9000);
  SecurePrefs::SetInt("jumlah_buah", 3);
  RestartAfterCrash();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", 100000), 5000);
  EXPECT_FALSE(SecurePrefs::HasKey("jumlah_buah"));
}

// The time in whole seconds is joined to the value before encryption: 25000|1767225600 and then
// 25000|1767225601.
TEST_F(SecurePrefsTest, TheSameValueWrittenASecondLaterHasAnotherCipherText) {
  WallClock::SetOverride(1767225600);
  SecurePrefs::SetInt("uang_pemain", 25000);
  const std::string first = PlayerPrefs::GetString(Name("uang_pemain"));
  WallClock::SetOverride(1767225601);
  SecurePrefs::SetInt("uang_pemain", 25000);
  const std::string second = PlayerPrefs::GetString(Name("uang_pemain"));
  EXPECT_NE(first, second);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 25000);
}

TEST_F(SecurePrefsTest, AnEditedOrCopiedEntryIsRejectedAsTampering) {
  SecurePrefs::SetInt("uang_pemain", 100);
  SecurePrefs::SetInt("jumlah_buah", 999999);
  std::string cipher = PlayerPrefs::GetString(Name("uang_pemain"));
  // Picks a character that surely differs from the present one yet still belongs to the Base64
  // alphabet, so the rejection has to come from the tag and not from decoding.
  cipher[3] = cipher[3] == 'A' ? 'B' : 'A';
  PlayerPrefs::SetString(Name("uang_pemain"), cipher);
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), -1);
  EXPECT_TRUE(
      log().Has(LogLevel::Warning,
                "[SecurePrefs] \xE2\x9A\xA0\xEF\xB8\x8F MANIPULASI TERDETEKSI pada key 'uang_pemain'! Data ditolak."));

  // A valid pair moved under another key's names does not authenticate there.
  PlayerPrefs::SetString(Name("uang_pemain"), PlayerPrefs::GetString(Name("jumlah_buah")));
  // Text and tag move together and still fit each other; what no longer fits is the key, which the
  // tag covers along with the text.
  PlayerPrefs::SetString(Name("uang_pemain") + "_mac", PlayerPrefs::GetString(Name("jumlah_buah") + "_mac"));
  // Drops the warning of the first read, so that the count of one belongs to the second.
  log().Clear();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", -1), -1);
  EXPECT_EQ(log().CountPart("MANIPULASI TERDETEKSI pada key 'uang_pemain'"), 1);
}

// Half a pair counts as no entry at all, unlike a tag that is present but does not match.
TEST_F(SecurePrefsTest, ADeletedTagReadsAsAbsentWithoutALog) {
  SecurePrefs::SetInt("uang_pemain", 100);
  PlayerPrefs::DeleteKey(Name("uang_pemain") + "_mac");
  log().Clear();
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", 1), 1);
  EXPECT_TRUE(log().entries().empty());
}

// With known secrets the test can build entries itself, exactly as the stored format says.
class SecurePrefsFormatTest : public SecurePrefsTest {
 protected:
  // The lengths matter: 32 bytes for an AES-256 key, 16 for one AES block and 46 for the MAC key.
  // A MAC key of the wrong form is ignored for the built-in one, and the names and tags built here
  // would then no longer match.
  const std::string cipherKey = "0123456789abcdef0123456789abcdef";
  const std::string iv = "fedcba9876543210";
  const std::string macKey = "mac-key-of-exactly-forty-six-characters-000000";
  const std::string salt = "zz_";

  // The secrets are set before the test body makes its first SecurePrefs call, so each entry of
  // the test is named, encrypted and tagged with them.
  SecurePrefsFormatTest() {
    auto& settings = rt().System<SettingsStore>();
    settings.Set("securePrefs.cipherKey", cipherKey);
    settings.Set("securePrefs.iv", iv);
    settings.Set("securePrefs.macKey", macKey);
    settings.Set("securePrefs.keySalt", salt);
  }
  // The first 12 bytes of the digest give the 24 hex digits of the name. The MAC key is part of
  // the hash, so changing it also changes where entries are looked for.
  std::string EntryName(const std::string& key) {
    const auto digest = Crypto::Sha256(Crypto::ToBytes(salt + key + macKey));
    return Crypto::ToHexLower(digest.data(), 12);
  }
  // Covers the clear key, not the stored name, followed by the Base64 text.
  std::string Tag(const std::string& key, const std::string& text) {
    return Crypto::ToHexLower(Crypto::HmacSha256(Crypto::ToBytes(macKey), Crypto::ToBytes(key + text)));
  }
  // Stores a matching tag, so a read gets past the tag check and reaches the later stage a test is
  // after.
  void WriteRaw(const std::string& key, const std::string& text) {
    PlayerPrefs::SetString(EntryName(key), text);
    PlayerPrefs::SetString(EntryName(key) + "_mac", Tag(key, text));
  }
  std::string Encrypt(const std::string& payload) {
    return Crypto::Base64Encode(
        *Crypto::AesCbcEncrypt(Crypto::ToBytes(cipherKey), Crypto::ToBytes(iv), Crypto::ToBytes(payload)));
  }
};

TEST_F(SecurePrefsFormatTest, EntriesAreBuiltAsTheStoredFormatSays) {
  ASSERT_EQ(macKey.size(), 46u);
  WallClock::SetOverride(1767225600);
  SecurePrefs::SetInt("uang_pemain", 25000);
  EXPECT_EQ(SecurePrefs::ObfuscateKey("uang_pemain"), EntryName("uang_pemain"));
  const std::string stored = PlayerPrefs::GetString(EntryName("uang_pemain"));
  EXPECT_EQ(stored, Encrypt("25000|1767225600"));
  EXPECT_EQ(PlayerPrefs::GetString(EntryName("uang_pemain") + "_mac"), Tag("uang_pemain", stored));
  // The last bar separates the time, so the value here is "x|y". The key holds a bar as well,
  // which does no harm since it is only hashed.
  WriteRaw("a|b", Encrypt("x|y|1767225600"));
  EXPECT_TRUE(SecurePrefs::HasKey("a|b"));  // a value text may itself hold "|"
}

TEST_F(SecurePrefsFormatTest, EachRejectedReadLogsItsOwnWarningAndGivesTheDefault) {
  struct Case {
    std::string text;
    std::string warning;
  };
  const std::string w = "[SecurePrefs] \xE2\x9A\xA0\xEF\xB8\x8F ";
  // The rows follow the stages of a read: two texts that do not decrypt, a payload without a bar,
  // a time that is not a number, and a sound payload whose value is not a whole number.
  const Case cases[] = {
      {"AAAAAAAAAAAAAAAAAAAAAA==", w + "Dekripsi gagal pada key 'k'! Data mungkin dirusak."},
      {"not base64!", w + "Dekripsi gagal pada key 'k'! Data mungkin dirusak."},
      {Encrypt("12345"), w + "Payload tidak valid atau data basi pada key 'k'."},
      {Encrypt("12345|soon"), w + "Payload tidak valid atau data basi pada key 'k'."},
      {Encrypt("1.500000|1767225600"), "[SecurePrefs] Parse int gagal untuk key 'k'."},
  };
  for (const Case& c : cases) {
    // Without this, the second row could pass on the warning left by the first, which has the same
    // text.
    log().Clear();
    WriteRaw("k", c.text);
    EXPECT_EQ(SecurePrefs::GetInt("k", -7), -7) << c.text;
    EXPECT_TRUE(log().Has(LogLevel::Warning, c.warning)) << c.text;
  }
  WriteRaw("k", Encrypt("bukan angka|1767225600"));
  EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("k", 4.0f), 4.0f);
  EXPECT_TRUE(log().Contains("[SecurePrefs] Parse float gagal untuk key 'k'."));
}

// 0.1f is slightly more than 0.1, rounds to 0.100000 and parses back to the same float. The
// decimal sign must be a point on each device, or a file written under one locale would not read
// under another.
TEST_F(SecurePrefsFormatTest, FloatsAreStoredWithSixDecimalsInvariant) {
  WallClock::SetOverride(1767225600);
  SecurePrefs::SetFloat("stamina_pemain", 0.1f);
  EXPECT_EQ(PlayerPrefs::GetString(EntryName("stamina_pemain")), Encrypt("0.100000|1767225600"));
  EXPECT_FLOAT_EQ(SecurePrefs::GetFloat("stamina_pemain"), 0.1f);
  SecurePrefs::SetFloat("x", 0.0f);
  EXPECT_EQ(PlayerPrefs::GetString(EntryName("x")), Encrypt("0.000000|1767225600"));
}

// Encryption has to succeed before either entry is replaced; otherwise the old value would be gone
// or left with a tag that does not fit it.
TEST_F(SecurePrefsTest, AFailedEncryptionKeepsThePreviousValue) {
  SecurePrefs::SetInt("uang_pemain", 80000);
  SecurePrefs::FailNextEncryptionForTesting("cipher unavailable");
  SecurePrefs::SetInt("uang_pemain", 1);
  EXPECT_TRUE(log().Has(LogLevel::Error, "[SecurePrefs] Enkripsi gagal: cipher unavailable"));
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 80000);
}

TEST_F(SecurePrefsTest, DeleteRemovesBothEntriesAndDeletingNothingIsHarmless) {
  SecurePrefs::SetInt("uang_pemain", 10);
  SecurePrefs::DeleteKey("uang_pemain");
  SecurePrefs::DeleteKey("never_written");
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain", 3), 3);
  // The deletion too reaches the file only with Save.
  SecurePrefs::Save();
  EXPECT_TRUE(StoreFileEntries().empty());
}

// Writing and reading both fall back to the same built-in key, so the value still reads back. The
// warning names the setting but must not quote its content.
TEST_F(SecurePrefsTest, ASecretSettingOfTheWrongFormIsIgnoredWithoutShowingIt) {
  rt().System<SettingsStore>().Set("securePrefs.macKey", "too-short-secret");
  SecurePrefs::SetInt("uang_pemain", 10);
  EXPECT_TRUE(
      log().Contains("[SecurePrefs] Setting securePrefs.macKey has the wrong form; the built-in value is used."));
  EXPECT_FALSE(log().ContainsPart("too-short-secret"));
  EXPECT_EQ(SecurePrefs::GetInt("uang_pemain"), 10);
}

}  // namespace
