#pragma once
// White space at the ends of texts: the ASCII spaces, tabs and line breaks.

#include <string_view>

namespace engine {

std::string_view Trim(std::string_view text);
// Empty or only white space.
inline bool IsBlank(std::string_view text) { return Trim(text).empty(); }

}  // namespace engine
