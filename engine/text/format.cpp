/*
 * Expands placeholders in text patterns and parses stored numbers back. FormatWith cuts each
 * placeholder into index, width and specifier, and FormatArg::ToString sends the value to the
 * formatter for its type. Number formatters first build plain digits with a '.' and no sign;
 * Localise then adds grouping, the culture's decimal separator and the minus. The parsers are
 * separate from this path: they ignore cultures and write their result only on success.
 */
#include "engine/text/format.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "engine/text/trim.h"

namespace engine {

const NumberCulture& NumberCulture::Indonesian() {
  static const NumberCulture culture{'.', ','};
  return culture;
}

const NumberCulture& NumberCulture::Invariant() {
  static const NumberCulture culture{',', '.'};
  return culture;
}

namespace {

// A parsed specifier. `custom` is a view into the caller's specifier text, so this must not
// outlive that text.
struct NumberFormat {
  char kind = 0;       // 'G', 'N', 'F', 'D', 'P', 'X', 'x', or 'C' for a custom pattern
  int precision = -1;  // digits after the letter, -1 when none
  std::string_view custom;
};

// Splits "N0" into kind 'N' and precision 0. A known letter with at most two digits is a standard
// format, which caps the precision at 99; anything else, such as "0.00", is taken whole as a
// custom pattern.
NumberFormat ParseSpecifier(std::string_view specifier) {
  NumberFormat s;
  if (specifier.empty()) {
    s.kind = 'G';
    return s;
  }
  const char c = specifier[0];
  const char upper = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  bool digitsOnly = specifier.size() <= 3;
  for (std::size_t i = 1; i < specifier.size(); ++i)
    digitsOnly = digitsOnly && specifier[i] >= '0' && specifier[i] <= '9';
  if (digitsOnly && (upper == 'G' || upper == 'N' || upper == 'F' || upper == 'D' || upper == 'P' || upper == 'X')) {
    // Letter case is dropped except for hex, where it picks the case of the printed digits.
    s.kind = upper == 'X' ? c : upper;
    if (specifier.size() > 1) s.precision = std::atoi(std::string(specifier.substr(1)).c_str());
    return s;
  }
  s.kind = 'C';
  s.custom = specifier;
  return s;
}

// The magnitude of v with `decimals` digits after a '.', rounded half away from zero.
std::string FixedMagnitude(double v, int decimals) {
  v = std::fabs(v);
  // Twenty digits beyond those wanted are produced, so that the rounding is decided here and not
  // by to_chars, which breaks exact ties differently. The 320 leaves room for the 309 integer
  // digits of the largest double and the point.
  const int extra = 20;
  std::string buf(static_cast<std::size_t>(320 + decimals + extra), '\0');
  const auto r = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals + extra);
  buf.resize(static_cast<std::size_t>(r.ptr - buf.data()));
  const std::size_t point = buf.find('.');
  std::string intPart = buf.substr(0, point);
  std::string frac = point == std::string::npos ? std::string() : buf.substr(point + 1);
  frac.resize(static_cast<std::size_t>(decimals + extra), '0');
  std::string digits = intPart + frac.substr(0, static_cast<std::size_t>(decimals));
  // Rounds on the first digit left out, working on the integer and fraction digits joined
  // together. For 0.125 with 2 decimals, "012" is followed by '5' and becomes "013", giving 0.13.
  if (frac[static_cast<std::size_t>(decimals)] >= '5') {
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0) {
      if (digits[static_cast<std::size_t>(i)] == '9') {
        digits[static_cast<std::size_t>(i)] = '0';
        --i;
      } else {
        ++digits[static_cast<std::size_t>(i)];
        break;
      }
    }
    // The carry ran past the first digit: 9.99 with 1 decimal goes from "99" to "00" and then
    // "100". The point is placed by counting from the right, which gives 10.0.
    if (i < 0) digits = "1" + digits;
  }
  const std::size_t intLen = digits.size() - static_cast<std::size_t>(decimals);
  std::string out = digits.substr(0, intLen);
  if (out.empty()) out = "0";
  if (decimals > 0) out += "." + digits.substr(intLen);
  return out;
}

bool AllZero(const std::string& s) {
  for (char c : s) {
    if (c >= '1' && c <= '9') return false;
  }
  return true;
}

// Places a separator wherever a multiple of three digits is still to come: "25000" has three left
// after the 5, giving "25.000" with '.' as separator.
std::string Group(const std::string& intDigits, char separator) {
  std::string out;
  const int n = static_cast<int>(intDigits.size());
  for (int i = 0; i < n; ++i) {
    out += intDigits[static_cast<std::size_t>(i)];
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

// Applies culture separators (and optional grouping) to "123.45"-style magnitude text.
std::string Localise(const std::string& magnitude, bool negative, bool group, const NumberCulture& culture) {
  const std::size_t point = magnitude.find('.');
  std::string intPart = magnitude.substr(0, point);
  std::string out = group ? Group(intPart, culture.groupSeparator) : intPart;
  if (point != std::string::npos) out += culture.decimalSeparator + magnitude.substr(point + 1);
  // A negative number that rounded to nothing loses its minus, so -0.3 without decimals prints
  // "0", not "-0".
  if (negative && !AllZero(magnitude)) out = "-" + out;
  return out;
}

// Formats by a custom pattern. Before the point, zeros set the least number of digits and a comma
// anywhere turns grouping on; after it, '0' is a digit that must show and '#' one that may. Other
// characters in the pattern are not printed.
std::string FormatCustom(double v, std::string_view pattern, const NumberCulture& culture) {
  const std::size_t point = pattern.find('.');
  const std::string_view intPattern = pattern.substr(0, point);
  const std::string_view fracPattern = point == std::string_view::npos ? std::string_view() : pattern.substr(point + 1);
  int minInt = 0, required = 0, optional = 0;
  bool group = false;
  for (char c : intPattern) {
    if (c == '0') ++minInt;
    if (c == ',') group = true;
  }
  for (char c : fracPattern) {
    if (c == '0') ++required;
    if (c == '#') ++optional;
  }
  const int decimals = required + optional;
  std::string magnitude = FixedMagnitude(v, decimals);
  std::size_t dot = magnitude.find('.');
  std::string intPart = magnitude.substr(0, dot);
  // The number is rounded to all the places the pattern allows, then optional trailing zeros go:
  // 2.5 under "0.0#" becomes "2.50" and then "2.5", keeping the one required digit.
  std::string frac = dot == std::string::npos ? std::string() : magnitude.substr(dot + 1);
  while (static_cast<int>(frac.size()) > required && !frac.empty() && frac.back() == '0') frac.pop_back();
  if (intPart == "0" && minInt == 0) intPart.clear();
  if (static_cast<int>(intPart.size()) < minInt)
    intPart = std::string(static_cast<std::size_t>(minInt) - intPart.size(), '0') + intPart;
  // An empty integer part is stood in for by "0" while Localise runs, and the zero is taken out
  // again below.
  std::string joined = intPart.empty() ? "0" : intPart;
  if (!frac.empty()) joined += "." + frac;
  std::string out = Localise(joined, v < 0, group, culture);
  // For 0.5 under "#.##", "0,5" becomes ",5"; searching for the zero also handles a leading minus.
  // Plain zero has just one character here and stays "0".
  if (intPart.empty() && out.size() > 1) {
    // "#.##" style patterns print no leading zero.
    const std::size_t zeroAt = out.find('0');
    if (zeroAt != std::string::npos && zeroAt + 1 < out.size() && out[zeroAt + 1] == culture.decimalSeparator) {
      out.erase(zeroAt, 1);
    }
  }
  return out;
}

std::string ShortestFloat(double v, bool single, const NumberCulture& culture) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "\xE2\x88\x9E" : "-\xE2\x88\x9E";
  char buf[64];
  // A float is narrowed back before printing, so that 0.1f gives "0.1" and not the longer digits
  // of its value as a double. The shortest form of either type fits well within the buffer.
  const auto r =
      single ? std::to_chars(buf, buf + sizeof buf, static_cast<float>(v)) : std::to_chars(buf, buf + sizeof buf, v);
  std::string s(buf, r.ptr);
  if (s == "-0") s = "-0";
  for (char& c : s) {
    if (c == '.') c = culture.decimalSeparator;
    if (c == 'e') c = 'E';
  }
  return s;
}

std::string FormatFloating(double v, bool single, const NumberFormat& specifier, const NumberCulture& culture) {
  // Infinities and NaN must leave here, since FixedMagnitude expects digits to round.
  if (!std::isfinite(v)) return ShortestFloat(v, single, culture);
  switch (specifier.kind) {
    case 'N':
      return Localise(FixedMagnitude(v, specifier.precision < 0 ? 2 : specifier.precision), v < 0, true, culture);
    case 'F':
      return Localise(FixedMagnitude(v, specifier.precision < 0 ? 2 : specifier.precision), v < 0, false, culture);
    case 'P':
      // The sign is taken from v and the digits from v * 100: 0.125 gives "12,50%" with a decimal
      // comma.
      return Localise(FixedMagnitude(v * 100.0, specifier.precision < 0 ? 2 : specifier.precision), v < 0, true,
                      culture) +
             "%";
    // 'D' on a floating value means no decimals, rounded: 2.5 prints "3". Hex has no case here and
    // falls through to the shortest form.
    case 'D':
      return FormatFloating(v, single, NumberFormat{'F', 0, {}}, culture);
    case 'C':
      return FormatCustom(v, specifier.custom, culture);
    default:
      return ShortestFloat(v, single, culture);
  }
}

// Formats from `sv` when isSigned is set and from `uv` otherwise; the caller passes 0 for the
// other. Working on digit text keeps 64-bit values exact, except in custom patterns, which go
// through double.
std::string FormatInteger(std::int64_t sv, std::uint64_t uv, bool isSigned, const NumberFormat& specifier,
                          const NumberCulture& culture) {
  const bool negative = isSigned && sv < 0;
  // The negation is done in unsigned arithmetic because the lowest int64 has no positive
  // counterpart; this yields its magnitude, 9223372036854775808, without overflow.
  const std::uint64_t mag =
      isSigned ? (negative ? 0ull - static_cast<std::uint64_t>(sv) : static_cast<std::uint64_t>(sv)) : uv;
  std::string digits = std::to_string(mag);
  switch (specifier.kind) {
    case 'N':
    case 'F':
    case 'P': {
      const int decimals = specifier.precision < 0 ? 2 : specifier.precision;
      std::string m = digits;
      // Two appended zeros multiply by 100 without risking overflow: 5 becomes "500".
      if (specifier.kind == 'P') m += "00";
      if (decimals > 0) m += "." + std::string(static_cast<std::size_t>(decimals), '0');
      return Localise(m, negative, specifier.kind != 'F', culture) + (specifier.kind == 'P' ? "%" : "");
    }
    case 'D': {
      // The precision counts digits and not the sign, so -7 with "D3" prints "-007".
      if (static_cast<int>(digits.size()) < specifier.precision)
        digits = std::string(static_cast<std::size_t>(specifier.precision) - digits.size(), '0') + digits;
      return (negative ? "-" : "") + digits;
    }
    case 'X':
    case 'x': {
      static const char* lower = "0123456789abcdef";
      static const char* upper = "0123456789ABCDEF";
      const char* table = specifier.kind == 'x' ? lower : upper;
      // Negative numbers print as their 64-bit two's complement. Narrower types were widened when
      // the FormatArg was built, so an int of -1 also gives sixteen F digits.
      std::uint64_t bits = isSigned ? static_cast<std::uint64_t>(sv) : uv;
      std::string hex;
      // Digits come out lowest first and are reversed afterwards. The test at the end lets zero
      // produce one digit.
      do {
        hex += table[bits & 15u];
        bits >>= 4;
      } while (bits);
      std::reverse(hex.begin(), hex.end());
      if (static_cast<int>(hex.size()) < specifier.precision)
        hex = std::string(static_cast<std::size_t>(specifier.precision) - hex.size(), '0') + hex;
      return hex;
    }
    case 'C':
      return FormatCustom(isSigned ? static_cast<double>(sv) : static_cast<double>(uv), specifier.custom, culture);
    default:
      return (negative ? "-" : "") + digits;
  }
}

}  // namespace

// Picks the formatter by the stored type. Strings and bools ignore the specifier, and a date uses
// it as its pattern, so these are handled before it is parsed as a number format. The closing
// std::get is valid because the other types have been ruled out by then.
std::string FormatArg::ToString(std::string_view specifierText, const NumberCulture& culture) const {
  if (const auto* s = std::get_if<std::string>(&value_)) return *s;
  if (const auto* b = std::get_if<bool>(&value_)) return *b ? "True" : "False";
  if (const auto* t = std::get_if<LocalDateTime>(&value_)) {
    return FormatDateTime(*t, specifierText.empty() ? std::string_view("yyyy-MM-dd HH:mm:ss") : specifierText);
  }
  const NumberFormat specifier = ParseSpecifier(specifierText);
  if (const auto* i = std::get_if<std::int64_t>(&value_)) return FormatInteger(*i, 0, true, specifier, culture);
  if (const auto* u = std::get_if<std::uint64_t>(&value_)) return FormatInteger(0, *u, false, specifier, culture);
  if (const auto* f = std::get_if<Float>(&value_)) return FormatFloating(f->v, true, specifier, culture);
  return FormatFloating(std::get<double>(value_), false, specifier, culture);
}

std::string ToText(const FormatArg& value, std::string_view specifier, const NumberCulture& culture) {
  return value.ToString(specifier, culture);
}

// Walks the pattern once, copying text and replacing placeholders. `args` may be null when `count`
// is 0, because the index check comes before any access. Malformed placeholders are printed rather
// than reported.
std::string FormatWith(const NumberCulture& culture, std::string_view pattern, const FormatArg* args,
                       std::size_t count) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t i = 0;
  while (i < pattern.size()) {
    const char c = pattern[i];
    // Doubled braces are tested first; otherwise "{{" would be read as the start of a placeholder.
    if (c == '{' && i + 1 < pattern.size() && pattern[i + 1] == '{') {
      out += '{';
      i += 2;
      continue;
    }
    if (c == '}' && i + 1 < pattern.size() && pattern[i + 1] == '}') {
      out += '}';
      i += 2;
      continue;
    }
    if (c != '{') {
      out += c;
      ++i;
      continue;
    }
    const std::size_t close = pattern.find('}', i);
    // With no closing brace left, the rest of the pattern is copied as it stands.
    if (close == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    const std::string_view item = pattern.substr(i + 1, close - i - 1);
    // The colon is split off before the comma is sought, so the comma in "{0:#,0}" belongs to the
    // specifier and is not read as a width.
    const std::size_t colon = item.find(':');
    const std::string_view head = item.substr(0, colon);
    const std::string_view specifier = colon == std::string_view::npos ? std::string_view() : item.substr(colon + 1);
    const std::size_t comma = head.find(',');
    const std::string_view indexText = head.substr(0, comma);
    int index = -1;
    const auto [p, ec] = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (ec != std::errc() || p != indexText.data() + indexText.size() || index < 0 ||
        static_cast<std::size_t>(index) >= count) {
      out += pattern.substr(i, close - i + 1);  // not a valid placeholder: keep it as written
      i = close + 1;
      continue;
    }
    std::string text = args[index].ToString(specifier, culture);
    if (comma != std::string_view::npos) {
      // A width that cannot be read stays 0 and adds nothing. With 42, "{0,5}" puts three spaces
      // before it and "{0,-5}" three after; longer text is not cut. The width counts bytes, not
      // characters.
      int width = 0;
      const std::string_view widthText = head.substr(comma + 1);
      std::from_chars(widthText.data(), widthText.data() + widthText.size(), width);
      const std::size_t pad = static_cast<std::size_t>(std::abs(width));
      if (text.size() < pad) {
        const std::string fill(pad - text.size(), ' ');
        text = width < 0 ? text + fill : fill + text;
      }
    }
    out += text;
    i = close + 1;
  }
  return out;
}

bool TryParseInt64(std::string_view text, std::int64_t& out) {
  std::string_view s = Trim(text);
  // from_chars takes a leading minus but no plus, so the plus is removed here.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Overflow shows up in ec, and leftover characters, as in "12a", in p.
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}

// Parses as 64 bits and then checks the range, so 3000000000 is read correctly and refused,
// leaving `out` untouched.
bool TryParseInt32(std::string_view text, std::int32_t& out) {
  std::int64_t v = 0;
  if (!TryParseInt64(text, v)) return false;
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

namespace {
template <class Real>
bool TryParseReal(std::string_view text, Real& out) {
  std::string_view s = Trim(text);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  // from_chars would also accept "inf" and "nan"; this filter refuses them, along with the decimal
  // comma of "7,5".
  for (char c : s) {
    const bool ok = (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
    if (!ok) return false;
  }
  Real v = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || p != s.data() + s.size()) return false;
  out = v;
  return true;
}
}  // namespace

// Each type is parsed directly, so a float is rounded once from the text and not a second time
// from a double.
bool TryParseFloat(std::string_view text, float& out) { return TryParseReal(text, out); }
bool TryParseDouble(std::string_view text, double& out) { return TryParseReal(text, out); }

}  // namespace engine
