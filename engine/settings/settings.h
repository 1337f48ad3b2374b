#pragma once
// Settings with built-in defaults that an installation may override: from the environment
// (PALMGROVE_ + the key in upper case, dots as underscores) or from "settings.json" in the
// data folder (a flat object of text values). The environment wins over the file.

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
  // Tests and the command line set values directly.
  void Set(std::string_view key, std::string value) { values_[std::string(key)] = std::move(value); }
  static std::string EnvironmentName(std::string_view key);

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

namespace Settings {
std::optional<std::string> Get(std::string_view key);
std::string GetOr(std::string_view key, std::string_view fallback);
}  // namespace Settings

}  // namespace engine
