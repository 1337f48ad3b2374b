#pragma once
// Pieces of web addresses.

#include <string>
#include <string_view>

namespace engine::Url {

// A text as a query value: its UTF-8 bytes with letters, digits and "-._~" kept, a space
// written as "+", and every other byte percent-encoded with lower-case hexadecimal digits
// ("Petani 01" gives "Petani+01", "a&b" gives "a%26b").
std::string EscapeQueryValue(std::string_view text);

}  // namespace engine::Url
