/*
 * Narrows a view past ASCII white space at both ends without copying, so the result borrows the
 * caller's characters.
 */
#include "engine/text/trim.h"

namespace engine {

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const auto first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(kSpace);
  return text.substr(first, last - first + 1);
}

}  // namespace engine
