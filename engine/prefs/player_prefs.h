#pragma once
// The key-value preference store: int, float and string entries kept in memory and written to
// an SQLite file only by an explicit flush (Save), one transaction per flush. What was not
// flushed is lost if the process dies, as on the platform.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

struct sqlite3;

namespace engine {

class PlayerPrefsStore {
 public:
  explicit PlayerPrefsStore(std::filesystem::path file);
  ~PlayerPrefsStore();
  PlayerPrefsStore(const PlayerPrefsStore&) = delete;
  PlayerPrefsStore& operator=(const PlayerPrefsStore&) = delete;

  void SetInt(std::string_view key, std::int32_t value);
  void SetFloat(std::string_view key, float value);
  void SetString(std::string_view key, std::string_view value);
  // A read of another type than the entry holds gives the default.
  std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
  float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
  std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;
  bool HasKey(std::string_view key) const;
  void DeleteKey(std::string_view key);
  void DeleteAll();
  // Writes every change since the last flush in one transaction. False when the file could not
  // be written (the changes stay pending for the next flush).
  bool Save();

  const std::filesystem::path& file() const { return file_; }
  std::size_t size() const { return entries_.size(); }

 private:
  using Value = std::variant<std::int32_t, float, std::string>;
  void Load();
  bool OpenDatabase();
  void MoveAsideDamagedFile(const std::string& why);

  std::filesystem::path file_;
  sqlite3* db_ = nullptr;
  std::map<std::string, Value, std::less<>> entries_;
  std::map<std::string, std::optional<Value>, std::less<>> dirty_;  // nullopt = deleted
  bool clearAll_ = false;
};

// The live runtime's store, as game code reaches it.
namespace PlayerPrefs {
void SetInt(std::string_view key, std::int32_t value);
void SetFloat(std::string_view key, float value);
void SetString(std::string_view key, std::string_view value);
std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0);
float GetFloat(std::string_view key, float defaultValue = 0.0f);
std::string GetString(std::string_view key, std::string_view defaultValue = {});
bool HasKey(std::string_view key);
void DeleteKey(std::string_view key);
void DeleteAll();
void Save();
}  // namespace PlayerPrefs

}  // namespace engine
