/*
 * A recursive-descent parser that stores each value in its C++ member as soon as it meets it.
 * FromJsonTextFast hands a fresh record to ReadDocument; Read picks the parse from the member's
 * type, and objects and arrays go through Members and Elements, which call back into Read. The
 * methods share one cursor, p_, and the ok_ flag, which is never set back to true, so one syntax
 * error fails the whole read. A value of the wrong type is no error: Skip parses and drops it,
 * leaving the cursor just behind it.
 */
#pragma once
// Plain records straight from JSON text, without building a document first: the same result as
// FromJsonText (the text must be one JSON object; comments are allowed; a missing key or a value
// of the wrong type keeps the member's default; unknown keys are skipped), several times faster,
// for the large save files. Where a key appears twice, its last usable value wins. Nesting
// deeper than kMaxDepth is refused rather than followed.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/json/json_record.h"

namespace engine::json {

namespace detail {

// Holds only pointers into the caller's text, so that text must outlive the reader. One reader
// serves one document, since the cursor and ok_ are not reset.
class RecordTextReader {
 public:
  // The outermost object counts as level 1, so 256 nested levels pass and the 257th fails. The
  // limit bounds the recursion, and with it the call stack, for skipped values too.
  static constexpr int kMaxDepth = 256;

  explicit RecordTextReader(std::string_view text) : p_(text.data()), end_(text.data() + text.size()) {
    // Steps over a UTF-8 byte order mark, which SkipSpace would not accept as white space.
    if (end_ - p_ >= 3 && std::memcmp(p_, "\xEF\xBB\xBF", 3) == 0) p_ += 3;
  }

  // One object into `out`, and nothing but white space after it.
  template <class T>
  bool ReadDocument(T& out) {
    SkipSpace();
    if (!ok_ || p_ == end_ || *p_ != '{') return false;
    Read(out);
    SkipSpace();
    return ok_ && p_ == end_;
  }

 private:
  // `kind` tells which of the three fields holds the value; ParseNumber uses Unsigned only for
  // integers above the int64 maximum.
  struct Number {
    enum Kind { Signed, Unsigned, Floating } kind = Signed;
    std::int64_t s = 0;
    std::uint64_t u = 0;
    double d = 0;
    double AsDouble() const {
      return kind == Signed ? static_cast<double>(s) : kind == Unsigned ? static_cast<double>(u) : d;
    }
  };

  // Passed to a record's Visit once per key: Visit offers the members by name, and the first one
  // whose name equals the key reads the value. `found` is set before reading so that the value is
  // consumed once; if it stays false, the caller must skip the value.
  template <class T>
  struct MemberReader {
    RecordTextReader& reader;
    std::string_view key;
    bool found = false;
    template <class M>
    void operator()(const char* name, M& member) {
      if (found || key != name) return;
      found = true;
      reader.Read(member);
    }
  };

  bool Fail() {
    ok_ = false;
    return false;
  }

  // The end of the text reads as NUL. No JSON token starts with NUL, so callers refuse truncated
  // input without a separate end check.
  char Peek() { return p_ < end_ ? *p_ : '\0'; }

  void SkipSpace() {
    while (p_ < end_) {
      const char c = *p_;
      if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
        ++p_;
      } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '/') {
        while (p_ < end_ && *p_ != '\n' && *p_ != '\r') ++p_;
      } else if (c == '/' && end_ - p_ >= 2 && p_[1] == '*') {
        const char* close = nullptr;
        for (const char* q = p_ + 2; q + 1 < end_; ++q) {
          if (q[0] == '*' && q[1] == '/') {
            close = q;
            break;
          }
        }
        if (!close) {
          Fail();
          return;
        }
        p_ = close + 2;
      } else if (c == '/') {
        Fail();
        return;
      } else {
        return;
      }
    }
  }

  // Checks only the word itself. In "truex" the "x" is left for the caller, which finds no comma
  // or closing bracket there and fails.
  bool Literal(const char* word) {
    const std::size_t n = std::strlen(word);
    if (static_cast<std::size_t>(end_ - p_) < n || std::memcmp(p_, word, n) != 0) return Fail();
    p_ += n;
    return true;
  }

  // A JSON number token, read as the document parser reads it: integers that fit stay exact.
  bool ParseNumber(Number& n) {
    // The grammar is checked by hand first, and the conversion then sees exactly the characters
    // from start to q. A leading zero ends the integer part, so "01" yields 0 and the leftover "1"
    // makes the caller fail.
    const char* start = p_;
    const char* q = p_;
    if (q < end_ && *q == '-') ++q;
    if (q >= end_) return Fail();
    if (*q == '0') {
      ++q;
    } else if (*q >= '1' && *q <= '9') {
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
    } else {
      return Fail();
    }
    bool integral = true;
    if (q < end_ && *q == '.') {
      integral = false;
      ++q;
      if (q >= end_ || *q < '0' || *q > '9') return Fail();
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
    }
    if (q < end_ && (*q == 'e' || *q == 'E')) {
      integral = false;
      ++q;
      if (q < end_ && (*q == '+' || *q == '-')) ++q;
      if (q >= end_ || *q < '0' || *q > '9') return Fail();
      while (q < end_ && *q >= '0' && *q <= '9') ++q;
    }
    p_ = q;
    // Integers try int64 when negative and uint64 otherwise, and small unsigned values are stored
    // as Signed. One that fits neither, such as 18446744073709551616, falls through and is read as
    // a double.
    if (integral) {
      if (*start == '-') {
        if (std::from_chars(start, q, n.s).ec == std::errc()) {
          n.kind = Number::Signed;
          return true;
        }
      } else if (std::from_chars(start, q, n.u).ec == std::errc()) {
        if (n.u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
          n.kind = Number::Signed;
          n.s = static_cast<std::int64_t>(n.u);
        } else {
          n.kind = Number::Unsigned;
        }
        return true;
      }
    }
    n.kind = Number::Floating;
    const auto r = std::from_chars(start, q, n.d);
    if (r.ec == std::errc::result_out_of_range) {
      // Too large or too small for a double: the document parser refuses the first.
      const bool tiny = std::strtod(std::string(start, q).c_str(), nullptr) == 0;
      if (!tiny) return Fail();
      n.d = 0;
      return true;
    }
    return r.ec == std::errc() || Fail();
  }

  static void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }

  // Reads exactly four hex digits of either case, most significant first, and moves the cursor
  // past them.
  bool Hex4(std::uint32_t& out) {
    if (end_ - p_ < 4) return Fail();
    out = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = *p_++;
      out <<= 4;
      if (c >= '0' && c <= '9') {
        out |= static_cast<std::uint32_t>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        out |= static_cast<std::uint32_t>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        out |= static_cast<std::uint32_t>(c - 'A' + 10);
      } else {
        return Fail();
      }
    }
    return true;
  }

  // Length of the valid UTF-8 sequence starting at p_, or 0.
  std::size_t Utf8Length() const {
    const auto* s = reinterpret_cast<const unsigned char*>(p_);
    const std::size_t left = static_cast<std::size_t>(end_ - p_);
    // Tests the bounds before the byte, so a sequence cut off by the end of the text counts as
    // invalid. The s[1] range checks below rely on cont(1) having passed.
    auto cont = [&](std::size_t i) { return i < left && (s[i] & 0xC0) == 0x80; };
    const unsigned char c = s[0];
    if (c >= 0xC2 && c <= 0xDF) return cont(1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
      if (!cont(1) || !cont(2)) return 0;
      if (c == 0xE0 && s[1] < 0xA0) return 0;  // overlong
      if (c == 0xED && s[1] > 0x9F) return 0;  // surrogate
      return 3;
    }
    if (c >= 0xF0 && c <= 0xF4) {
      if (!cont(1) || !cont(2) || !cont(3)) return 0;
      // The first check refuses overlong forms, the second code points above U+10FFFF. Stray
      // continuation bytes and the leads C0, C1 and F5 upward reach the final return 0.
      if (c == 0xF0 && s[1] < 0x90) return 0;
      if (c == 0xF4 && s[1] > 0x8F) return 0;
      return 4;
    }
    return 0;
  }

  // A null `out` means check without storing, so skipped strings must be as well formed as stored
  // ones. With a non-null `out` the decoded text is appended; the caller supplies an empty string.
  bool ParseString(std::string* out) {
    if (Peek() != '"') return Fail();
    ++p_;
    for (;;) {
      const char* run = p_;
      // Plain ASCII is copied in whole runs; the loop stops only at a quote, a backslash, a
      // control character, a non-ASCII byte or the end.
      while (p_ < end_ && *p_ != '"' && *p_ != '\\' && static_cast<unsigned char>(*p_) >= 0x20 &&
             static_cast<unsigned char>(*p_) < 0x80) {
        ++p_;
      }
      if (out) out->append(run, p_);
      if (p_ >= end_) return Fail();
      const unsigned char c = static_cast<unsigned char>(*p_);
      if (c == '"') {
        ++p_;
        return true;
      }
      if (c < 0x20) return Fail();
      if (c >= 0x80) {
        const std::size_t n = Utf8Length();
        if (n == 0) return Fail();
        if (out) out->append(p_, n);
        p_ += n;
        continue;
      }
      ++p_;  // backslash
      if (p_ >= end_) return Fail();
      const char e = *p_++;
      char plain = 0;
      switch (e) {
        case '"': plain = '"'; break;
        case '\\': plain = '\\'; break;
        case '/': plain = '/'; break;
        case 'b': plain = '\b'; break;
        case 'f': plain = '\f'; break;
        case 'n': plain = '\n'; break;
        case 'r': plain = '\r'; break;
        case 't': plain = '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!Hex4(cp)) return false;
          // A low surrogate may only follow a high one, so meeting it first is an error.
          if (cp >= 0xDC00 && cp <= 0xDFFF) return Fail();
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::uint32_t low = 0;
            if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') return Fail();
            p_ += 2;
            if (!Hex4(low)) return false;
            if (low < 0xDC00 || low > 0xDFFF) return Fail();
            // Joins a surrogate pair into one code point: D83D DE00 gives 0x10000 + (0x3D << 10) +
            // 0x200 = 0x1F600, which AppendUtf8 writes as F0 9F 98 80.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          if (out) AppendUtf8(*out, cp);
          continue;
        }
        default:
          return Fail();
      }
      if (out) *out += plain;
    }
  }

  // Reads and drops one value.
  bool Skip() {
    SkipSpace();
    switch (Peek()) {
      case '{':
        return Members([this](std::string_view) { return Skip(); });
      case '[':
        return Elements([this] { return Skip(); });
      case '"':
        return ParseString(nullptr);
      case 't':
        return Literal("true");
      case 'f':
        return Literal("false");
      case 'n':
        return Literal("null");
      // Any other character lands here too, and ParseNumber refuses it. That is how the missing
      // value in "[1,]" is caught.
      default: {
        Number n;
        return ParseNumber(n);
      }
    }
  }

  // Walks an object, handing each key to `member`, which must read the value.
  template <class F>
  bool Members(F&& member) {
    // Error paths leave depth_ raised; that does no harm, because ok_ stays false and the read is
    // over.
    if (++depth_ > kMaxDepth) return Fail();
    ++p_;  // '{'
    SkipSpace();
    if (Peek() == '}') {
      ++p_;
      --depth_;
      return ok_;
    }
    // The callback gets a view of this buffer, valid only during the call, as the next key
    // overwrites it. Nested objects have a buffer of their own.
    std::string key;
    for (;;) {
      SkipSpace();
      key.clear();
      // After a comma a key must follow, so a trailing comma as in {"a":1,} fails here.
      if (!ParseString(&key)) return false;
      SkipSpace();
      if (Peek() != ':') return Fail();
      ++p_;
      if (!member(std::string_view(key)) || !ok_) return Fail();
      SkipSpace();
      const char c = Peek();
      ++p_;
      if (c == '}') break;
      if (c != ',') return Fail();
    }
    --depth_;
    return ok_;
  }

  template <class F>
  bool Elements(F&& element) {
    if (++depth_ > kMaxDepth) return Fail();
    ++p_;  // '['
    SkipSpace();
    if (Peek() == ']') {
      ++p_;
      --depth_;
      return ok_;
    }
    for (;;) {
      if (!element() || !ok_) return Fail();
      SkipSpace();
      const char c = Peek();
      ++p_;
      if (c == ']') break;
      if (c != ',') return Fail();
    }
    --depth_;
    return ok_;
  }

  // Integers take the document reader's rules: clamped to the type, fractions cut toward zero.
  template <class I>
  static void AssignInteger(const Number& n, I& value) {
    // Wraps the number in a Json again so that ReadInteger, not a second copy of its rules,
    // decides the result.
    ReadInteger(n.kind == Number::Signed ? Json(n.s) : n.kind == Number::Unsigned ? Json(n.u) : Json(n.d), value);
  }

  // Returns false only for malformed text or excess depth; a value of the wrong type is skipped
  // and returns true with `value` unchanged. The order of the branches matters: bool is also
  // arithmetic, and std::string also has the members that mark a container.
  template <class T>
  bool Read(T& value) {
    SkipSpace();
    const char c = Peek();
    if constexpr (std::is_same_v<T, bool>) {
      if (c == 't') {
        if (Literal("true")) value = true;
        return ok_;
      }
      if (c == 'f') {
        if (Literal("false")) value = false;
        return ok_;
      }
      return Skip();
    } else if constexpr (std::is_enum_v<T>) {
      // Starts from the current value, so a skipped value writes the same enumerator back.
      std::int64_t raw = static_cast<std::int64_t>(value);
      const bool read = Read(raw);
      value = static_cast<T>(raw);
      return read;
    } else if constexpr (std::is_arithmetic_v<T>) {
      if (c != '-' && (c < '0' || c > '9')) return Skip();
      Number n;
      if (!ParseNumber(n)) return false;
      if constexpr (std::is_floating_point_v<T>) {
        value = static_cast<T>(n.AsDouble());
      } else {
        AssignInteger(n, value);
      }
      return true;
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (c != '"') return Skip();
      // Parsed into a local first, so a string that breaks off midway does not reach the member.
      std::string text;
      if (!ParseString(&text)) return false;
      value = std::move(text);
      return true;
    } else if constexpr (requires {
                           typename T::value_type;
                           value.begin();
                           value.end();
                           value.clear();
                         }) {
      if (c != '[') return Skip();
      // Cleared only once an array is certain, so null keeps the default list, and a repeated key
      // replaces the earlier elements instead of adding to them.
      value.clear();
      return Elements([&] {
        // An element of the wrong type is still pushed, with its default value: [1,"x",3] read
        // into a list of int gives 1, 0, 3.
        typename T::value_type element{};
        if (!Read(element)) return false;
        value.push_back(std::move(element));
        return true;
      });
    } else {
      if (c != '{') return Skip();
      return Members([&](std::string_view key) {
        MemberReader<T> reader{*this, key};
        value.Visit(reader);
        // Visit does not hand back Read's result, so ok_ tells whether the member's value parsed.
        return reader.found ? ok_ : Skip();
      });
    }
  }

  const char* p_;
  const char* end_;
  int depth_ = 0;
  bool ok_ = true;
};

}  // namespace detail

// False when the text is not one JSON object; `out` is then left as it was.
template <class T>
bool FromJsonTextFast(std::string_view text, T& out) {
  // Reading into a new T means that a key missing from the text yields T's default, not whatever
  // `out` held before.
  T fresh{};
  if (!detail::RecordTextReader(text).ReadDocument(fresh)) return false;
  out = std::move(fresh);
  return true;
}

}  // namespace engine::json
