#pragma once
// Texts are UTF-8 in memory, but some rules count and order them by UTF-16 code units, as
// the platform's strings do: a character outside the Basic Multilingual Plane counts twice.
// Bytes that are no valid UTF-8 count as one unit each.

#include <cstddef>
#include <string>
#include <string_view>

namespace engine::Utf16 {

// The number of UTF-16 code units of the text.
std::size_t Length(std::string_view utf8);
// The longest prefix of whole characters that holds at most `units` code units.
std::string Prefix(std::string_view utf8, std::size_t units);
// Ordinal comparison by UTF-16 code units: negative, zero or positive.
int CompareOrdinal(std::string_view a, std::string_view b);

}  // namespace engine::Utf16
