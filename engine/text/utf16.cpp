/*
 * Decodes UTF-8 on the fly and answers questions about its UTF-16 form without building that form.
 * The public functions step through the bytes with one decoder, which takes at least one byte per
 * call, so their loops end even on broken input. After an invalid byte, decoding resumes at the
 * very next one.
 */
#include "engine/text/utf16.h"

#include <cstdint>

namespace engine::Utf16 {

namespace {

// One decoded character: its code point and how many bytes it took (invalid bytes: U+FFFD, 1).
struct Decoded {
  char32_t codePoint;
  std::size_t bytes;
};

Decoded DecodeAt(std::string_view s, std::size_t i) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) return {lead, 1};
  std::size_t length = 0;
  char32_t cp = 0;
  if ((lead & 0xE0) == 0xC0) {
    length = 2;
    cp = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    cp = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return {0xFFFD, 1};
  }
  // A sequence cut off by the end of the text gives up only its lead byte; the bytes after it are
  // decoded on their own.
  if (i + length > s.size()) return {0xFFFD, 1};
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return {0xFFFD, 1};
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  // The table is indexed by length: C0 80 decodes to 0, below 0x80, so it is refused and its two
  // bytes count as two units.
  if (cp < kSmallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return {0xFFFD, 1};
  return {cp, length};
}

std::size_t UnitsOf(char32_t cp) { return cp > 0xFFFF ? 2 : 1; }

// The code unit at position `unit` (0 or 1) of the character's UTF-16 form.
char16_t UnitOf(char32_t cp, std::size_t unit) {
  if (cp <= 0xFFFF) return static_cast<char16_t>(cp);
  // U+1F600 gives v = 0xF600: the first unit is 0xD800 + 0x3D = 0xD83D, the second 0xDC00 + 0x200
  // = 0xDE00.
  const char32_t v = cp - 0x10000;
  return static_cast<char16_t>(unit == 0 ? 0xD800 + (v >> 10) : 0xDC00 + (v & 0x3FF));
}

}  // namespace

std::size_t Length(std::string_view utf8) {
  std::size_t units = 0;
  for (std::size_t i = 0; i < utf8.size();) {
    const Decoded d = DecodeAt(utf8, i);
    units += UnitsOf(d.codePoint);
    i += d.bytes;
  }
  return units;
}

std::string Prefix(std::string_view utf8, std::size_t units) {
  std::size_t taken = 0;
  std::size_t i = 0;
  while (i < utf8.size()) {
    const Decoded d = DecodeAt(utf8, i);
    // A two-unit character that would straddle the limit is left out whole, so the result may hold
    // one unit fewer than asked.
    if (taken + UnitsOf(d.codePoint) > units) break;
    taken += UnitsOf(d.codePoint);
    i += d.bytes;
  }
  return std::string(utf8.substr(0, i));
}

int CompareOrdinal(std::string_view a, std::string_view b) {
  std::size_t i = 0, j = 0;
  Decoded da{0, 0}, db{0, 0};
  std::size_t ua = 0, ub = 0;  // unit position inside the current character
  while (true) {
    if (ua == 0 && i < a.size()) da = DecodeAt(a, i);
    if (ub == 0 && j < b.size()) db = DecodeAt(b, j);
    const bool aEnd = i >= a.size(), bEnd = j >= b.size();
    if (aEnd || bEnd) return aEnd && bEnd ? 0 : (aEnd ? -1 : 1);
    // Units decide, not code points: U+1F600 starts with 0xD83D and so sorts before U+FF5E, though
    // its code point is larger.
    const char16_t ca = UnitOf(da.codePoint, ua), cb = UnitOf(db.codePoint, ub);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (++ua == UnitsOf(da.codePoint)) {
      ua = 0;
      i += da.bytes;
    }
    if (++ub == UnitsOf(db.codePoint)) {
      ub = 0;
      j += db.bytes;
    }
  }
}

}  // namespace engine::Utf16
