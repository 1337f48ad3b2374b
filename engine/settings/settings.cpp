#include "engine/settings/settings.h"

#include <cctype>
#include <cstdlib>

#include "engine/files/files.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"

namespace engine {

SettingsStore::SettingsStore(Runtime& runtime) {
  const auto file = runtime.dataDir() / "settings.json";
  if (!Files::Exists(file)) return;
  const auto text = Files::ReadAllText(file);
  if (!text) return;
  const auto j = json::Json::parse(text->begin(), text->end(), nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("[Settings] settings.json is not a JSON object; using the built-in settings");
    return;
  }
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) values_[key] = value.get<std::string>();
  }
}

std::string SettingsStore::EnvironmentName(std::string_view key) {
  std::string name = "PALMGROVE_";
  for (char c : key) name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  const auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  return std::nullopt;
}

std::string SettingsStore::GetOr(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

namespace Settings {
std::optional<std::string> Get(std::string_view key) { return Runtime::Current().System<SettingsStore>().Get(key); }
std::string GetOr(std::string_view key, std::string_view fallback) {
  return Runtime::Current().System<SettingsStore>().GetOr(key, fallback);
}
}  // namespace Settings

}  // namespace engine
