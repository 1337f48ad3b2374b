/*
 * Converts a dialog value of one kind into the kind the caller asks for. Each conversion hands a
 * local set of overloads to std::visit, so the variant's current alternative picks the branch. The
 * numeric branches saturate or round where a plain cast would be undefined, and the text branches
 * fall back to zero when parsing fails. No state is kept between calls.
 */
#include "game/dialog/dialog_types.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/text/format.h"

namespace palmgrove::Quillmoor {

namespace {

// The lambda takes unsigned char because std::tolower is undefined for negative values, which
// bytes outside ASCII can be as plain char.
std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::string_view Trim(std::string_view s) {
  const auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Rounds half to even, as the platform's integer conversion of a float does, and saturates.
std::int32_t RoundToInt(float value) {
  // NaN compares false with both limits below, so without this test it would reach the cast, which
  // is undefined for it.
  if (std::isnan(value)) return 0;
  // A double holds every 32-bit integer exactly, so the limit tests compare true values. In the
  // default rounding mode 2.5 gives 2 and 3.5 gives 4.
  const double rounded = std::nearbyint(static_cast<double>(value));
  if (rounded <= static_cast<double>(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (rounded >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::string BoolText(bool value) { return value ? "True" : "False"; }

std::string FloatText(float value) { return engine::ToText(value); }

bool ToBool(const DialogValue& value) {
  struct {
    bool operator()(bool v) const { return v; }
    bool operator()(std::int32_t v) const { return v != 0; }
    bool operator()(float v) const { return v != 0.0f; }
    // Case and outer white space don't matter, so " TRUE " is true; the text "1" is false,
    // although the integer 1 is true.
    bool operator()(const std::string& v) const { return Lower(Trim(v)) == "true"; }
  } visit;
  return std::visit(visit, value);
}

std::int32_t ToInt(const DialogValue& value) {
  struct {
    std::int32_t operator()(bool v) const { return v ? 1 : 0; }
    std::int32_t operator()(std::int32_t v) const { return v; }
    std::int32_t operator()(float v) const { return RoundToInt(v); }
    std::int32_t operator()(const std::string& v) const {
      std::int32_t out = 0;
      return engine::TryParseInt32(v, out) ? out : 0;
    }
  } visit;
  return std::visit(visit, value);
}

float ToFloat(const DialogValue& value) {
  struct {
    float operator()(bool v) const { return v ? 1.0f : 0.0f; }
    // Above 16777216 a float can't hold every integer: 16777217 becomes 16777216.
    float operator()(std::int32_t v) const { return static_cast<float>(v); }
    float operator()(float v) const { return v; }
    float operator()(const std::string& v) const {
      // The invariant form, or the form a float's own text has ("2,5").
      float out = 0;
      if (engine::TryParseFloat(v, out)) return out;
      std::string dotted = v;
      std::replace(dotted.begin(), dotted.end(), ',', '.');
      // Exactly one comma may stand for the decimal point: "2,5" is retried as "2.5", while
      // "1,2,3" gives 0 at this step.
      return std::count(v.begin(), v.end(), ',') == 1 && engine::TryParseFloat(dotted, out) ? out : 0.0f;
    }
  } visit;
  return std::visit(visit, value);
}

std::string ToText(const DialogValue& value) {
  struct {
    std::string operator()(bool v) const { return BoolText(v); }
    std::string operator()(std::int32_t v) const { return std::to_string(v); }
    std::string operator()(float v) const { return FloatText(v); }
    std::string operator()(const std::string& v) const { return v; }
  } visit;
  return std::visit(visit, value);
}

}  // namespace palmgrove::Quillmoor
