#pragma once
// Settings with built-in defaults that an installation may override: from the environment
// (PALMGROVE_ + the key in upper case, dots as underscores) or from "settings.json" in the
// data folder (a flat object of text values, at most 1 MiB). The environment wins over the file.
// What is ignored (a value that is not text, a number out of range) is warned about by its key.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/runtime.h"

namespace engine {

class SettingsStore : public RuntimeSystem {
 public:
  explicit SettingsStore(Runtime& runtime);
  std::optional<std::string> Get(std::string_view key) const;
  std::string GetOr(std::string_view key, std::string_view fallback) const;
  // A number from `min` to `max`; none when absent, and none with a warning naming the key when
  // the text is not such a number.
  std::optional<double> GetNumber(std::string_view key, double min, double max) const;
  static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
  // Tests and the command line set values directly.
  void Set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }
  static std::string EnvironmentName(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

namespace Settings {
std::optional<std::string> Get(std::string_view key);
std::string GetOr(std::string_view key, std::string_view fallback);
std::optional<double> GetNumber(std::string_view key, double min, double max);
}  // namespace Settings

}  // namespace engine
