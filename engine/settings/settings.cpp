/*
 * Loads the overrides once, when the store is built, and answers lookups from them afterwards. A
 * file that is absent, too large, unreadable or malformed ends the loading early and leaves the
 * map empty. Lookups funnel through Get, which asks the environment on each call and then the map;
 * GetOr adds a fallback, GetNumber a strict parse and a range check. The free functions forward to
 * the store of the current runtime, so they need one to exist.
 */
#include "engine/settings/settings.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "engine/files/files.h"
#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/text/format.h"

namespace engine {

namespace {
// Names the first few keys dropped and counts the rest, so that a huge file cannot flood the log.
constexpr int kNamedDrops = 10;
}  // namespace

SettingsStore::SettingsStore(Runtime& runtime) {
  const auto file = runtime.dataDir() / "settings.json";
  if (!Files::Exists(file)) return;
  // The size is checked before the text is read into memory. A file of exactly 1048576 bytes still
  // passes; when no size can be had, the read below decides.
  if (const auto size = Files::Size(file); size && *size > kMaxFileBytes) {
    Log::Warning("[Settings] settings.json has " + std::to_string(*size) + " bytes, more than the " +
                 std::to_string(kMaxFileBytes) + " allowed; it is ignored and the built-in settings are used");
    return;
  }
  const auto text = Files::ReadAllText(file);
  if (!text) return;
  // Looked up by key, so parsed without keeping the order of the keys.
  const auto j = json::LookupJson::parse(text->begin(), text->end(), nullptr, false, true);
  // Parsing runs with exceptions off, so a syntax error arrives here as a discarded value.
  if (j.is_discarded() || !j.is_object()) {
    Log::Warning("[Settings] settings.json is not a JSON object; using the built-in settings");
    return;
  }
  int dropped = 0;
  for (const auto& [key, value] : j.items()) {
    if (value.is_string()) {
      values_[key] = value.get<std::string>();
    } else if (++dropped <= kNamedDrops) {
      Log::Warning("[Settings] settings.json: '" + key + "' is not a text value (write it in quotes); ignored");
    }
  }
  // With 13 dropped values, ten are named above and this line reports 3.
  if (dropped > kNamedDrops) {
    Log::Warning("[Settings] settings.json: " + std::to_string(dropped - kNamedDrops) +
                 " more values that are not text were ignored");
  }
}

// Turns "audio.volume" into PALMGROVE_AUDIO_VOLUME. The cast to unsigned char is needed because
// toupper is undefined for negative char values.
std::string SettingsStore::EnvironmentName(std::string_view key) {
  std::string name = "PALMGROVE_";
  for (char c : key) name += c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

std::optional<std::string> SettingsStore::Get(std::string_view key) const {
  // A variable set to an empty text still counts as set and hides the stored value.
  if (const char* env = std::getenv(EnvironmentName(key).c_str())) return std::string(env);
  const auto it = values_.find(key);
  if (it != values_.end()) return it->second;
  return std::nullopt;
}

std::string SettingsStore::GetOr(std::string_view key, std::string_view fallback) const {
  auto v = Get(key);
  return v ? *v : std::string(fallback);
}

std::optional<double> SettingsStore::GetNumber(std::string_view key, double min, double max) const {
  const auto text = Get(key);
  if (!text) return std::nullopt;
  double value = 0;
  const char* begin = text->data();
  const char* end = begin + text->size();
  const auto [p, ec] = std::from_chars(begin, end, value);
  // The whole text must be used up, so "5px" and "5 " fail. from_chars also accepts "inf", which
  // isfinite turns away.
  if (ec == std::errc() && p == end && std::isfinite(value) && value >= min && value <= max) return value;
  Log::Warning("[Settings] Setting '" + std::string(key) + "' must be a number from " + FormatInvariant("{0}", min) +
               " to " + FormatInvariant("{0}", max) + ", not '" + *text + "'; it is ignored");
  return std::nullopt;
}

namespace Settings {
std::optional<std::string> Get(std::string_view key) { return Runtime::Current().System<SettingsStore>().Get(key); }
std::string GetOr(std::string_view key, std::string_view fallback) {
  return Runtime::Current().System<SettingsStore>().GetOr(key, fallback);
}
std::optional<double> GetNumber(std::string_view key, double min, double max) {
  return Runtime::Current().System<SettingsStore>().GetNumber(key, min, max);
}
}  // namespace Settings

}  // namespace engine
