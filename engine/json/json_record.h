#pragma once
// Plain records to and from JSON, keys in declaration order. A record lists its members once:
//
//   struct FruitSaveData {
//     int fruitIndex = 0;
//     bool isActive = false;
//     template <class V> void Visit(V& v) { v("fruitIndex", fruitIndex); v("isActive", isActive); }
//   };
//
// Reading is lenient: a missing key or a value of the wrong type keeps the member's default,
// unknown keys are ignored. A std::optional member tells a value that is there from one that
// is not: it is set only when the key holds a value of its kind, and written only when set. Floats are written in their shortest exact form ("0.1", "2.7").
// Text is read into an object sorted by key, since a reader looks keys up and never needs their
// order: a text with tens of thousands of keys then parses in n log n, not n squared.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine::json {

using Json = nlohmann::ordered_json;      // written: keys in declaration order
using LookupJson = nlohmann::json;        // read: keys looked up, their order not kept

template <class T>
Json ToJson(const T& value);
template <class J, class T>
void FromJson(const J& j, T& value);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether a JSON value is of the kind a member of type T reads.
template <class T, class J>
bool HoldsKindOf(const J& j) {
  if constexpr (std::is_same_v<T, bool>) {
    return j.is_boolean();
  } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
    return j.is_number();
  } else if constexpr (std::is_same_v<T, std::string>) {
    return j.is_string();
  } else if constexpr (requires(T t) {
                         typename T::value_type;
                         t.begin();
                       }) {
    return j.is_array();
  } else {
    return j.is_object();
  }
}

inline double ShortestFloatAsDouble(float f) {
  if (!std::isfinite(f)) return static_cast<double>(f);
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, f);
  *r.ptr = '\0';
  return std::strtod(buf, nullptr);
}

struct Writer {
  Json& out;
  template <class T>
  void operator()(const char* name, const T& value) {
    if constexpr (IsOptional<T>::value) {
      if (value) out[name] = ToJson(*value);
    } else {
      out[name] = ToJson(value);
    }
  }
};

template <class J>
struct Reader {
  const J& in;
  template <class T>
  void operator()(const char* name, T& value) {
    const auto it = in.find(name);
    if (it != in.end()) FromJson(*it, value);
  }
};

template <class J, class I>
void ReadInteger(const J& j, I& value) {
  if (j.is_number_integer() || j.is_number_unsigned()) {
    if (j.is_number_unsigned()) {
      const auto u = j.template get<std::uint64_t>();
      value = u > static_cast<std::uint64_t>(std::numeric_limits<I>::max()) ? std::numeric_limits<I>::max()
                                                                            : static_cast<I>(u);
    } else {
      const auto s = j.template get<std::int64_t>();
      if (s < static_cast<std::int64_t>(std::numeric_limits<I>::min())) {
        value = std::numeric_limits<I>::min();
      } else if (std::is_signed_v<I> && s > static_cast<std::int64_t>(std::numeric_limits<I>::max())) {
        value = std::numeric_limits<I>::max();
      } else {
        value = static_cast<I>(s);
      }
    }
  } else if (j.is_number_float()) {
    const double d = j.template get<double>();
    if (!std::isfinite(d)) return;
    if (d <= static_cast<double>(std::numeric_limits<I>::min())) {
      value = std::numeric_limits<I>::min();
    } else if (d >= static_cast<double>(std::numeric_limits<I>::max())) {
      value = std::numeric_limits<I>::max();
    } else {
      value = static_cast<I>(d);
    }
  }
}

}  // namespace detail

template <class T>
Json ToJson(const T& value) {
  if constexpr (detail::IsOptional<T>::value) {
    return value ? ToJson(*value) : Json(nullptr);
  } else if constexpr (std::is_same_v<T, bool>) {
    return Json(value);
  } else if constexpr (std::is_enum_v<T>) {
    return Json(static_cast<std::int64_t>(value));
  } else if constexpr (std::is_integral_v<T>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, float>) {
    return Json(detail::ShortestFloatAsDouble(value));
  } else if constexpr (std::is_same_v<T, double>) {
    return Json(value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Json(value);
  } else if constexpr (requires {
                         typename T::value_type;
                         value.begin();
                         value.end();
                       }) {
    Json arr = Json::array();
    for (const auto& item : value) arr.push_back(ToJson(item));
    return arr;
  } else {
    Json obj = Json::object();
    detail::Writer w{obj};
    const_cast<T&>(value).Visit(w);
    return obj;
  }
}

template <class J, class T>
void FromJson(const J& j, T& value) {
  if constexpr (detail::IsOptional<T>::value) {
    using Held = typename T::value_type;
    if (!detail::HoldsKindOf<Held>(j)) {
      value.reset();
      return;
    }
    Held held{};
    FromJson(j, held);
    value = std::move(held);
  } else if constexpr (std::is_same_v<T, bool>) {
    if (j.is_boolean()) value = j.template get<bool>();
  } else if constexpr (std::is_enum_v<T>) {
    std::int64_t raw = static_cast<std::int64_t>(value);
    detail::ReadInteger(j, raw);
    value = static_cast<T>(raw);
  } else if constexpr (std::is_integral_v<T>) {
    detail::ReadInteger(j, value);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (j.is_number()) value = static_cast<T>(j.template get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (j.is_string()) value = j.template get<std::string>();
  } else if constexpr (requires {
                         typename T::value_type;
                         value.begin();
                         value.end();
                         value.clear();
                       }) {
    if (!j.is_array()) return;
    value.clear();
    for (const auto& item : j) {
      typename T::value_type element{};
      FromJson(item, element);
      value.push_back(std::move(element));
    }
  } else {
    if (!j.is_object()) return;
    detail::Reader<J> r{j};
    value.Visit(r);
  }
}

// Pretty printing indents by four spaces.
template <class T>
std::string ToJsonText(const T& record, bool pretty) {
  return ToJson(record).dump(pretty ? 4 : -1, ' ', false, Json::error_handler_t::replace);
}

// False when the text is not JSON or not an object; `out` is then left as it was.
template <class T>
bool FromJsonText(std::string_view text, T& out) {
  const LookupJson j = LookupJson::parse(text.begin(), text.end(), nullptr, false, true);
  if (j.is_discarded() || !j.is_object()) return false;
  T fresh{};
  FromJson(j, fresh);
  out = std::move(fresh);
  return true;
}

}  // namespace engine::json
