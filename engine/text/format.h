#pragma once
// Composite formatting of the game's texts: "{0}", "{1:N0}", "{0:F1}", "{0:P0}", "{0:00}",
// "{0,5}", "{0:yyyy-MM-dd HH:mm:ss}", with "{{" and "}}" for braces. Numbers follow the
// Indonesian convention ("Rp 25.000", "7,5"); the invariant forms are for stored values.

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

#include "engine/text/clock.h"

namespace engine {

struct NumberCulture {
  char groupSeparator;
  char decimalSeparator;
  static const NumberCulture& Indonesian();
  static const NumberCulture& Invariant();
};

class FormatArg {
 public:
  template <class T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>, int> = 0>
  FormatArg(T v) {  // NOLINT
    if constexpr (std::is_signed_v<T>) {
      value_ = static_cast<std::int64_t>(v);
    } else {
      value_ = static_cast<std::uint64_t>(v);
    }
  }
  template <class T, std::enable_if_t<std::is_enum_v<T>, int> = 0>
  FormatArg(T v) : value_(static_cast<std::int64_t>(v)) {}       // NOLINT
  FormatArg(bool v) : value_(v) {}                               // NOLINT
  FormatArg(float v) : value_(Float{v}) {}                       // NOLINT
  FormatArg(double v) : value_(v) {}                             // NOLINT
  FormatArg(const char* v) : value_(std::string(v ? v : "")) {}  // NOLINT
  FormatArg(std::string v) : value_(std::move(v)) {}             // NOLINT
  FormatArg(std::string_view v) : value_(std::string(v)) {}      // NOLINT
  FormatArg(const LocalDateTime& v) : value_(v) {}               // NOLINT

  std::string ToString(std::string_view specifier, const NumberCulture& culture) const;

 private:
  struct Float {
    float v;
  };
  std::variant<std::int64_t, std::uint64_t, bool, Float, double, std::string, LocalDateTime> value_;
};

// Formats with the Indonesian convention.
template <class... Args>
std::string Format(std::string_view pattern, const Args&... args);
// Formats with the invariant convention ("1.500000", "25,000").
template <class... Args>
std::string FormatInvariant(std::string_view pattern, const Args&... args);

std::string FormatWith(const NumberCulture& culture, std::string_view pattern, const FormatArg* args,
                       std::size_t count);

// A single value with a format specifier, e.g. ToText(1.5f, "F6", Invariant) == "1.500000".
std::string ToText(const FormatArg& value, std::string_view specifier = {},
                   const NumberCulture& culture = NumberCulture::Indonesian());

// Parsing of stored texts in the invariant convention. Integer: optional surrounding white
// space and one leading sign, then digits only. Float: also a decimal point and an exponent.
bool TryParseInt32(std::string_view text, std::int32_t& out);
bool TryParseInt64(std::string_view text, std::int64_t& out);
bool TryParseFloat(std::string_view text, float& out);
bool TryParseDouble(std::string_view text, double& out);

template <class... Args>
std::string Format(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatWith(NumberCulture::Indonesian(), pattern, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatWith(NumberCulture::Indonesian(), pattern, list, sizeof...(Args));
  }
}

template <class... Args>
std::string FormatInvariant(std::string_view pattern, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatWith(NumberCulture::Invariant(), pattern, nullptr, 0);
  } else {
    const FormatArg list[] = {FormatArg(args)...};
    return FormatWith(NumberCulture::Invariant(), pattern, list, sizeof...(Args));
  }
}

}  // namespace engine
