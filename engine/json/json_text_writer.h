#pragma once
// Plain records straight to pretty-printed JSON text, without building a document first: the
// same text as ToJsonText(record, true) (four-space indent, keys in declaration order, floats in
// their shortest exact form), several times faster, for the large save files.

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

#include "engine/json/json_record.h"

namespace engine::json {

namespace detail {

class PrettyTextWriter {
 public:
  explicit PrettyTextWriter(std::string& out) : out_(out) {}

  template <class T>
  void Value(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
      out_ += value ? "true" : "false";
    } else if constexpr (std::is_enum_v<T>) {
      Integer(static_cast<std::int64_t>(value));
    } else if constexpr (std::is_integral_v<T>) {
      Integer(value);
    } else if constexpr (std::is_same_v<T, float>) {
      Float(value);
    } else if constexpr (std::is_same_v<T, double>) {
      out_ += ToJson(value).dump();
    } else if constexpr (std::is_same_v<T, std::string>) {
      String(value);
    } else if constexpr (requires {
                           typename T::value_type;
                           value.begin();
                           value.end();
                         }) {
      if (value.begin() == value.end()) {
        out_ += "[]";
        return;
      }
      out_ += '[';
      ++depth_;
      bool first = true;
      for (const auto& item : value) {
        out_ += first ? "\n" : ",\n";
        first = false;
        Indent();
        Value(item);
      }
      --depth_;
      out_ += '\n';
      Indent();
      out_ += ']';
    } else {
      RecordWriter members{*this};
      const_cast<T&>(value).Visit(members);
      if (members.count == 0) {
        out_ += "{}";
        return;
      }
      --depth_;
      out_ += '\n';
      Indent();
      out_ += '}';
    }
  }

 private:
  struct RecordWriter {
    PrettyTextWriter& w;
    int count = 0;
    template <class T>
    void operator()(const char* name, const T& value) {
      if (count++ == 0) {
        w.out_ += "{\n";
        ++w.depth_;
      } else {
        w.out_ += ",\n";
      }
      w.Indent();
      w.out_ += '"';
      w.out_ += name;  // member names are plain identifiers
      w.out_ += "\": ";
      w.Value(value);
    }
  };

  void Indent() { out_.append(static_cast<std::size_t>(depth_) * 4, ' '); }

  template <class I>
  void Integer(I value) {
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, value);
    out_.append(buf, r.ptr);
  }

  // The document writer's text for a float: its shortest decimal form, read as a double and
  // printed by the library's own number formatter ("0.0", "12.5", "100.0", "1e-05").
  void Float(float value) {
    if (!std::isfinite(value)) {
      out_ += "null";
      return;
    }
    char buf[64];
    char* end = nlohmann::detail::to_chars(buf, buf + sizeof buf, ShortestFloatAsDouble(value));
    out_.append(buf, end);
  }

  void String(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (const char c : text) {
      if (static_cast<unsigned char>(c) >= 0x80) {
        // Non-ASCII text takes the document writer's path, which also mends broken UTF-8.
        out_ += ToJson(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
      }
    }
    out_ += '"';
    for (const char c : text) {
      switch (c) {
        case '"': out_ += "\\\""; break;
        case '\\': out_ += "\\\\"; break;
        case '\b': out_ += "\\b"; break;
        case '\f': out_ += "\\f"; break;
        case '\n': out_ += "\\n"; break;
        case '\r': out_ += "\\r"; break;
        case '\t': out_ += "\\t"; break;
        default:
          if (static_cast<unsigned char>(c) < 0x20) {
            out_ += "\\u00";
            out_ += kHex[(c >> 4) & 0xF];
            out_ += kHex[c & 0xF];
          } else {
            out_ += c;
          }
      }
    }
    out_ += '"';
  }

  std::string& out_;
  int depth_ = 0;
};

}  // namespace detail

template <class T>
std::string ToPrettyJsonText(const T& record) {
  std::string out;
  detail::PrettyTextWriter(out).Value(record);
  return out;
}

}  // namespace engine::json
